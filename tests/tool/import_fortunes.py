"""zidodi-quotes import on every fortune file Debian's fortunes-min and
fortunes packages install: each collection written must pass check, and each
of its quotes must be the fortune quote it came from after the stated changes.
The fortune files and the collections are split here on their own, without
the tool's code, and the counts in the tool's summary are checked too.

usage: import_fortunes.py ZIDODI-QUOTES [--table]
"""
import os
import re
import subprocess
import sys
import tempfile
import unicodedata

PACKAGES = ["fortunes-min", "fortunes"]
FOLDER = "/usr/share/games/fortunes/"
LIMIT = 32767       # bytes of a collection that loads
QUOTE_LIMIT = 399   # bytes of one quote the window holds
DRAWS = 103
NOT_FOUND = 999     # the search's "none found": that quote stays empty
STAND_IN = "\u2217"
ACCENTS = {"'": "\u0301", "`": "\u0300", "^": "\u0302", '"': "\u0308", "~": "\u0303", ",": "\u0327"}


def installed_files():
    out = subprocess.run(["dpkg", "-L"] + PACKAGES, check=True, capture_output=True, text=True).stdout
    return sorted(p for p in out.split("\n") if p.startswith(FOLDER) and not os.path.isdir(p))


def decode(data):
    """The file's text, and whether it had to be read as Windows-1252."""
    try:
        text = data.decode("utf-8")
        return (text[1:] if text.startswith("\ufeff") else text), False
    except UnicodeDecodeError:
        # Python leaves five bytes of Windows-1252 undefined; they stay C1.
        return "".join(bytes([b]).decode("cp1252", errors="ignore") or chr(b) for b in data), True


def chunks(text, delimiter):
    lines = text.split("\n")
    if lines and lines[-1] == "":
        lines.pop()
    quote = []
    for line in lines:
        if line in (delimiter, delimiter + "\r"):
            if quote:
                yield "".join(quote)
            quote = []
        else:
            quote.append(line + "\n")
    if quote:
        yield "".join(quote)


def is_control(ch):
    o = ord(ch)
    return (o < 32 and ch != "\t") or o == 127 or 0x80 <= o < 0xA0


def struck(under, over):
    """The letter one character struck over another prints."""
    if under == "_":
        return over
    if over == "_":
        return under
    for mark, letter in ((under, over), (over, under)):
        if mark in ACCENTS and letter.isascii() and letter.isalpha():
            composed = unicodedata.normalize("NFC", letter + ACCENTS[mark])
            if len(composed) == 1 and 0xC0 <= ord(composed) <= 0xFF:
                return composed
    return over if (over.isalnum() or not under.isalnum()) else under


def convert(chunk, counts):
    out = []
    for line in chunk.split("\n")[:-1]:
        crlf = line.endswith("\r")
        if crlf:
            line = line[:-1]
        columns, at = [], 0
        for ch in line:
            if ch == "\b":
                if at:
                    at -= 1
                else:
                    counts["controls"] += 1
            elif is_control(ch):
                counts["controls"] += 1
            else:
                if at < len(columns):
                    columns[at] = struck(columns[at], ch)
                    counts["overstrikes"] += 1
                else:
                    columns.append(ch)
                at += 1
        out.append("".join(columns).replace("*", STAND_IN) + ("\r\n" if crlf else "\n"))
    counts["stars"] += sum(1 for ch in chunk if ch == "*")
    return "".join(out)


def expected(path):
    """What import should write from path: the quotes taken and the counts."""
    with open(path, "rb") as f:
        text, converted = decode(f.read())
    quotes, too_long = [], 0
    for chunk in chunks(text, "%"):
        counts = {"stars": 0, "controls": 0, "overstrikes": 0}
        quote = convert(chunk, counts)
        if quote.strip(" \t\r\n") == "":
            continue
        if len(quote.encode()) + 1 > QUOTE_LIMIT:
            too_long += 1
            continue
        quotes.append((quote, counts))
    size, taken = 2, []   # the first line break and the closing '*'
    for quote, counts in quotes:
        piece = len(quote.encode()) + (2 if taken else 0) + (1 if len(taken) == NOT_FOUND else 0)
        if size + piece > LIMIT:
            break
        size += piece
        taken.append((quote, counts))
    return taken, too_long, len(quotes) - len(taken), converted


