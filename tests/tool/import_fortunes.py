"""zidodi-quotes import on every fortune file that the installed Debian fortune
packages put in /usr/share/games/fortunes (whichever they are: every language
Debian ships, with their links between folders), one file at a time, and on
each folder they fill, as a folder: each collection written must pass check,
and each of its quotes must be the fortune quote it came from after the stated
changes, with no escape sequence left and no quote twice. A folder is modelled
name by name, as import reads it: a name that reaches a file read already
(the .u8 link beside each file, a second link to one file) is counted as
named twice and read once, and a link into a folder that is not read here is
read through. The fortune files and the collections are split here on their
own, without the tool's code, and the counts in the tool's summary are checked
too. It needs the packages scripts/deps.sh installs, and says which packages,
folders and files it checked.

usage: import_fortunes.py ZIDODI-QUOTES [--table]
"""
import codecs
import os
import re
import struct
import subprocess
import sys
import tempfile
import unicodedata

FOLDER = "/usr/share/games/fortunes"
# What scripts/deps.sh installs; without one of them the check would do less.
NEEDED = ["fortunes-min", "fortunes", "fortunes-de", "fortunes-zh"]
# Esperanto, of which deps.sh installs the one the release has: its folder
# and what that is written in. Debian 12 has the Latin-3 package; Debian 13
# only the UTF-8 one.
ESPERANTO = {"fortunes-eo-iso3": (FOLDER + "/eo-iso3", "ISO-8859-3"), "fortunes-eo": (FOLDER + "/eo", None)}
# What a folder's files are written in, when it is not UTF-8 (or Windows-1252).
ENCODINGS = {folder: encoding for folder, encoding in ESPERANTO.values() if encoding}
ESPERANTO_LETTERS = "ĉĝĥĵŝŭĈĜĤĴŜŬ"
# ISO-8859-3 read as Windows-1252 would show these for ĉ ĝ ĵ ŝ ŭ.
LATIN3_MISREAD = "æøñþý"
LIMIT = 32767       # bytes of a collection that loads
QUOTE_LIMIT = 399   # bytes of one quote the window holds
DRAWS = 103
NOT_FOUND = 999     # the search's "none found": that quote stays empty
STAND_IN = "\u2217"
# Every ECMA-48 control function, in its ESC form or its C1 character, as
# import removes it: CSI; the control strings, OSC (ended by BEL too), DCS,
# SOS, PM and APC, ended by ST or, cut short, where a CR, an ESC or a C1
# control is; SS2 and SS3 with the one character they take; nF escapes;
# and the two-byte Fp, Fe and Fs ones. A lone ESC is a control character.
CONTROL_SEQUENCE = re.compile(
    "(?:\x1b\\[|\x9b)[\x30-\x3f]*[\x20-\x2f]*[\x40-\x7e]?"
    "|(?:\x1b\\]|\x9d)[^\x07\x1b\r\x80-\x9f]*(?:\x07|\x1b\\\\|\x9c)?"
    "|(?:\x1b[PX^_]|[\x90\x98\x9e\x9f])[^\x1b\r\x80-\x9f]*(?:\x1b\\\\|\x9c)?"
    "|(?:\x1b[NO]|[\x8e\x8f])[^\x00-\x1f\x7f-\x9f]?"
    "|\x1b[\x20-\x2f]+[\x30-\x7e]?"
    "|\x1b[\x30-\x7e]")
ACCENTS = {"'": "\u0301", "`": "\u0300", "^": "\u0302", '"': "\u0308", "~": "\u0303", ",": "\u0327"}


def packages():
    """The installed packages that put anything in the folder, with their
    versions, and the files and folders each installs there."""
    # "fortunes-min, fortunes, ...: /usr/share/games/fortunes"; nothing when none does.
    owners = subprocess.run(["dpkg-query", "-S", FOLDER], capture_output=True, text=True).stdout
    names = sorted(set(n.strip() for line in owners.splitlines() if line.endswith(": " + FOLDER)
                       for n in line[:-len(": " + FOLDER)].split(",")))
    found = {}
    for name in names:
        version = subprocess.run(["dpkg-query", "-W", "-f=${Version}", name], check=True, capture_output=True,
                                 text=True).stdout
        listed = subprocess.run(["dpkg", "-L", name], check=True, capture_output=True, text=True).stdout.split("\n")
        paths = [p for p in listed if p == FOLDER or p.startswith(FOLDER + "/")]
        found[name] = {"version": version,
                       # Fortune files: neither indexes nor links.
                       "files": sorted(p for p in paths if os.path.isfile(p) and not os.path.islink(p)
                                       and not p.endswith(".dat")),
                       "folders": sorted(p for p in paths if os.path.isdir(p) and not os.path.islink(p))}
    return found


