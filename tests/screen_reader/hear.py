"""What Orca says of KIRVA, as a user hears it.

Run by orca.sh with Orca and speech-dispatcher up, speech-dispatcher writing
each text it is given as one line of SPEECH_LOG. Starts zidodi (ZIDODI in the
environment) on COLLECTION as a GNOME desktop would, presses keys with
xdotool and checks what Orca said after each: the start quote, each F2
quote in full, a found quote, the menu's items with their keys (F10 and
Down), F2 again after Esc. The quote the window shows is read over AT-SPI.
Exits 0 when Orca said all of it, 1 with the faults found.

Usage: hear.py COLLECTION SPEECH_LOG
"""
import os
import re
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import pyatspi  # noqa: E402
from reader import (children, expect_clean_end, program_frame, fault, run_test, find, focus, note, pump,  # noqa: E402
                    quotes_as_shown, text_of, wait_for, xdotool)

collection, speech_log = sys.argv[1], sys.argv[2]

# How long Orca is given to say a thing: a deadline for a hang only. On a
# busy machine Orca can leave the program's key events unanswered until
# they time out after 25 s.
SPEECH = 60


def spoken(text):
    """Text as the speech log has it: every run of blanks one space."""
    return " ".join(text.split())


class Speech:
    """The lines Orca has said, and those said since a mark."""

    def __init__(self):
        self.mark = 0

    def lines(self):
        with open(speech_log, encoding="utf-8", errors="replace") as f:
            return [line.strip() for line in f]

    def since_mark(self):
        return self.lines()[self.mark:]

    def set_mark(self):
        self.mark = len(self.lines())

    def wait(self, what, seconds, test):
        """Waits for a line said since the mark that passes test."""
        return self.wait_lines(what, seconds, lambda lines: next((l for l in lines if test(l)), None))

    def wait_lines(self, what, seconds, find):
        """Waits until find, given the lines said since the mark, finds
        what it looks for; returns what it found."""
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            found = find(self.since_mark())
            if found:
                return found
            pump(0.1)
        fault("Orca did not say %s within %g s; it said %r" % (what, seconds, self.since_mark()))
        return None


# The menu's items, each with its key as the program names it and as Orca 48
# spells it.
MENU_ITEMS = [("About KIRVA", "F1", "F1"), ("See Another Quote", "F2", "F2"), ("Search For Quote", "F3", "F3"),
              ("Close", "Shift+Esc", "<Shift>Esc")]


def item_with_key(lines, name, key, own_key):
    """The menu item name said with its key: Orca 43 says both at once
    ("Close Shift+Esc."); Orca 48 says the item, then the key alone as it
    spells keys ("Close.", "<Shift>Esc."), and Orca 51 the same without the
    full stops. The lines that said it, or None."""
    for i, line in enumerate(lines):
        if not line.startswith(name):
            continue
        if key in line:
            return [line]
        if lines[i + 1:i + 2] in ([own_key + "."], [own_key]):
            return lines[i:i + 2]
    return None


def shown_quote(frame):
    label = find(frame, pyatspi.ROLE_LABEL)
    return text_of(label) if label else None


def next_second(after):
    """Waits for the clock second after the one that held the moment after
    (time.time()): the program draws by the clock second, so a key pressed
    in the second of the last draw would draw the same quote."""
    while int(time.time()) <= int(after):
        pump(0.05)


def press_for_new_quote(speech, frame, before, key, why):
    """Presses key until the window shows another quote (two draws in one
    second give the same one), then checks Orca said it in full."""
    seen = time.time()  # the quote shown now was drawn by then
    for attempt in range(5):
        next_second(seen)
        speech.set_mark()
        xdotool("key", key)
        now = None
        end = time.monotonic() + 10
        while time.monotonic() < end and not now:
            pump(0.05)
            try:
                q = shown_quote(frame)
                now = q if q and q != before else None
            except Exception:
                pass
        if now:
            break
        seen = time.time()
    else:
        fault("%s showed no other quote in 5 tries" % why)
        return before
    line = speech.wait("the quote %s shows, in full" % why, SPEECH, lambda l: spoken(now) in l)
    note("%s: Orca said %r" % (why, line))
    return now


