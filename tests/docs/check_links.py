"""Every link and picture in README.md and docs/*.md leads somewhere: a
relative target names a file or folder of the tree, an image names a file,
and a #anchor names a heading (or an id) of the page it points into, as the
repository's web page makes them; and every picture in docs/ is shown or
linked by one of them. Links to other sites are not followed, and nothing
inside code (fenced, indented or between backticks) is a link. A path into
one of the tree's own folders that a page names, in code or in prose (as
`platform/qt/common/key_map.cpp` or `bash scripts/run.sh`), names a file or
folder that exists, or a header as it is included (under an include/
folder), so that a page is not left naming a file that has moved.

    check_links.py ROOT
"""

import glob
import os
import re
import sys

FENCE = re.compile(r"^ {0,3}(`{3,}|~{3,})")
HEADING = re.compile(r"^ {0,3}(#{1,6})[ \t]+(.*?)[ \t#]*$")
SETEXT = re.compile(r"^ {0,3}(=+|-+)[ \t]*$")
CODE_SPAN = re.compile(r"(`+)(?:.+?)\1", re.S)
# [text](target "title") and ![alt](target); the text may hold one level of
# brackets, as in [`a[0]`](x).
INLINE = re.compile(r"(!?)\[((?:[^\[\]]|\[[^\[\]]*\])*)\]\(\s*<?([^\s)>]*)>?(?:\s+\"[^\"]*\")?\s*\)")
REFERENCE = re.compile(r"^ {0,3}\[[^\]]+\]:\s*<?(\S+?)>?(?:\s+\"[^\"]*\")?\s*$")
HTML = re.compile(r"<(a|img)\b[^>]*?\b(href|src)=\"([^\"]*)\"", re.I)
HTML_ID = re.compile(r"<[a-z]+\b[^>]*?\b(?:id|name)=\"([^\"]*)\"", re.I)
SCHEME = re.compile(r"^[a-zA-Z][a-zA-Z0-9+.-]*:")


def prose_blocks(text):
    """(first line number, text) of each run of prose lines outside code
    blocks, with code spans blanked: a span may run over a line break, and
    so may a link's text."""
    blocks = []
    block = []
    fence = None
    previous_blank = True
    in_indented = False
    in_list = False

    def close():
        if block:
            joined = "\n".join(line for _, line in block)
            joined = CODE_SPAN.sub(lambda s: re.sub(r"[^\n]", " ", s.group(0)), joined)
            blocks.append((block[0][0], joined))
            block.clear()

    for number, line in enumerate(text.split("\n"), 1):
        m = FENCE.match(line)
        if fence:
            if m and m.group(1)[0] == fence[0] and len(m.group(1)) >= len(fence):
                fence = None
            previous_blank = False
            continue
        if m:
            close()
            fence = m.group(1)
            continue
        if not line.strip():
            close()
            previous_blank = True
            continue
        item = re.match(r"^ {0,3}([-*+]|\d+[.)])[ \t]", line)
        indented = line.startswith("    ") or line.startswith("\t")
        # A line indented four after a blank is code, but within a list item.
        if indented and (in_indented or (previous_blank and not in_list)):
            close()
            in_indented = True
            previous_blank = False
            continue
        in_indented = False
        if item:
            in_list = True
        elif not line.startswith("  ") and previous_blank:
            in_list = False
        previous_blank = False
        if HEADING.match(line):  # a heading is a block of its own
            close()
            block.append((number, line))
            close()
            continue
        block.append((number, line))
    close()
    return blocks


def prose_lines(text):
    """(line number, line) of each prose line, code spans blanked."""
    return [(first + i, line) for first, block in prose_blocks(text) for i, line in enumerate(block.split("\n"))]


def slug(heading):
    """The anchor the repository's page gives a heading."""
    text = re.sub(r"!?\[([^\]]*)\]\([^)]*\)", r"\1", heading)  # a link's text stands
    text = text.replace("`", "")
    text = re.sub(r"<[^>]+>", "", text)
    text = text.strip().lower()
    text = "".join(c for c in text if c.isalnum() or c in "-_ ")
    return text.replace(" ", "-")


def anchors(path):
    """Every anchor of a Markdown page: each heading's, numbered as the page
    numbers repeats, and every id or name given in HTML."""
    with open(path, encoding="utf-8") as f:
        text = f.read()
    seen = {}
    found = set()
    raw = text.split("\n")
    lines = prose_lines(text)
    prose = {number for number, _ in lines}
    for number, line in lines:
        # A heading's code spans count, so its own text is read.
        m = HEADING.match(raw[number - 1])
        title = m.group(2) if m else None
        above = raw[number - 2] if number - 1 in prose else ""
        if not m and SETEXT.match(line) and above.strip() and not HEADING.match(above) and not SETEXT.match(above):
            title = above
        if title is not None:
            base = slug(title)
            n = seen.get(base, 0)
            seen[base] = n + 1
            found.add(base if n == 0 else f"{base}-{n}")
        for m in HTML_ID.finditer(line):
            found.add(m.group(1))
    return found


