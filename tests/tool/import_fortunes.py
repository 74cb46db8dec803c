"""zidodi-quotes import on every fortune file Debian's fortunes-min, fortunes,
fortunes-de, fortunes-zh and fortunes-eo-iso3 packages install, one file at a
time, and on each folder they fill, as a folder: each collection written must
pass check, and each of its quotes must be the fortune quote it came from
after the stated changes, with no escape sequence left, no quote twice and
no file read twice through its .u8 link. The fortune files and the
collections are split here on their own, without the tool's code, and the
counts in the tool's summary are checked too.

usage: import_fortunes.py ZIDODI-QUOTES [--table]
"""
import os
import re
import subprocess
import sys
import tempfile
import unicodedata

PACKAGES = ["fortunes-min", "fortunes", "fortunes-de", "fortunes-zh", "fortunes-eo-iso3"]
# What a folder's files are written in, when it is not UTF-8 (or Windows-1252).
ENCODINGS = {"/usr/share/games/fortunes/eo-iso3": "ISO-8859-3"}
# ISO-8859-3 read as Windows-1252 would show these for ĉ ĝ ĵ ŝ ŭ.
LATIN3_MISREAD = "æøñþý"
FOLDER = "/usr/share/games/fortunes/"
LIMIT = 32767       # bytes of a collection that loads
QUOTE_LIMIT = 399   # bytes of one quote the window holds
DRAWS = 103
NOT_FOUND = 999     # the search's "none found": that quote stays empty
STAND_IN = "\u2217"
CONTROL_SEQUENCE = re.compile("(\x1b\\[|\x9b)[\x30-\x3f]*[\x20-\x2f]*[\x40-\x7e]?")
ACCENTS = {"'": "\u0301", "`": "\u0300", "^": "\u0302", '"': "\u0308", "~": "\u0303", ",": "\u0327"}


def installed_files():
    """The fortune files the packages install: neither indexes nor links."""
    out = subprocess.run(["dpkg", "-L"] + PACKAGES, check=True, capture_output=True, text=True).stdout
    return sorted(p for p in out.split("\n") if p.startswith(FOLDER) and os.path.isfile(p) and not os.path.islink(p))


def folder_files(folder):
    """What import reads of a folder, in its order: regular files and links to
    them, by name, no hidden file, no .dat, each file once."""
    seen, files = set(), []
    for name in sorted(os.listdir(os.fsencode(folder))):
        path = os.path.join(folder, os.fsdecode(name))
        if name.startswith(b".") or not os.path.isfile(path) or name.endswith(b".dat"):
            continue
        st = os.stat(path)
        if (st.st_dev, st.st_ino) in seen:
            continue
        seen.add((st.st_dev, st.st_ino))
        files.append(path)
    return files


def decode(data, encoding=None):
    """The file's text, and whether it had to be read as Windows-1252."""
    if encoding:
        text = data.decode(encoding)
        return (text[1:] if text.startswith("\ufeff") else text), False
    try:
        text = data.decode("utf-8")
    except UnicodeDecodeError as e:
        # A last character cut short after real UTF-8 is dropped.
        if e.end == len(data) and e.reason == "unexpected end of data" and max(data[:e.start], default=0) >= 0x80:
            text = data[:e.start].decode("utf-8")
        else:
            # Python leaves five bytes of Windows-1252 undefined; they stay C1.
            return "".join(bytes([b]).decode("cp1252", errors="ignore") or chr(b) for b in data), True
    return (text[1:] if text.startswith("\ufeff") else text), False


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
        line, removed = CONTROL_SEQUENCE.subn("", line)
        counts["escapes"] += removed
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


def expected(paths, encoding=None):
    """What import should write from paths: the quotes taken, the counts,
    and the files read as Windows-1252."""
    quotes, too_long, repeats, converted, seen = [], 0, 0, [], set()
    for path in paths:
        with open(path, "rb") as f:
            text, as_1252 = decode(f.read(), encoding)
        if as_1252:
            converted.append(path)
        for chunk in chunks(text, "%"):
            counts = {"stars": 0, "controls": 0, "overstrikes": 0, "escapes": 0}
            quote = convert(chunk, counts)
            if quote.strip(" \t\r\n") == "":
                continue
            if quote in seen:
                repeats += 1
                continue
            seen.add(quote)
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
    return {"taken": taken, "too_long": too_long, "past": len(quotes) - len(taken), "repeats": repeats,
            "converted": converted, "all": set(q for q, _ in quotes)}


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


