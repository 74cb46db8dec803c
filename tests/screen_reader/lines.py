"""The quote's lines and characters as a screen reader gets them over AT-SPI,
held against the screen: each line the reader is given is one drawn row,
every row of the quote is a line, each character's box lies on its row,
side by side with its neighbours, on ink unless it is a blank, and the
character found at a box's centre is that character. In a right-to-left
quote the first character's box is at the row's right end.

Run by lines.sh with zidodi showing QUOTE. Exits 0 when all holds, 1 with
the faults found.

Usage: lines.py KIND QUOTE SCREENSHOT_PPM
"""
import subprocess
import sys

import pyatspi

sys.path.insert(0, __file__.rsplit("/", 1)[0])
from reader import fault, program_frame, run_test, find, focus, note, text_of, wait_for, xdotool  # noqa: E402


def screenshot(path):
    """The whole screen as rows of (r, g, b)."""
    subprocess.run(["import", "-window", "root", "-depth", "8", "ppm:" + path], check=True, timeout=20)
    with open(path, "rb") as f:
        data = f.read()
    fields, at = [], 0
    while len(fields) < 4:
        while data[at:at + 1].isspace():
            at += 1
        if data[at:at + 1] == b"#":
            at = data.index(b"\n", at)
            continue
        end = at
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[at:end])
        at = end
    at += 1
    width, height = int(fields[1]), int(fields[2])
    pixels = data[at:]
    return lambda x, y: pixels[3 * (y * width + x):3 * (y * width + x) + 3], width, height


def main():
    kind, quote = sys.argv[1], sys.argv[2]
    frame = program_frame()
    label = frame and wait_for("label in the frame", 10, lambda: find(frame, pyatspi.ROLE_LABEL))
    if not label or wait_for("the quote in the label", 10, lambda: text_of(label) == quote) is None:
        return
    text = label.queryText()
    count = text.characterCount

    # The reader's lines, one after another from the start.
    lines, offset = [], 0
    while offset < count:
        line, start, end = text.getTextAtOffset(offset, pyatspi.TEXT_BOUNDARY_LINE_START)
        if start != offset or end <= start:
            fault("the line at %d runs %d to %d" % (offset, start, end))
            return
        lines.append((start, end, line))
        offset = end
    note("%s: %d lines %r" % (kind, len(lines), [line for _, _, line in lines]))
    if "".join(line for _, _, line in lines) != quote:
        fault("the lines do not make up the quote")
    if len(lines) < 2:
        fault("a quote the window wraps is one line for the reader")

    at, width, height = screenshot(sys.argv[3])
    area = label.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    background = at(area.x + 1, area.y + 1)  # the quote area's margin

    def inked(x0, x1, y0, y1):
        return any(at(x, y) != background for x in range(max(x0, 0), min(x1, width))
                   for y in range(max(y0, 0), min(y1, height)))

    row_tops = []
    for start, end, line in lines:
        boxes = []
        for i in range(start, end):
            ch = quote[i]
            x, y, w, h = text.getCharacterExtents(i, pyatspi.DESKTOP_COORDS)
            if ch == " " and i == end - 1 and w == 0:
                continue  # the blank a row was broken at is not drawn
            if w <= 0 or h <= 0:
                fault("%s: character %d %r has no box: %r" % (kind, i, ch, (x, y, w, h)))
                continue
            boxes.append((x, x + w, y, h, i, ch))
            if ch == " ":
                if inked(x + 1, x + w - 1, y, y + h):
                    fault("%s: ink in the box of the blank at %d" % (kind, i))
            elif not inked(x, x + w, y, y + h):
                fault("%s: no ink in the box of %r at %d: %r" % (kind, ch, i, (x, y, w, h)))
            found = text.getOffsetAtPoint(x + w // 2, y + h // 2, pyatspi.DESKTOP_COORDS)
            if found != i:
                fault("%s: the character at the centre of %d's box is %d" % (kind, i, found))
        if not boxes:
            fault("%s: the line %r has no boxes" % (kind, line))
            continue
        tops = {b[2] for b in boxes}
        if len(tops) != 1:
            fault("%s: the line %r stands on more than one row: %r" % (kind, line, sorted(tops)))
        row_tops.append(min(tops))
        ordered = sorted(boxes)
        for a, b in zip(ordered, ordered[1:]):
            if a[1] != b[0]:
                fault("%s: a gap or overlap between the boxes of %d and %d" % (kind, a[4], b[4]))
        first = boxes[0]
        right_end, left_end = ordered[-1][1], ordered[0][0]
        if kind == "hebrew" and first[1] != right_end:
            fault("%s: the line %r begins at %r, not at the row's right end %d" % (kind, line, first[:2], right_end))
        if kind != "hebrew" and first[0] != left_end:
            fault("%s: the line %r begins at %r, not at the row's left end %d" % (kind, line, first[:2], left_end))
        note("%s: line %d-%d on the row at y %d, x %d to %d, its first character at %r"
             % (kind, start, end, min(tops), left_end, right_end, first[:2]))
    if row_tops != sorted(set(row_tops)):
        fault("%s: the lines are not one row each, top to bottom: %r" % (kind, row_tops))
    # Every row with ink in the quote area is one of the lines.
    ink_rows = [y for y in range(area.y, area.y + area.height) if inked(area.x, area.x + area.width, y, y + 1)]
    if ink_rows and row_tops:
        h = text.getCharacterExtents(lines[-1][0], pyatspi.DESKTOP_COORDS)[3]
        outside = [y for y in ink_rows if not any(top <= y < top + h for top in row_tops)]
        if outside:
            fault("%s: ink on rows no line covers: %r" % (kind, outside[:10]))


def end():
    focus("KIRVA")
    xdotool("key", "shift+Escape")


if __name__ == "__main__":
    run_test(main, end)