def targets(text):
    """(line number, is image, target) of every link of a page."""
    for first, block in prose_blocks(text):
        for m in INLINE.finditer(block):
            yield first + block.count("\n", 0, m.start(3)), m.group(1) == "!", m.group(3)
        for m in HTML.finditer(block):
            yield first + block.count("\n", 0, m.start(3)), m.group(1).lower() == "img", m.group(3)
    for number, line in prose_lines(text):
        m = REFERENCE.match(line)
        if m:
            yield number, False, m.group(1)


def top_folders(root):
    """The tree's own top folders: not hidden, not a build folder."""
    return sorted(
        n for n in os.listdir(root)
        if os.path.isdir(os.path.join(root, n)) and not n.startswith(".")
        and not os.path.exists(os.path.join(root, n, "CMakeCache.txt")))


def named_paths(text, tops):
    """(line number, path) of every path into one of tops that the text names."""
    if not tops:
        return
    path = re.compile(r"(?:^|(?<=[\s`(\[\"']))((?:" + "|".join(map(re.escape, tops)) + r")/[A-Za-z0-9_.*+/-]*)", re.M)
    for m in path.finditer(text):
        yield text.count("\n", 0, m.start(1)) + 1, m.group(1).rstrip(".,;:")


def path_exists(root, path):
    full = os.path.join(root, path)
    if glob.glob(glob.escape(full) if "*" not in path else full):
        return True
    # A header as it is included: platform/user.h from platform/include/.
    return any(glob.glob(os.path.join(glob.escape(os.path.join(root, top)), "**", "include", path), recursive=True)
               for top in top_folders(root))


PICTURE = (".png", ".jpg", ".jpeg", ".gif", ".svg", ".webp")


def check_page(root, page, reached):
    """The faults of one page, each as 'page:line: what', and how many
    links it holds; adds each file it links to reached."""
    faults = []
    count = 0
    with open(page, encoding="utf-8") as f:
        text = f.read()
    here = os.path.dirname(page)
    rel = os.path.relpath(page, root)
    root_real = os.path.realpath(root)
    for number, image, target in targets(text):
        count += 1
        where = f"{rel}:{number}: {target or '(empty)'}"
        if not target:
            faults.append(f"{where}: a link to nothing")
            continue
        if SCHEME.match(target) or target.startswith("//"):
            continue
        path, _, anchor = target.partition("#")
        path = path.split("?")[0]
        file = os.path.normpath(os.path.join(here, path)) if path else page
        if path.startswith("/"):
            faults.append(f"{where}: a path from the machine's root, not the page's folder")
            continue
        real = os.path.realpath(file)
        if real != root_real and not real.startswith(root_real + os.sep):
            faults.append(f"{where}: leads out of the tree")
            continue
        if not os.path.exists(file):
            faults.append(f"{where}: no such file")
            continue
        reached.add(real)
        if image and not os.path.isfile(file):
            faults.append(f"{where}: a picture that is not a file")
            continue
        if anchor:
            if not file.endswith(".md"):
                faults.append(f"{where}: an anchor into a page that is not Markdown")
            elif anchor not in anchors(file):
                faults.append(f"{where}: no heading or id #{anchor} in {os.path.relpath(file, root)}")
    tops = top_folders(root)
    for number, path in named_paths(text, tops):
        if not path_exists(root, path):
            faults.append(f"{rel}:{number}: {path}: names no file of the tree")
    return faults, count


def pages(root):
    found = [os.path.join(root, "README.md")]
    docs = os.path.join(root, "docs")
    if os.path.isdir(docs):
        found += sorted(os.path.join(docs, n) for n in os.listdir(docs) if n.endswith(".md"))
    return found


def main(argv):
    if len(argv) != 2:
        print("usage: check_links.py ROOT", file=sys.stderr)
        return 2
    root = argv[1]
    faults = []
    total = 0
    reached = set()
    for page in pages(root):
        if not os.path.isfile(page):
            faults.append(f"{os.path.relpath(page, root)}: missing")
            continue
        f, n = check_page(root, page, reached)
        faults += f
        total += n
    docs = os.path.join(root, "docs")
    for name in sorted(os.listdir(docs)) if os.path.isdir(docs) else []:
        if name.lower().endswith(PICTURE) and os.path.realpath(os.path.join(docs, name)) not in reached:
            faults.append(f"docs/{name}: a picture no page shows or links to")
    for fault in faults:
        print(fault, file=sys.stderr)
    if not faults and total == 0:
        print("no links found at all: the reader is wrong", file=sys.stderr)
        return 1
    print(f"{total} links in {len(pages(root))} pages checked, {len(faults)} broken")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