def collection_quotes(data):
    """The quotes of a collection import wrote, split at its '*' marks."""
    assert data.startswith(b"\n") and data.endswith(b"*"), "not framed by a line break and a '*'"
    parts = data[1:].decode("utf-8").split("*")
    assert parts[-1] == "", "text after the closing '*'"
    quotes = parts[:-1]
    if len(quotes) > NOT_FOUND:
        assert quotes.pop(NOT_FOUND) == "", "quote 999 is not empty"
    for k in range(1, len(quotes)):
        assert quotes[k].startswith(" "), "quote %d has no space after its '*'" % k
        quotes[k] = quotes[k][1:]
    return quotes


SUMMARY = re.compile(r"zidodi-quotes import: (\d+) quotes written to \S+ \((\d+) bytes\); left out (\d+) over 399 bytes "
                     r"and (\d+) past the 32767-byte limit; (\d+) '\*' written as '\u2217'; (\d+) control characters "
                     r"dropped; (\d+) overstrikes resolved")
DRAW_FINDING = re.compile(r"quote \d+, offset \d+: (empty; a random draw of \d+ shows nothing|quotes \d+ to 102 do not exist)")


def check_one(tool, path, workdir):
    out = os.path.join(workdir, os.path.basename(path) + ".txt")
    args = [tool, "import", "-o", out, path]
    if os.path.exists(path + ".dat"):
        args.append(path + ".dat")   # given by mistake: must be passed over
    run = subprocess.run(args, capture_output=True)
    err = run.stderr.decode("utf-8")
    problems = []
    if run.returncode != 0:
        return None, ["import exit %d: %s" % (run.returncode, err)]
    lines = err.rstrip("\n").split("\n")
    m = SUMMARY.match(lines[-1])
    if not m:
        return None, ["no summary line: %r" % err]
    got = [int(g) for g in m.groups()]
    with open(out, "rb") as f:
        data = f.read()
    taken, too_long, past, converted = expected(path)
    try:
        quotes = collection_quotes(data)
    except (AssertionError, UnicodeDecodeError) as e:
        return None, ["collection badly formed: %s" % e]
    if quotes != [q for q, _ in taken]:
        bad = next((k for k, (a, b) in enumerate(zip(quotes, [q for q, _ in taken])) if a != b), min(len(quotes), len(taken)))
        problems.append("quote %d differs from its source: %r" % (bad, quotes[bad] if bad < len(quotes) else None))
    stars = sum(c["stars"] for _, c in taken)
    controls = sum(c["controls"] for _, c in taken)
    overstrikes = sum(c["overstrikes"] for _, c in taken)
    want = [len(taken), len(data), too_long, past, stars, controls, overstrikes]
    if got != want:
        problems.append("summary %s, expected %s" % (got, want))
    if len(data) > LIMIT:
        problems.append("collection is %d bytes" % len(data))
    if converted != ("read as Windows-1252" in lines[-1]):
        problems.append("Windows-1252 reading not reported as it happened")
    if os.path.exists(path + ".dat") and "ignored (strfile indexes): " + path + ".dat" not in lines[-1]:
        problems.append("the .dat index was not reported as ignored")
    if (len(taken) < DRAWS) != any("warning: only" in line for line in lines[:-1]):
        problems.append("warning about too few quotes wrong: %r" % err)

    check = subprocess.run([tool, "check", "-f", out], capture_output=True, text=True)
    findings = [l for l in check.stdout.split("\n") if l.startswith("quote ") or l.startswith("note:")]
    if len(taken) >= DRAWS:
        if check.returncode != 0 or findings:
            problems.append("check found: %s" % check.stdout)
    else:
        # Too few quotes: the draws with no quote are all check may say.
        if [f for f in findings if not DRAW_FINDING.match(f)]:
            problems.append("check found more than the missing draws: %s" % check.stdout)
    row = (os.path.basename(path), len(taken), too_long, past, stars, controls, overstrikes, converted)
    return row, problems


def main():
    tool = sys.argv[1]
    files = installed_files()
    if not files:
        print("no fortune files installed by %s" % " ".join(PACKAGES))
        return 1
    failures, rows = 0, []
    with tempfile.TemporaryDirectory() as workdir:
        for path in files:
            if path.endswith(".dat"):
                continue
            row, problems = check_one(tool, path, workdir)
            for p in problems:
                print("%s: %s" % (path, p))
            failures += bool(problems)
            if row:
                rows.append(row)
    if "--table" in sys.argv:
        print("| file | taken | left out, over 399 bytes | left out, past 32767 bytes | '*' converted | control characters dropped | overstrikes resolved |")
        print("|---|---|---|---|---|---|---|")
        for r in rows:
            print("| %s | %d | %d | %d | %d | %d | %d |" % r[:7])
    print("%d fortune files imported, %d with problems" % (len(rows), failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