SUMMARY = re.compile(r"zidodi-quotes: (\d+) quotes? written to \S+ \((\d+) bytes?\); left out (\d+) quotes? over 399 "
                     r"bytes, (\d+) past the 32767-byte limit and (\d+) repeats?; (\d+) '\*' written as '\u2217'; (\d+) "
                     r"control characters? dropped; (\d+) escape sequences? removed; (\d+) overstrikes? resolved")
DRAW_FINDING = re.compile(r"quote \d+, offset \d+: (empty; a random draw of \d+ shows nothing|quotes \d+ to 102 do not exist)")
# ESC or CSI left, or what a colour code shows without its ESC ("[32m《"),
# but not a word in brackets ("[marriage]").
REMNANT = re.compile("\x1b|\x9b|\\[[0-9;]*m(?![a-z])")


def checked(tool, out, taken):
    """What check says against the collection: nothing, or for a short one,
    only the draws it cannot fill."""
    check = subprocess.run([tool, "check", "-f", out], capture_output=True, text=True)
    findings = [l for l in check.stdout.split("\n") if l.startswith("quote ") or l.startswith("note:")]
    if taken >= DRAWS:
        if check.returncode != 0 or findings:
            return ["check found: %s" % check.stdout]
    elif [f for f in findings if not DRAW_FINDING.match(f)]:
        return ["check found more than the missing draws: %s" % check.stdout]
    return []


def import_and_compare(tool, inputs, paths, out, encoding=None, extra=()):
    """Imports inputs (files or a folder) to out and holds the collection
    against the model of paths; returns the counts and the problems."""
    args = [tool, "import", "-o", out] + (["--encoding", encoding] if encoding else []) + list(extra) + inputs
    run = subprocess.run(args, capture_output=True)
    err = run.stderr.decode("utf-8")
    model = expected(paths, encoding)
    taken = model["taken"]
    if run.returncode != 0:
        # A file of recipes, say, each over 399 bytes: nothing to take, said so.
        n = model["too_long"]
        nothing = "zidodi-quotes: no quotes to import; left out %d %s over 399 bytes\n" % (n, "quote" if n == 1 else "quotes")
        if not taken and run.returncode == 1 and err == nothing:
            return None, []
        return None, ["import exit %d: %s" % (run.returncode, err)]
    lines = err.rstrip("\n").split("\n")
    if any(not line.startswith("zidodi-quotes: ") for line in lines):
        return None, ["a message without the tool's name: %r" % err]
    m = SUMMARY.match(lines[-1])
    if not m:
        return None, ["no summary line: %r" % err]
    got = [int(g) for g in m.groups()]
    with open(out, "rb") as f:
        data = f.read()
    problems = []
    try:
        quotes = collection_quotes(data)
    except (AssertionError, UnicodeDecodeError) as e:
        return None, ["collection badly formed: %s" % e]
    shuffled = "--shuffle" in extra
    if shuffled:
        # A sample: which quotes is the seed's; each must be a quote of the input.
        strays = [q for q in quotes if q not in model["all"]]
        if strays:
            problems.append("%d quotes of the sample are in no input, such as %r" % (len(strays), strays[0]))
    elif quotes != [q for q, _ in taken]:
        bad = next((k for k, (a, b) in enumerate(zip(quotes, [q for q, _ in taken])) if a != b), min(len(quotes), len(taken)))
        problems.append("quote %d differs from its source: %r" % (bad, quotes[bad] if bad < len(quotes) else None))
    counts = {key: sum(c[key] for _, c in taken) for key in ("stars", "controls", "escapes", "overstrikes")}
    want = [len(taken), len(data), model["too_long"], model["past"], model["repeats"], counts["stars"], counts["controls"],
            counts["escapes"], counts["overstrikes"]]
    # In a sample the changes counted are those of the quotes drawn.
    if ([got[2], got[4]] if shuffled else got) != ([want[2], want[4]] if shuffled else want):
        problems.append("summary %s, expected %s" % (got, want))
    if len(data) > LIMIT:
        problems.append("collection is %d bytes" % len(data))
    if len(set(quotes)) != len(quotes):
        problems.append("a quote stands twice")
    text = data.decode("utf-8")
    if REMNANT.search(text):
        problems.append("an escape sequence remnant: %r" % REMNANT.search(text).group(0))
    if bool(model["converted"]) != ("read as Windows-1252" in lines[-1]):
        problems.append("Windows-1252 reading not reported as it happened")
    if (len(taken) < DRAWS) != any("warning: only" in line for line in lines[:-1]):
        problems.append("warning about too few quotes wrong: %r" % err)
    problems += checked(tool, out, len(taken))
    names = re.search(r"; (\d+) files? named twice, read once", lines[-1])
    return {"taken": got[0], "bytes": got[1], "too_long": got[2], "past": got[3], "repeats": got[4], "stars": got[5],
            "controls": got[6], "escapes": got[7], "overstrikes": got[8], "twice": int(names.group(1)) if names else 0,
            "text": text}, problems


