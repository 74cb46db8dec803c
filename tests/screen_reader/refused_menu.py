"""The menu on Weston when Weston will not show it, as a screen reader hears it.

Weston shows a menu only if the program asks for it before the key that
opened it is let go; a Down tapped quicker than that, or held back by a
screen reader's bridge, is refused, and the menu goes before it was ever on
the screen. Run by weston.sh, which gives the collection and the scratch folder WORK:
it starts the program, F10 highlights Help, then Down is tapped with its
release at once until the program's protocol log shows a refusal.
The reader must then hear the focus come back to Help, and Down must open
the menu after all (a refused Down is pressed again, as a user would), walk
to its next item, Esc and Esc give the keyboard back to the quote, and
Shift+Esc ends the program with 0. The keys are real: xdotool on the X
server whose window is Weston's screen.
Exits 0 when all of that held, 1 with the faults found, 77 when Weston
showed the menu for every quick tap, so that no refusal was seen.

Usage: refused_menu.py COLLECTION WORK
"""
import os
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "harness"))
import pyatspi  # noqa: E402
import wayland_log  # noqa: E402
from reader import expect_clean_end, fault, faults, note, program_frame, wait_for, xdotool  # noqa: E402

# Tries for a quick Down that Weston refuses, and for a Down that opens.
TRIES = 5
FIRST, SECOND = "About KIRVA...", "See Another Quote"
NO_REFUSAL = "no refusal"


class Heard:
    """The objects of the program the reader was told got the focus, as
    (role, name), in order."""

    def __init__(self):
        self.focus = []
        pyatspi.Registry.registerEventListener(self.heard, "focus:")

    def heard(self, event):
        try:
            if event.host_application.name == "zidodi":
                self.focus.append((event.source.getRole(), event.source.name))
        except Exception:  # an object gone before it was read
            self.focus.append((None, None))

    def mark(self):
        return len(self.focus)

    def item_since(self, mark, name):
        """Whether the menu item or title named so got the focus since the mark."""
        return (pyatspi.ROLE_MENU_ITEM, name) in self.focus[mark:]

    def last(self):
        return self.focus[-1] if self.focus else None


class Popups:
    """The menus the program asked Weston for, from the protocol log: how
    many Weston refused (popup_done before the menu was ever configured;
    a Qt that closes the menu later than the event still takes the
    configure that follows) and how many it showed (configured, and not
    refused)."""

    def __init__(self, path):
        self.wire = wayland_log.Wire(path)

    def counts(self):
        events = {}
        for m in self.wire.read_more().messages:
            if m.interface == "xdg_popup" and not m.request:
                events.setdefault(m.target, []).append(m.name)
        refused = sum(1 for names in events.values() if "popup_done" in names)
        shown = sum(1 for names in events.values() if "configure" in names and "popup_done" not in names)
        return shown, refused


def showing(item):
    return item is not None and item.getState().contains(pyatspi.STATE_SHOWING)


def menu_item(frame, name):
    return pyatspi.findDescendant(frame, lambda o: o.getRole() == pyatspi.ROLE_MENU_ITEM and o.name == name)


def back_to_title(heard, mark, why):
    return wait_for("focus back on the Help title %s" % why, 15, lambda: heard.item_since(mark, "Help")
                    and heard.last() == (pyatspi.ROLE_MENU_ITEM, "Help"))


def answered(popups, before):
    """Waits until Weston showed or refused a menu asked for since the
    counts before; the counts then, or None."""
    return wait_for("Weston's answer to the menu asked for", 15,
                    lambda: (lambda now: now if now != before else None)(popups.counts()))


