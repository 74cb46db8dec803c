"""A screen reader's view of KIRVA, through AT-SPI as Orca gets it.

Run by screen_reader.sh on a private X server and session bus, with zidodi
already started on the collection COLLECTION. It reads the window, the quote
area, the menu and the Search dialog, presses keys with xdotool, and checks
the events a reader acts on when a new quote is drawn. Exits 0 when all is
as a reader needs it, 1 with the faults found.

Usage: reader.py COLLECTION
"""
import re
import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib

faults = []


def fault(text):
    faults.append(text)
    print("FAULT: " + text, flush=True)


def note(text):
    print(text, flush=True)


def run_test(main, end=None):
    """Runs a test's MAIN and exits 1 with the faults found, else 0. A
    listener that cannot listen or a reader that cannot read is a fault
    too; END, when given, ends the program whatever MAIN found."""
    try:
        main()
    except Exception as e:
        fault("the test failed: %r" % e)
    if end:
        try:
            end()
        except Exception as e:
            fault("the program could not be ended: %r" % e)
    sys.exit(1 if faults else 0)


def quotes_as_shown(path):
    """Every quote of the collection as the window shows it: decoded as the
    window decodes it, each line break one newline; quote 0 loses its first
    byte."""
    with open(path, "rb") as f:
        parts = f.read().split(b"*")
    parts[0] = parts[0][1:]
    shown = []
    for raw in parts:
        try:
            text = raw.decode("utf-8")
        except UnicodeDecodeError:
            text = raw.decode("cp1252")
        shown.append(text.replace("\r\n", "\n").replace("\r", "\n"))
    return shown


def program_frame():
    """The frame named KIRVA of the reader's entry for zidodi, once there."""
    desktop = pyatspi.Registry.getDesktop(0)
    return wait_for("application zidodi with a frame named KIRVA", 20, lambda: next(
        (f for f in (find(a, pyatspi.ROLE_FRAME, "KIRVA") for a in children(desktop) if a and a.name == "zidodi")
         if f), None))


def expect_clean_end(app, seconds=30):
    """The program, sent Shift+Esc, ends with status 0 in time; else that is
    a fault, and it is killed."""
    try:
        status = app.wait(seconds)
        if status != 0:
            fault("zidodi ended with status %d, not 0" % status)
    except subprocess.TimeoutExpired:
        fault("zidodi did not end after Shift+Esc")
        app.kill()


def pump(seconds):
    """Lets AT-SPI deliver what has come in, for the time given."""
    context = GLib.MainContext.default()
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        while context.pending():
            context.iteration(False)
        time.sleep(0.02)


def wait_for(what, seconds, test):
    end = time.monotonic() + seconds
    while True:
        pump(0.05)
        try:
            found = test()
        except Exception:  # an object that went away while being read
            found = None
        if found or time.monotonic() > end:
            if not found:
                fault("no %s within %g s" % (what, seconds))
            return found


def children(obj):
    return [obj.getChildAtIndex(i) for i in range(obj.childCount)]


def find(root, role, name=None):
    return pyatspi.findDescendant(
        root, lambda o: o.getRole() == role and (name is None or o.name == name))


def xdotool(*args):
    subprocess.run(["xdotool", *args], check=True, timeout=20)


def x_window(title):
    out = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--name", "^%s$" % title],
                         capture_output=True, text=True, timeout=20).stdout.split()
    return out[0] if out else None


def focus(title):
    window = x_window(title)
    if window:
        xdotool("windowfocus", "--sync", window)
    return window


def text_of(obj):
    text = obj.queryText()
    return text.getText(0, text.characterCount)


# The role name is the reader library's own spelling of the role:
# at-spi2-core 2.46 (Debian 12) says "push button", 2.56 (Debian 13) "button".
PUSH_BUTTON_NAMES = ("push button", "button")