def check_file(tool, path, workdir):
    out = os.path.join(workdir, path.strip("/").replace("/", "_") + ".txt")
    inputs = [path] + ([path + ".dat"] if os.path.exists(path + ".dat") else [])   # the .dat: passed over
    counts, problems = import_and_compare(tool, inputs, [path], out, ENCODINGS.get(os.path.dirname(path)))
    return (os.path.basename(path), counts), problems


def check_folder(tool, folder, workdir, extra=()):
    out = os.path.join(workdir, folder.strip("/").replace("/", "_") + "%s.txt" % len(extra))
    files = folder_files(folder)
    encoding = ENCODINGS.get(folder)
    counts, problems = import_and_compare(tool, [folder], files, out, encoding, extra)
    if counts:
        links = sum(1 for n in os.listdir(folder) if os.path.islink(os.path.join(folder, n))
                    and not n.endswith(".dat") and os.path.isfile(os.path.join(folder, n)))
        if counts["twice"] != links:
            problems.append("%d files named twice, but the folder holds %d links to its files" % (counts["twice"], links))
        if encoding == "ISO-8859-3":
            if not any(ch in counts["text"] for ch in "ĉĝĥĵŝŭĈĜĤĴŜŬ"):
                problems.append("no Esperanto letter came out")
            if any(ch in counts["text"] for ch in LATIN3_MISREAD):
                problems.append("Esperanto letters read as another encoding")
    return (folder + (" " + " ".join(extra) if extra else ""), counts, len(files)), problems


def main():
    tool = sys.argv[1]
    files = installed_files()
    if not files:
        print("no fortune files installed by %s" % " ".join(PACKAGES))
        return 1
    folders = sorted(set(os.path.dirname(p) for p in files))
    failures, rows, folder_rows = 0, [], []
    with tempfile.TemporaryDirectory() as workdir:
        for path in files:
            if path.endswith(".dat"):
                continue
            row, problems = check_file(tool, path, workdir)
            for p in problems:
                print("%s: %s" % (path, p))
            failures += bool(problems)
            if row[1]:
                rows.append(row)
        # Each folder as a folder; the first quotes of a big one are all of
        # one file, so a sample of it too, which draws from every file.
        for folder, extra in [(f, ()) for f in folders] + [(FOLDER.rstrip("/"), ("--shuffle", "--seed", "1"))]:
            row, problems = check_folder(tool, folder, workdir, extra)
            for p in problems:
                print("%s: %s" % (row[0], p))
            failures += bool(problems)
            if row[1]:
                folder_rows.append(row)
    if "--table" in sys.argv:
        print("| file | taken | left out, over 399 bytes | left out, past 32767 bytes | repeats | '*' converted | "
              "control characters dropped | escape sequences removed | overstrikes resolved |")
        print("|---|---|---|---|---|---|---|---|---|")
        for name, c in rows:
            print("| %s | %d | %d | %d | %d | %d | %d | %d | %d |" % (name, c["taken"], c["too_long"], c["past"], c["repeats"],
                                                                c["stars"], c["controls"], c["escapes"], c["overstrikes"]))
    print("| folder | files read | files named twice | quotes taken | over 399 bytes | past 32767 bytes | repeats | "
          "'*' converted | control characters | escape sequences | overstrikes |")
    print("|---|---|---|---|---|---|---|---|---|---|---|")
    for name, c, read in folder_rows:
        print("| %s | %d | %d | %d | %d | %d | %d | %d | %d | %d | %d |" % (
            name, read, c["twice"], c["taken"], c["too_long"], c["past"], c["repeats"], c["stars"], c["controls"],
            c["escapes"], c["overstrikes"]))
    print("%d fortune files and %d folders imported, %d with problems" % (len(rows), len(folder_rows), failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