def refuse_one(frame, heard, popups):
    """Taps Down until Weston refuses the menu; a menu it shows is shut with
    Esc and the tap tried again. True once refused, None if never."""
    for attempt in range(TRIES):
        before = popups.counts()
        mark = heard.mark()
        xdotool("key", "--delay", "0", "Down")
        after = answered(popups, before)
        if not after:
            return False
        if after[1] > before[1]:
            note("tap %d: Weston refused the menu" % (attempt + 1))
            # The reader was told of the first item as Qt opened the menu;
            # it must hear the title again now that the menu is gone.
            if not back_to_title(heard, mark, "after Weston refused the menu"):
                role, name = heard.last() or (None, None)
                fault("after the refused menu the reader was last told of the %s %r (showing: %s)"
                      % (pyatspi.Atspi.role_get_name(role) if role is not None else "object", name,
                         showing(menu_item(frame, name)) if name else False))
                return False
            return True
        note("tap %d: Weston showed the menu; Esc shuts it for another tap" % (attempt + 1))
        mark = heard.mark()
        xdotool("key", "Escape")
        if not back_to_title(heard, mark, "after Esc in the menu"):
            return False
    return None


def open_menu(frame, heard, popups):
    """Presses Down until the menu is shown with its first item focused; a
    Down refused again must leave the title focused once more."""
    for attempt in range(TRIES):
        before = popups.counts()
        mark = heard.mark()
        xdotool("key", "Down")
        after = answered(popups, before)
        if not after:
            return False
        if after[1] == before[1]:
            return wait_for("focus on %s in the shown menu" % FIRST, 15,
                            lambda: heard.item_since(mark, FIRST) and showing(menu_item(frame, FIRST)))
        note("Down %d: Weston refused the menu again" % (attempt + 1))
        if not back_to_title(heard, mark, "after Weston refused the menu again"):
            return False
    fault("Down did not open the menu in %d tries after Weston refused it" % TRIES)
    return False


def start(collection, work):
    """The program on Weston alone, with its protocol log in WORK."""
    env = dict(os.environ, WAYLAND_DEBUG="1")
    env.pop("DISPLAY", None)
    log = os.path.join(work, "protocol.log")
    with open(log, "wb") as protocol:
        app = subprocess.Popen([os.environ["ZIDODI"]], cwd=os.path.dirname(collection), env=env, stderr=protocol)
    return app, Popups(log)


def walk(heard, popups):
    """The walk; NO_REFUSAL when Weston showed the menu for every tap."""
    frame = program_frame()
    if not frame:
        return False
    if not wait_for("the window active", 20, lambda: frame.getState().contains(pyatspi.STATE_ACTIVE)):
        return False
    # Keys typed before Weston gave the window the keyboard reach nobody.
    if not wait_for("the keyboard on the window", 20, lambda: popups.wire.read_more().has_keyboard("KIRVA")):
        return False
    mark = heard.mark()
    xdotool("key", "F10")
    if not back_to_title(heard, mark, "after F10"):
        return False
    refused = refuse_one(frame, heard, popups)
    if refused is None:
        note("Weston showed the menu for each of %d quick taps: no refusal to hear" % TRIES)
        return NO_REFUSAL
    if not refused or not open_menu(frame, heard, popups):
        return False
    mark = heard.mark()
    xdotool("key", "Down")
    wait_for("focus on %s" % SECOND, 15, lambda: heard.item_since(mark, SECOND))
    mark = heard.mark()
    xdotool("key", "Escape")
    back_to_title(heard, mark, "after Esc in the menu")
    mark = heard.mark()
    xdotool("key", "Escape")
    wait_for("focus on the quote after Esc on the title", 15,
             lambda: any(role == pyatspi.ROLE_LABEL for role, _ in heard.focus[mark:]))
    return True


def main():
    heard = Heard()  # listening before the program starts
    app, popups = start(sys.argv[1], sys.argv[2])
    skipped = False
    try:
        skipped = walk(heard, popups) == NO_REFUSAL
    except Exception as e:  # a listener that cannot listen is a fault too
        fault("the test failed: %r" % e)
    finally:
        # From the quote, whatever was found: Esc and Esc leave a menu and the bar.
        if faults or skipped:
            xdotool("key", "Escape", "Escape")
        xdotool("key", "shift+Escape")
        expect_clean_end(app)
    return 77 if skipped and not faults else (1 if faults else 0)


if __name__ == "__main__":
    sys.exit(main())
