#!/usr/bin/env python3
"""Writes the kept corpus of the import fuzz target (corpus/import), in its
input layout (see the top of import_fuzz.cpp): an options byte, the read
size, the seed, then one fortune input each way import can meet one.
Run from anywhere; the files go beside this script."""
import gzip
import os

here = os.path.dirname(os.path.abspath(__file__))
out = os.path.join(here, "corpus", "import")

SHUFFLE, GZIP, UTF16, LATIN1, HASH, ROTATED, MANY = 1, 2, 4, 8, 16, 32, 64


def seed(flags, chunk, body, number=7):
    return bytes([flags, chunk, number & 0xFF, number >> 8]) + body


plain = b"First.\n%\nSecond,\n  two lines.\n%\n"
inputs = {
    "plain": seed(0, 0, plain),
    "plain_in_bytes": seed(0, 1, plain),
    "crlf": seed(0, 3, b"One.\r\n%\r\nTwo.\r\n%\r\n"),
    "escapes": seed(0, 5, b"\x1b[1;31mRed\x1b[0m \x1b]0;title\x07T \x1b]8;;http://x\x1b\\L\x1b]8;;\x1b\\\n%\n"
                          b"\x1bPq#0\x1b\\D \x1bXs\x1b\\ \x1b^p\x1b\\ \x1b_a\x1b\\ \x1b(B \x1b7 \x1bc \x1bNx \x1bOA\n%\n"
                          b"\xc2\x9b4m\xc2\x9d0;t\xc2\x9c \xc2\x90d\xc2\x9c \xc2\x8fA \x1b[12\n%\n\x1b]0;cut\n"),
    "overstrikes": seed(0, 2, b"_\bU_\bn B\bBold Caf'\be \xc3\xa7\b_a\n%\n____\b\b\b\bvery *__\b\bUN*lucky\n"),
    "controls": seed(0, 0, b"\bA\x07 B\x0c\x00 C\x7f\rD\xc2\x85!\n"),
    "windows_1252": seed(0, 4, b"Caf\xe9 \x80 \x93quoted\x94 \x9b\x9d\x90\n%\nNa\xefve\n"),
    "cut_short_utf8": seed(0, 1, b"Caf\xc3\xa9\n%\nNa\xc3\xafve \xe2\x82"),
    "utf16_le_mark": seed(0, 3, "\ufeffCafé\r\n%\r\n😀 B\r\n".encode("utf-16-le")),
    "utf16_be_mark": seed(0, 0, "\ufeffCafé\n%\nB\n".encode("utf-16-be")),
    "utf16_without_mark": seed(0, 7, "Café\n%\n来 B\n".encode("utf-16-le")),
    "utf16_named": seed(UTF16, 2, "A\n%\nB\u0301\n".encode("utf-16-le")),
    "latin1_named_c1": seed(LATIN1, 0, b"a\x9b31mb\x9d0;t\x9c c\x85\n%\n\xe9t\xe9\n"),
    "gzip": seed(GZIP, 9, plain * 3 + b"Third.\n"),
    "gzip_members": seed(0, 6, gzip.compress(b"A\n%\n") + gzip.compress(b"B\n")),
    "gzip_twice": seed(0, 0, gzip.compress(gzip.compress(plain))),
    "gzip_cut": seed(0, 0, gzip.compress(plain)[:20]),
    "xz_magic": seed(0, 0, b"\xfd7zXZ\x00rest"),
    "nul_pair": seed(0, 0, b"A\n%\n\x00\x00B\n"),
    "shuffle": seed(SHUFFLE, 0, b"".join(b"Quote %d\n%%\n" % k for k in range(60)), 42),
    "other_delimiter": seed(HASH, 0, b"A\n#\nB is 5%\n%\n#\n"),
    "rotated": seed(ROTATED, 0, b"Uryyb, Jbeyq!\n%\nPns\xc3\xa9\n"),
    "too_long": seed(0, 13, b"x" * 500 + b"\n%\n" + b"y" * 397 + b"\n%\n" + b"x" * 500 + b"\n"),
    "repeats": seed(0, 0, b"A\n%\nB\n%\nA\n%\n\x1b[1mB\x1b[0m\n"),
    "many_to_the_limit": seed(MANY, 0, b"Quote"),
    "many_sampled": seed(MANY | SHUFFLE, 17, b"Sample\bS *", 9),
    "many_gzip": seed(MANY | GZIP, 0, b"G\x1b[m"),
}

os.makedirs(out, exist_ok=True)
for name, data in inputs.items():
    with open(os.path.join(out, name), "wb") as f:
        f.write(data)
print("%d corpus files in %s" % (len(inputs), out))