def qt_of(app):
    """The Qt version the program runs on, as (major, minor), from what it
    tells the reader."""
    if app.toolkitName != "Qt":
        fault("the program's toolkit reads %r, not Qt" % app.toolkitName)
    found = re.match(r"(\d+)\.(\d+)", app.toolkitVersion or "")
    if not found:
        fault("the program's toolkit version reads %r" % app.toolkitVersion)
        return (0, 0)
    return int(found.group(1)), int(found.group(2))


def controls_of(root, roles=None):
    """(role, name) of each object under root, or of those of the roles
    given; a push button's role name must be one of its two spellings."""
    out = []
    for c in pyatspi.findAllDescendants(root, lambda o: roles is None or o.getRole() in roles):
        role = c.getRole()
        if role == pyatspi.ROLE_PUSH_BUTTON and c.getRoleName() not in PUSH_BUTTON_NAMES:
            fault("the push button %r has the role name %r, not one of %r"
                  % (c.name, c.getRoleName(), PUSH_BUTTON_NAMES))
        out.append((role, c.name))
    return out


def readable(controls):
    return [(str(role), name) for role, name in controls]


class Events:
    """The events a reader listens for, as they come from the quote area.
    With announcements (Qt 6.8 on), those too."""
    kinds = ("object:property-change:accessible-name", "object:text-changed:insert",
             "object:text-changed:delete", "object:visible-data-changed", "object:state-changed:focused")

    def __init__(self, announcements):
        self.seen = []
        kinds = self.kinds + (("object:announcement",) if announcements else ())
        pyatspi.Registry.registerEventListener(self.heard, *kinds)

    def heard(self, event):
        # The quote area that sends a text change is replaced straight
        # after, and may be gone by the time its event is read: then only
        # the program it came from is known.
        try:
            role, name = event.source.getRole(), event.source.name
        except Exception:
            role, name = None, None
        path = getattr(event.source, "path", None)
        try:
            program = event.host_application.name
        except Exception:
            program = None
        if role == pyatspi.ROLE_LABEL or (role is None and program == "zidodi"):
            self.seen.append((event.type, event.detail1, event.detail2, event.any_data, name, path))

    def take(self):
        seen, self.seen = self.seen, []
        return seen


def check_new_quote(events, before, old_path, frame, shown, why, announces):
    """After a key that draws another quote: the quote area reads it, the
    text change for it came, and a reader is told the new quote: where the
    program announces (announces true), by an assertive announcement of it
    in full from the quote area; else by the quote area that shows it
    getting the focus, as an object of its own where it had the focus
    already (old_path: the quote area before the key; None when a dialog
    had the focus). Returns the new quote and quote area."""
    label = None

    def changed():
        nonlocal label
        label = find(frame, pyatspi.ROLE_LABEL)
        return label and text_of(label) != before and text_of(label)

    now = wait_for("new quote after %s" % why, 10, changed)
    if not now:
        return before, label
    pump(0.5)
    seen = events.take()
    note("%s: %r" % (why, now))
    for e in seen:
        note("  event %s %d %d %r from %r at %s" % e)
    if now not in shown:
        fault("after %s the quote area reads %r, which is no quote of the collection as shown" % (why, now))
    if label.name != now:
        fault("after %s the quote area's name is %r, its text %r" % (why, label.name, now))
    if announces:
        # Qt 6.8 passes the program's announcement on; a reader such as
        # Orca 48 speaks it at once (politeness 2, assertive) and in full.
        said = [e for e in seen if e[0] == "object:announcement"]
        if not any(e[1] == 2 and e[3] == now and e[4] == now for e in said):
            fault("after %s no assertive announcement of the new quote from the quote area: %r" % (why, said))
    else:
        # A reader such as Orca 43 speaks neither the new name nor the new
        # text of a label, and not the object that has the focus already,
        # but always an object that gets the focus: the quote area is a new
        # object, named with the quote, that takes the focus.
        focused = [e for e in seen if e[0] == "object:state-changed:focused" and e[1] == 1]
        if not any(e[4] == now for e in focused):
            fault("after %s no quote area named with the new quote took the focus: %r" % (why, focused))
        if old_path and (label.path == old_path or any(e[5] == old_path for e in focused)):
            fault("after %s the quote area that took the focus is the one that had it (%s): a reader "
                  "speaks nothing for it" % (why, old_path))
    inserted = [e for e in seen if e[0] == "object:text-changed:insert"]
    deleted = [e for e in seen if e[0] == "object:text-changed:delete"]
    if not any(e[1] == 0 and e[2] == len(now) and e[3] == now for e in inserted):
        fault("after %s no text insertion of the new quote at 0: %r" % (why, inserted))
    if not any(e[1] == 0 and e[2] == len(before) and e[3] == before for e in deleted):
        fault("after %s no text deletion of the old quote at 0: %r" % (why, deleted))
    states = label.getState()
    for state, name in ((pyatspi.STATE_FOCUSED, "focused"), (pyatspi.STATE_SHOWING, "showing")):
        if not states.contains(state):
            fault("after %s the quote area is not %s, so a reader would not speak its change" % (why, name))
    return now, label


