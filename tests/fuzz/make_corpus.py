#!/usr/bin/env python3
"""Writes the fuzz corpus: a few collections and key words in the target's
input layout (count of words, clock second, each word as length + bytes, then
the collection). Run from anywhere; the files go beside this script."""
import os
import sys

here = os.path.dirname(os.path.abspath(__file__))
top = os.path.normpath(os.path.join(here, "..", ".."))
out = os.path.join(here, "corpus")


def unit(words, text, second=7):
    b = bytes([len(words), second])
    for w in words:
        b += bytes([len(w)]) + w
    return b + text


example = (b"*\r\nLove is patient.\r\n*\r\nLet go.\r\n*\r\nLovely day, love.\r\n*\r\n"
           b"(Love) again\r\n*\r\nFear less, love more.\r\n*\r\n")
with open(os.path.join(top, "data", "zidodi.txt"), "rb") as f:
    shipped = f.read()

cases = {
    "worked_example": unit([b"love", b"love", b"love", b"love", b"LOVE", b"let go", b"ove"], example),
    "shipped": unit([b"franklin", b"the", b"*", b""], shipped),
    "three": unit([b"second"], b"*First*Second*Third*"),
    "intro": unit([b"intro"], b"Intro*Alpha*"),
    "unclosed": unit([b"beta"], b"*Alpha*Beta"),
    "nul_inside": unit([b"four"], b"*one*two\0three*four*"),
    "crlf_ctrl_z": unit([b"two."], b"*\r\nOne.\r\n*\r\nTwo.\r\n*\x1a"),
    "lone_cr": unit([b"b"], b"*a\rb*c\r*"),
    "every_byte": unit([bytes(range(128, 256))[:63], b"\x7f"], bytes(range(1, 256)) + b"*" + bytes(range(256))),
    "no_star": unit([b"words"], b"just words and no separator at all"),
    "all_stars": unit([b"*", b"**"], b"*" * 3000),
    "long_quotes": unit([b"y"], b"*" + b"x" * 400 + b"*" + b"y " * 2500 + b"*"),
    "long_words": unit([b"w" * 63, b"w" * 64, b"w" * 255], b"*" + b"w" * 63 + b" *" + b"w" * 70 + b"*"),
    "space_and_punct": unit([b"   ", b"!?.", b"<b>x</b>", b"&amp;"], b"* <b>x</b> &amp; !?. *"),
    "at_the_limit": unit([b"a"], b"*" + b"a " * 16382 + b"a*"),
    "over_the_limit": unit([], b"*" + b"a" * 32767),
    # A match in quote 999 comes back as the not-found value, and the next
    # search goes on to quote 1000.
    "quote_999": unit([b"the", b"zzz"], b"*" + b"a*" * 998 + b" the*" + b" the*"),
}
os.makedirs(out, exist_ok=True)
for name, data in cases.items():
    with open(os.path.join(out, name), "wb") as f:
        f.write(data)
print(f"{len(cases)} corpus files in {out}", file=sys.stderr)