def main():
    shown = quotes_as_shown(collection)
    speech = Speech()
    if not speech.wait("that it is on", SPEECH, lambda l: l):
        return
    speech.set_mark()
    # As on a GNOME desktop, where Qt takes GTK's theme and with it GTK.
    env = dict(os.environ, XDG_CURRENT_DESKTOP="GNOME")
    app_process = subprocess.Popen([os.environ["ZIDODI"]], cwd=os.path.dirname(collection), env=env)
    try:
        run(speech, shown)
    finally:
        expect_clean_end(app_process)


def run(speech, shown):
    frame = program_frame()
    if not frame:
        return
    # The start: the window, then the quote it shows, once the window has
    # the keyboard (given as a window manager gives it: there is none here).
    quote = wait_for("quote in the window", 10, lambda: shown_quote(frame))
    focus("KIRVA")
    # Orca 51 (Debian testing) says the name alone, without the role.
    speech.wait("the window's name", SPEECH, lambda l: l == "KIRVA" or l.startswith("KIRVA frame"))
    line = speech.wait("the start quote in full", SPEECH, lambda l: spoken(quote) in l)
    note("start: Orca said %r" % line)
    if quote not in shown:
        fault("the window shows %r, no quote of the collection" % quote)
    programs = [a.name for a in children(pyatspi.Registry.getDesktop(0)) if a]
    if programs.count("zidodi") != 1:
        fault("the reader's list of programs holds zidodi %d times: %r" % (programs.count("zidodi"), programs))

    focus("KIRVA")
    for _ in range(4):
        quote = press_for_new_quote(speech, frame, quote, "F2", "F2")

    # A key word only another quote holds: each quote carries its number.
    number = re.search(r" (\d+)\n", quote)
    word = "8" if number and number.group(1) == "7" else "7"
    speech.set_mark()
    xdotool("key", "F3")
    if not focus("Search Word"):
        fault("the Search dialog did not open on F3")
        return
    speech.wait("the Search dialog", SPEECH, lambda l: l.startswith("Search Word dialog"))
    xdotool("key", "Tab")
    xdotool("type", "--delay", "20", word)
    xdotool("key", "shift+Tab")
    app = frame.getApplication()
    wait_for("the Find button with the focus", 10, lambda: pyatspi.findDescendant(
        app, lambda o: o.getRole() == pyatspi.ROLE_PUSH_BUTTON and o.name == "Find"
        and o.getState().contains(pyatspi.STATE_FOCUSED)))
    quote = press_for_new_quote(speech, frame, quote, "space", "a found search")
    if not re.search(r" %s\n" % word, quote):
        fault("the search for %r showed %r" % (word, quote))

    # The menu: F10 highlights Help, Down opens it and walks its items.
    focus("KIRVA")
    wait_for("the window active again", 10, lambda: frame.getState().contains(pyatspi.STATE_ACTIVE))
    speech.set_mark()
    xdotool("key", "F10")
    speech.wait("the highlighted menu", SPEECH, lambda l: l.startswith("Help"))
    for name, key, own_key in MENU_ITEMS:
        speech.set_mark()
        xdotool("key", "Down")
        said = speech.wait_lines("menu item %s with its key %s" % (name, key), SPEECH,
                                 lambda lines, name=name, key=key, own_key=own_key:
                                 item_with_key(lines, name, key, own_key))
        note("menu: Orca said %r" % said)
    xdotool("key", "Escape")
    # The first Esc shuts the menu, the second leaves the menu bar.
    wait_for("the menu shut by Esc", 10, lambda: not any(
        o.getState().contains(pyatspi.STATE_SHOWING) for o in pyatspi.findAllDescendants(
            frame, lambda o: o.getRole() == pyatspi.ROLE_MENU_ITEM and o.name != "Help")))
    xdotool("key", "Escape")
    # Out of the menu, F2 is the program's again.
    quote = press_for_new_quote(speech, frame, quote, "F2", "F2 after the menu")
    xdotool("key", "shift+Escape")


if __name__ == "__main__":
    run_test(main)