def open_dialog(app, key, title):
    """Presses key and gives the keyboard to the window titled title; then
    whether it opened, and the dialog of that name the reader finds."""
    xdotool("key", key)
    if not focus(title):
        return False, None
    return True, wait_for("dialog named " + title, 10, lambda: next(
        (c for c in children(app) if c.getRole() == pyatspi.ROLE_DIALOG and c.name == title), None))


def main():
    shown = quotes_as_shown(sys.argv[1])
    desktop = pyatspi.Registry.getDesktop(0)

    app = wait_for("application zidodi on the accessibility bus", 20,
                   lambda: next((a for a in children(desktop) if a and a.name == "zidodi"), None))
    if not app:
        return
    frame = wait_for("frame named KIRVA", 10, lambda: find(app, pyatspi.ROLE_FRAME, "KIRVA"))
    if not frame:
        note("the application holds: %r" % [(c.getRoleName(), c.name) for c in children(app)])
        return
    note("frame %r" % frame.name)
    qt = qt_of(app)
    # From Qt 6.8 the program announces each new quote; before, it moves
    # the focus to a new quote area.
    announces = qt >= (6, 8)
    note("Qt %d.%d: a new quote is told by %s" % (qt + ("an announcement" if announces else "the focus",)))

    # The quote area: a label with a text interface reading the quote shown.
    label = wait_for("label in the frame", 10, lambda: find(frame, pyatspi.ROLE_LABEL))
    if not label:
        return
    quote = wait_for("quote in the label", 10, lambda: text_of(label))
    note("label name %r, text %r" % (label.name, quote))
    if quote not in shown:
        fault("the quote area reads %r, which is no quote of the collection as shown" % quote)
    if label.name != quote:
        fault("the quote area's name %r is not its text %r" % (label.name, quote))
    # Its first character stands inside the quote area, on the screen.
    x, y, w, h = label.queryText().getCharacterExtents(0, pyatspi.DESKTOP_COORDS)
    area = label.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    note("first character at %r in the quote area at %r" % ((x, y, w, h), (area.x, area.y, area.width, area.height)))
    if not (w > 0 and h > 0 and area.x <= x and x + w <= area.x + area.width
            and area.y <= y and y + h <= area.y + area.height):
        fault("the first character's box %r is not inside the quote area %r"
              % ((x, y, w, h), (area.x, area.y, area.width, area.height)))

    # The menu: items named by their labels, their keys as key bindings.
    menu = find(frame, pyatspi.ROLE_MENU, None) or find(frame, pyatspi.ROLE_MENU_ITEM, "Help")
    items = [o for o in pyatspi.findAllDescendants(frame, lambda o: o.getRole() == pyatspi.ROLE_MENU_ITEM)
             if o.name != "Help"]
    got = []
    for item in items:
        action = item.queryAction()
        keys = [action.getKeyBinding(i) for i in range(action.nActions)]
        got.append((item.name, keys))
    note("menu %r items %r" % (menu and menu.name, got))
    # Each key in the three parts a reader takes, mnemonic;sequence;shortcut.
    want = [("About KIRVA...", [";;F1"]), ("See Another Quote", [";;F2"]),
            ("Search For Quote", [";;F3"]), ("Close", [";;Shift+Esc"])]
    if got != want:
        fault("menu items read %r, not %r" % (got, want))

    events = Events(announces)
    # The registry tells the program of the new listener before it answers
    # the registration, and the program takes what comes in its order: once
    # it has answered a question asked after that, it knows who listens.
    text_of(label)
    # Two draws within one second give the same quote: press F2 a second
    # apart until another quote comes.
    focus("KIRVA")
    old_path = label.path
    for attempt in range(5):
        events.take()
        xdotool("key", "F2")
        if wait_for_change(frame, quote):
            break
        # The same quote drawn again is no news to the reader.
        pump(0.3)
        news = events.take()
        if news:
            fault("F2 drew the same quote again, yet the reader was told %r" % news)
    quote, label = check_new_quote(events, quote, old_path, frame, shown, "F2", announces)

    # The About box: its button and text keep their labels as names.
    opened, about = open_dialog(app, "F1", "ABOUT KIRVA")
    if opened:
        if about:
            controls = controls_of(about)
            note("About controls %r" % readable(controls))
            credits = ("KIRVA (Keeper of Inspiring Remarks, Verses and Adages) is a FREE program, written "
                       "and given away by the KIRVA team. Please send your ideas and suggestions to the "
                       "KIRVA team. Keep Coming Back, and Pass This On!")
            for want in ((pyatspi.ROLE_PUSH_BUTTON, "OK"), (pyatspi.ROLE_LABEL, credits)):
                if want not in controls:
                    fault("the About box has no %s named %r: %r" % (want[0], want[1], readable(controls)))
            # The icon is a picture without a name, not its resource's name.
            images = [name for role, name in controls if role in (pyatspi.ROLE_IMAGE, pyatspi.ROLE_ICON)]
            if images != [""]:
                fault("the About box's icon is not one unnamed picture: %r" % images)
        xdotool("key", "Escape")
    focus("KIRVA")

    # The Search dialog: its controls keep their labels as names; a found
    # quote is announced as F2's is.
    opened, dialog = open_dialog(app, "F3", "Search Word")
    if opened:
        if dialog:
            controls = sorted(controls_of(dialog, (pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_TEXT,
                                                   pyatspi.ROLE_ENTRY, pyatspi.ROLE_LABEL)))
            note("dialog controls %r" % readable(controls))
            want = sorted([(pyatspi.ROLE_PUSH_BUTTON, "Find"), (pyatspi.ROLE_TEXT, "Key Word or Phrase:"),
                           (pyatspi.ROLE_LABEL, "Key Word or Phrase:")])
            if controls != want:
                fault("the Search dialog's controls read %r, not %r" % (readable(controls), readable(want)))
        # A key word only another quote holds: each quote carries its number.
        shown_now = re.search(r" (\d+)\n", quote or "")
        word = "8" if shown_now and shown_now.group(1) == "7" else "7"
        events.take()
        xdotool("key", "Tab")
        xdotool("type", "--delay", "20", word)
        xdotool("key", "shift+Tab", "space")
        # The dialog has the focus as the quote is drawn; the quote area
        # gets it back as the dialog closes.
        quote, label = check_new_quote(events, quote, None, frame, shown, "a found search", announces)
    else:
        fault("the Search dialog did not open on F3")

    focus("KIRVA")
    xdotool("key", "shift+Escape")


def wait_for_change(frame, before):
    end = time.monotonic() + 3
    while time.monotonic() < end:
        pump(0.05)
        try:
            if text_of(find(frame, pyatspi.ROLE_LABEL)) != before:
                return True
        except Exception:
            pass
    return False


if __name__ == "__main__":
    run_test(main)