def folder_model(folder):
    """What import reads of a folder, name by name in its order: regular
    files and links to them, no hidden file, no folder; a .dat passed over
    by its name; a name that reaches a file read already counted and not
    read again."""
    seen, read, twice, indexes = {}, [], [], 0
    for name in sorted(os.listdir(os.fsencode(folder))):
        path = os.path.join(folder, os.fsdecode(name))
        if name.startswith(b".") or not os.path.isfile(path):
            continue
        if name.endswith(b".dat"):
            indexes += 1
            continue
        st = os.stat(path)
        if (st.st_dev, st.st_ino) in seen:
            twice.append((path, seen[(st.st_dev, st.st_ino)]))
            continue
        seen[(st.st_dev, st.st_ino)] = path
        read.append(path)
    return {"read": read, "twice": twice, "indexes": indexes}


def rotated(path):
    """Whether strfile -x rotated the file: its index, or the index beside
    the file a link names, has the rotated flag."""
    for index in (path + ".dat", os.path.realpath(path) + ".dat"):
        try:
            with open(index, "rb") as f:
                head = f.read(24)
        except OSError:
            continue
        if len(head) == 24:
            version, _, _, _, flags = struct.unpack(">5I", head[:20])
            if version in (1, 2) and flags & 4 and flags < 16:
                return True
    return False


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
        counts["stars"] += line.count("*")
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
    return "".join(out)


def expected(paths, encoding=None):
    """What import should write from paths: the quotes taken, the counts,
    and the files read as Windows-1252."""
    quotes, too_long, repeats, converted, seen = [], 0, 0, [], set()
    for path in paths:
        with open(path, "rb") as f:
            text, as_1252 = decode(f.read(), encoding)
        if rotated(path):
            text = codecs.encode(text, "rot13")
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
# but not a word in brackets ("[marriage]", a chat's "[m4d@host]").
REMNANT = re.compile("\x1b|\x9b|\\[[0-9;]*m(?![a-z0-9])")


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
        n, r = model["too_long"], model["repeats"]
        nothing = "zidodi-quotes: no quotes to import%s%s\n" % (
            "; left out %d %s over 399 bytes" % (n, "quote" if n == 1 else "quotes") if n else "",
            "; left out %d %s" % (r, "repeat" if r == 1 else "repeats") if r else "")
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
    # The files read as Windows-1252, named as given or as found in a folder.
    converted = re.search(r"; read as Windows-1252 and converted: (.*?)(; read as UTF-16|; a last character|$)", lines[-1])
    if (converted.group(1).split(", ") if converted else []) != model["converted"]:
        problems.append("read as Windows-1252: %r, expected %r" % (converted.group(1) if converted else None,
                                                                    ", ".join(model["converted"])))
    if (len(taken) < DRAWS) != any("warning: only" in line for line in lines[:-1]):
        problems.append("warning about too few quotes wrong: %r" % err)
    problems += checked(tool, out, len(taken))
    names = re.search(r"; (\d+) files? named twice, read once", lines[-1])
    indexes = re.search(r"; (\d+) strfile index(es)? \(\.dat\) passed over", lines[-1])
    return {"taken": got[0], "bytes": got[1], "too_long": got[2], "past": got[3], "repeats": got[4], "stars": got[5],
            "controls": got[6], "escapes": got[7], "overstrikes": got[8], "twice": int(names.group(1)) if names else 0,
            "indexes": int(indexes.group(1)) if indexes else 0, "text": text}, problems


def check_file(tool, path, workdir):
    out = os.path.join(workdir, path.strip("/").replace("/", "_") + ".txt")
    inputs = [path] + ([path + ".dat"] if os.path.exists(path + ".dat") else [])   # the .dat: passed over
    counts, problems = import_and_compare(tool, inputs, [path], out, ENCODINGS.get(os.path.dirname(path)))
    if counts and counts["indexes"] != len(inputs) - 1:
        problems.append("%d strfile indexes passed over, but %d named" % (counts["indexes"], len(inputs) - 1))
    return (os.path.basename(path), counts), problems


