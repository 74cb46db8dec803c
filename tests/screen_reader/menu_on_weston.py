"""What Orca says of KIRVA's menu on Weston, as a user hears it.

Run by orca.sh under the harness's session.py weston-on-x: the program is a
client of a private Weston, whose keys come from its window on a private X
server. F10 highlights Help; the Down that opens the menu is held until
Weston has shown it, as a user holds a key until the menu answers (Weston
shows a menu only if it is asked for before the key is let go, and a quick
tap, with Qt's bridge holding the key for Orca first, may be refused:
screen_reader_refused_menu_on_weston covers that); each Down after it is
tapped. Orca must say each item with its key. The program's protocol log
(WAYLAND_DEBUG) in WORK tells when Weston showed the menu. Esc and Esc
leave the menu, Shift+Esc ends the program. Exits 0 when Orca said all of
it, 1 with the faults found.

Usage: menu_on_weston.py COLLECTION SPEECH_LOG WORK
"""
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import pyatspi  # noqa: E402
import hear  # noqa: E402
from refused_menu import Popups  # noqa: E402
from reader import expect_clean_end, fault, faults, run_test, note, program_frame, wait_for, xdotool  # noqa: E402


def run(speech, popups):
    frame = program_frame()
    if not frame:
        return
    # Weston gives a new window the keyboard itself.
    if not wait_for("the window active", 20, lambda: frame.getState().contains(pyatspi.STATE_ACTIVE)):
        return
    # Keys typed before Weston gave the window the keyboard reach nobody.
    if not wait_for("the keyboard on the window", 20, lambda: popups.wire.read_more().has_keyboard("KIRVA")):
        return
    quote = wait_for("quote in the window", 10, lambda: hear.shown_quote(frame))
    speech.wait("the start quote in full", hear.SPEECH, lambda l: hear.spoken(quote) in l)
    speech.set_mark()
    xdotool("key", "F10")
    if not speech.wait("the highlighted menu", hear.SPEECH, lambda l: l.startswith("Help")):
        return
    for index, (name, key, own_key) in enumerate(hear.MENU_ITEMS):
        speech.set_mark()
        if index == 0:
            before = popups.counts()
            xdotool("keydown", "Down")
            answer = wait_for("Weston's answer to the menu asked for", 30,
                              lambda: (lambda now: now if now != before else None)(popups.counts()))
            xdotool("keyup", "Down")
            if not answer or answer[1] > before[1]:
                fault("Weston did not show the menu for a Down held until it answered")
                return
        else:
            xdotool("key", "Down")
        said = speech.wait_lines("menu item %s with its key %s" % (name, key), hear.SPEECH,
                                 lambda lines, name=name, key=key, own_key=own_key:
                                 hear.item_with_key(lines, name, key, own_key))
        note("menu: Orca said %r" % said)
        if not said:
            return
    xdotool("key", "Escape")
    wait_for("the menu shut by Esc", 10, lambda: not any(
        o.getState().contains(pyatspi.STATE_SHOWING) for o in pyatspi.findAllDescendants(
            frame, lambda o: o.getRole() == pyatspi.ROLE_MENU_ITEM and o.name != "Help")))
    xdotool("key", "Escape")


def main():
    speech = hear.Speech()
    if not speech.wait("that it is on", hear.SPEECH, lambda l: l):
        return
    speech.set_mark()
    env = dict(os.environ, XDG_CURRENT_DESKTOP="GNOME")
    env.pop("DISPLAY", None)
    env["WAYLAND_DEBUG"] = "1"
    log = os.path.join(sys.argv[3], "protocol.log")
    with open(log, "wb") as protocol:
        app = subprocess.Popen([os.environ["ZIDODI"]], cwd=os.path.dirname(hear.collection), env=env,
                               stderr=protocol)
    try:
        run(speech, Popups(log))
    finally:
        # From the quote, whatever was found: Esc and Esc leave a menu and the bar.
        if faults:
            xdotool("key", "Escape", "Escape")
        xdotool("key", "shift+Escape")
        expect_clean_end(app)


if __name__ == "__main__":
    run_test(main)
