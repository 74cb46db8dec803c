#!/usr/bin/env python3
"""Writes the kept fuzz corpora, one folder per target, each in its target's
input layout (see the comment at the top of each *_fuzz.cpp): the same few
collections and key words for the picks and the searches, and patterns for
the size limit. Run from anywhere; the files go beside this script."""
import os
import shutil
import struct
import sys

here = os.path.dirname(os.path.abspath(__file__))
top = os.path.normpath(os.path.join(here, "..", ".."))
out = os.path.join(here, "corpus")


def pick(text, second=7):
    return struct.pack("<I", second) + text


def search(words, text):
    b = bytes([len(words)])
    for w in words:
        b += bytes([len(w)]) + w
    return b + text


def limit(extra, pattern, second=7):
    return bytes([extra]) + struct.pack("<I", second) + pattern


example = (b"*\r\nLove is patient.\r\n*\r\nLet go.\r\n*\r\nLovely day, love.\r\n*\r\n"
           b"(Love) again\r\n*\r\nFear less, love more.\r\n*\r\n")
with open(os.path.join(top, "data", "zidodi.txt"), "rb") as f:
    shipped = f.read()

# name: (key words, collection)
collections = {
    "worked_example": ([b"love", b"love", b"love", b"love", b"LOVE", b"let go", b"ove"], example),
    "three": ([b"second"], b"*First*Second*Third*"),
    "intro": ([b"intro"], b"Intro*Alpha*"),
    "unclosed": ([b"beta"], b"*Alpha*Beta"),
    "nul_inside": ([b"four"], b"*one*two\0three*four*"),
    "crlf_ctrl_z": ([b"two."], b"*\r\nOne.\r\n*\r\nTwo.\r\n*\x1a"),
    "lone_cr": ([b"b"], b"*a\rb*c\r*"),
    "every_byte": ([bytes(range(128, 256))[:63], b"\x7f"], bytes(range(1, 256)) + b"*" + bytes(range(256))),
    "no_star": ([b"words"], b"just words and no separator at all"),
    "all_stars": ([b"*", b"**"], b"*" * 300),
    "long_quote": ([b"y"], b"*" + b"x" * 400 + b"*" + b"y " * 20 + b"*"),
    "long_quote_0": ([b"x"], b"x" * 402 + b"*"),
    "long_words": ([b"w" * 63, b"w" * 64, b"w" * 255], b"*" + b"w" * 63 + b" *" + b"w" * 70 + b"*"),
    "space_and_punct": ([b"   ", b"!?.", b"<b>x</b>", b"&amp;"], b"* <b>x</b> &amp; !?. *"),
    "many_quotes": ([b"the", b"the", b"the"], b"*" + b"".join(b" the %d*" % k for k in range(1, 120))),
    # A match in quote 999 comes back as the not-found value, and the next
    # search goes on to quote 1000.
    "quote_999": ([b"the", b"zzz"], b"*" + b"a*" * 998 + b" the*" + b" the*"),
    "shipped": ([b"franklin", b"the", b"*", b""], shipped),
    # Text written without spaces, emoji, marks and full-width punctuation.
    "without_spaces": (["吾輩".encode(), "猫".encode(), "名前".encode(), "ー".encode(), "กิน".encode(), "".encode()],
                       "*\n吾輩は猫である。名前はまだ無い。\n* コーヒー「猫」＊*\nฉันกินข้าว*猫*東京Tower！*".encode()),
    "emoji": (["😀".encode(), "❤️".encode(), "👍".encode(), "love".encode()],
              "*\n😀😃 ❤️❤️ 👍🏽! 👨‍👩‍👧*\nLove。 Love™ café*".encode()),
}
patterns = {
    "stars": (b"*", 4),
    "letters_and_stars": (b"a *", 4),
    "one_word_quotes": (b" the*", 8),
    "no_star": (b"word ", 0),
    "nul": (b"ab\0*", 5),
}

shutil.rmtree(out, ignore_errors=True)
for job in ("pick", "search", "limit"):
    os.makedirs(os.path.join(out, job))
for name, (words, text) in collections.items():
    with open(os.path.join(out, "pick", name), "wb") as f:
        f.write(pick(text))
    with open(os.path.join(out, "search", name), "wb") as f:
        f.write(search(words, text))
for name, (pattern, extra) in patterns.items():
    with open(os.path.join(out, "limit", name), "wb") as f:
        f.write(limit(extra, pattern))
print(f"{2 * len(collections) + len(patterns)} corpus files in {out}", file=sys.stderr)