def check_folder(tool, folder, workdir, extra=()):
    out = os.path.join(workdir, folder.strip("/").replace("/", "_") + "%s.txt" % len(extra))
    model = folder_model(folder)
    encoding = ENCODINGS.get(folder)
    counts, problems = import_and_compare(tool, [folder], model["read"], out, encoding, extra)
    if counts:
        if counts["twice"] != len(model["twice"]):
            problems.append("%d files named twice, but %d of its names reach a file read already, such as %s" % (
                counts["twice"], len(model["twice"]), "%s (%s)" % model["twice"][0] if model["twice"] else "none"))
        if counts["indexes"] != model["indexes"]:
            problems.append("%d strfile indexes passed over, but the folder holds %d" % (counts["indexes"], model["indexes"]))
        if folder in [f for f, _ in ESPERANTO.values()]:
            if not any(ch in counts["text"] for ch in ESPERANTO_LETTERS):
                problems.append("no Esperanto letter came out")
            if encoding and any(ch in counts["text"] for ch in LATIN3_MISREAD):
                problems.append("Esperanto letters read as another encoding")
    return (folder + (" " + " ".join(extra) if extra else ""), counts, model), problems


def elsewhere(folder, model):
    """Where the files read through links lead, when not into the folder
    itself: 'it/ 15' and the like."""
    where = {}
    for path in model["read"]:
        target = os.path.dirname(os.path.realpath(path))
        if target != os.path.realpath(folder):
            key = os.path.relpath(target, folder) + "/"
            where[key] = where.get(key, 0) + 1
    return ", ".join("%s %d" % kv for kv in sorted(where.items()))


def main():
    tool = sys.argv[1]
    found = packages()
    esperanto = [p for p in ESPERANTO if p in found]
    missing = [p for p in NEEDED if p not in found] + ([] if esperanto else [" or ".join(ESPERANTO)])
    if missing:
        print("not installed: %s (scripts/deps.sh installs them)" % ", ".join(missing))
        return 1
    for name, p in found.items():
        print("%s %s: %d fortune %s in %s" % (name, p["version"], len(p["files"]), "file" if len(p["files"]) == 1 else "files", ", ".join(
            os.path.relpath(f, FOLDER) + "/" for f in sorted(set(os.path.dirname(f) for f in p["files"]))) or "no folder"))
    for name, (folder, encoding) in ESPERANTO.items():
        print("Esperanto: %s %s" % (name, ("installed, %s read as %s" if name in found else
                                          "not installed, so %s is not read as %s") % (folder, encoding or "UTF-8")))
    files = sorted(set(f for p in found.values() for f in p["files"]))
    folders = sorted(set(d for p in found.values() for d in p["folders"]))
    failures, rows, folder_rows = 0, [], []
    with tempfile.TemporaryDirectory() as workdir:
        for path in files:
            row, problems = check_file(tool, path, workdir)
            for p in problems:
                print("%s: %s" % (path, p))
            failures += bool(problems)
            if row[1]:
                rows.append(row)
        # Each folder as a folder; the first quotes of a big one are all of
        # one file, so a sample of it too, which draws from every file.
        for folder, extra in [(f, ()) for f in folders] + [(FOLDER, ("--shuffle", "--seed", "1"))]:
            row, problems = check_folder(tool, folder, workdir, extra)
            for p in problems:
                print("%s: %s" % (row[0], p))
            failures += bool(problems)
            folder_rows.append(row)
    if "--table" in sys.argv:
        print("| file | taken | left out, over 399 bytes | left out, past 32767 bytes | repeats | '*' converted | "
              "control characters dropped | escape sequences removed | overstrikes resolved |")
        print("|---|---|---|---|---|---|---|---|---|")
        for name, c in rows:
            print("| %s | %d | %d | %d | %d | %d | %d | %d | %d |" % (name, c["taken"], c["too_long"], c["past"], c["repeats"],
                                                                c["stars"], c["controls"], c["escapes"], c["overstrikes"]))
    print("| folder | files read | of them through links elsewhere | names of a file read already | .dat passed over | "
          "quotes taken | over 399 bytes | past 32767 bytes | repeats | '*' converted | control characters | "
          "escape sequences | overstrikes |")
    print("|---|---|---|---|---|---|---|---|---|---|---|---|---|")
    for name, c, model in folder_rows:
        c = c or {k: 0 for k in ("taken", "too_long", "past", "repeats", "stars", "controls", "escapes", "overstrikes")}
        print("| %s | %d | %s | %d | %d | %d | %d | %d | %d | %d | %d | %d | %d |" % (
            name, len(model["read"]), elsewhere(name.split(" ")[0], model) or "-", len(model["twice"]), model["indexes"],
            c["taken"], c["too_long"], c["past"], c["repeats"], c["stars"], c["controls"], c["escapes"], c["overstrikes"]))
    print("%d packages, %d fortune files and %d folders imported, %d with problems" % (
        len(found), len(files), len(folder_rows), failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
