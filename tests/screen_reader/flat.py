"""Orca's flat review of KIRVA's quote, line by drawn line, and its
route-pointer on the first word of a Hebrew quote.

Run by orca.sh (as hear.py is) with Orca and speech-dispatcher up. For a
Hebrew quote and a wrapped English one it starts zidodi on a collection of
that quote alone, moves flat review to the window's top line and then down
line by line, and checks that Orca says each row the window drew (the
characters whose boxes stand on it, boxes screen_reader_lines holds against
the pixels) as a line of its own, in order. On the Hebrew quote's first row it routes the pointer
to the current word (Orca's Insert+KP_Divide) and checks that the pointer is
over that word, the first one written, drawn at the row's right end.
Exits 0 when all holds, 1 with the faults found.

Usage: flat.py COLLECTION SPEECH_LOG WORK
"""
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import pyatspi  # noqa: E402
from hear import SPEECH, Speech, shown_quote, spoken  # noqa: E402
from reader import expect_clean_end, program_frame, fault, run_test, find, focus, note, wait_for, xdotool  # noqa: E402

collection = sys.argv[1]

QUOTES = [
    ("hebrew", "אם אין אני לי, מי לי? וכשאני לעצמי, מה אני? ואם לא עכשיו, אימתי? משנה 14 בפרק א."),
    ("english", "One who asks a question is a fool for five minutes; one who does not ask remains a fool forever."),
]


def drawn_rows(label):
    """The rows the window drew: the quote's characters grouped by the row
    their boxes stand on (screen_reader_lines holds the boxes against the
    pixels), each row without the blank it was broken at."""
    text = label.queryText()
    rows, top = [], None
    for i in range(text.characterCount):
        x, y, w, h = text.getCharacterExtents(i, pyatspi.DESKTOP_COORDS)
        if w <= 0:
            continue  # the blank a row was broken at is not drawn
        if y != top:
            rows.append((i, ""))
            top = y
        rows[-1] = (rows[-1][0], rows[-1][1] + text.getText(i, i + 1))
    return [(start, row.strip()) for start, row in rows]


def pointer():
    out = subprocess.run(["xdotool", "getmouselocation", "--shell"], capture_output=True, text=True,
                         timeout=20).stdout
    where = dict(line.split("=", 1) for line in out.split())
    return int(where["X"]), int(where["Y"])


def plain(text):
    """A line as said and as drawn alike: blanks as one, no full stop at the end."""
    return spoken(text).rstrip(".").strip()


# What Orca 48 says of the Orca key itself as it is pressed.
KEY_ECHOES = {"insert", "kp insert"}


def said_after(speech, key, what):
    """The first thing Orca says after key, leaving out its echo of the
    Orca key, which comes before the answer."""
    speech.set_mark()
    xdotool("key", key)
    return speech.wait(what, SPEECH, lambda l: l.strip() != "" and l.strip().lower() not in KEY_ECHOES)


def review(speech, kind, quote):
    with open(collection, "w", encoding="utf-8") as f:
        f.write("\n" + quote + ("*" + quote) * 110)
    speech.set_mark()
    app = subprocess.Popen([os.environ["ZIDODI"]], cwd=os.path.dirname(collection),
                           env=dict(os.environ, XDG_CURRENT_DESKTOP="GNOME"))
    try:
        frame = program_frame()
        if not frame:
            return
        wait_for("the quote in the window", 10, lambda: shown_quote(frame) == quote)
        focus("KIRVA")
        speech.wait("the quote in full", SPEECH, lambda l: spoken(quote) in l)
        label = find(frame, pyatspi.ROLE_LABEL)
        rows = drawn_rows(label)
        note("%s: drawn rows %r" % (kind, [r for _, r in rows]))
        if len(rows) < 2:
            fault("%s: the quote is drawn on %d row; this test wants it wrapped" % (kind, len(rows)))
        # Flat review: to the window's top line, then down line by line.
        # The top line is the menu bar's; the quote's rows follow it.
        said = [said_after(speech, "Insert+KP_Home", "the top line")]
        for _ in range(len(rows)):
            said.append(said_after(speech, "KP_Page_Up", "the next line"))
        note("%s: flat review said %r" % (kind, said))
        lines = [plain(s) for s in said if s]
        for i, (_, row) in enumerate(rows):
            if plain(row) not in lines:
                fault("%s: flat review never said row %d %r as a line: %r" % (kind, i, row, lines))
        got = [line for line in lines if any(plain(r) == line for _, r in rows)]
        if got != [plain(r) for _, r in rows]:
            fault("%s: flat review said the rows %r, not %r in order" % (kind, got, [r for _, r in rows]))
        if kind == "hebrew":
            # Back to the first row, its first word, and the pointer to it.
            speech.set_mark()
            for _ in range(len(rows) + 1):
                said_after(speech, "KP_Home", "the line before")
                if speech.since_mark() and plain(rows[0][1]) in plain(speech.since_mark()[-1]):
                    break
            word = said_after(speech, "KP_Begin", "the current word")
            note("%s: current word %r" % (kind, word))
            before = pointer()
            xdotool("key", "Insert+KP_Divide")
            moved = wait_for("the pointer routed", SPEECH, lambda: pointer() != before)
            if not moved:
                return
            x, y = pointer()
            text = label.queryText()
            at = text.getOffsetAtPoint(x, y, pyatspi.DESKTOP_COORDS)
            first_word_end = quote.index(" ")
            boxes = [text.getCharacterExtents(i, pyatspi.DESKTOP_COORDS) for i in range(first_word_end)]
            note("%s: pointer at %d,%d over offset %d; the first word's boxes %r" % (kind, x, y, at, boxes))
            if not 0 <= at < first_word_end:
                fault("%s: the pointer routed to the first word stands over offset %d, not over %r"
                      % (kind, at, quote[:first_word_end]))
        focus("KIRVA")
        xdotool("key", "shift+Escape")
    finally:
        expect_clean_end(app)


def main():
    speech = Speech()
    if not speech.wait("that it is on", SPEECH, lambda l: l):
        return
    for kind, quote in QUOTES:
        review(speech, kind, quote)


if __name__ == "__main__":
    run_test(main)
