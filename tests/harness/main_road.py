"""The program's main road on Wayland, with Qt's wayland platform on a private
Weston and real keys: xdotool types into the window Weston's X11 backend
shows on a private X server, and Weston's own seat hands them to the program
(a headless Weston takes no input at all). Ctrl+C puts the quote shown on the
Wayland clipboard, read back by wl-paste, which also tells what the window
shows: F2 shows another quote, F3 and Find the quote found, a search that
finds nothing the box over the dialog. The client's protocol log
(WAYLAND_DEBUG=1) shows each dialog and box made a transient child of its
owner. Shift+Esc ends the program with status 0. Then, with no collection,
the start-up box shows on Wayland and the program ends with 0 once it is
dismissed.
    main_road.py ZIDODI
"""

import os
import shutil
import sys
import tempfile

import matrix
import session
import waits
import wayland_log
import xwin


class Road:
    def __init__(self, s, work):
        self.s, self.work = s, work
        self.failed = False
        self.wire = None

    def fail(self, what):
        print("FAIL: " + what, flush=True)
        self.failed = True

    def start(self, cwd, log, **env):
        self.wire = wayland_log.Wire(log)
        with open(log, "wb") as traffic:
            return self.s.run([self.zidodi], "zidodi", cwd=cwd, stderr=traffic,
                              stdout=open(os.path.join(self.work, os.path.basename(log) + ".out"), "wb"),
                              WAYLAND_DEBUG="1", **env)

    def read(self):
        return self.wire.read_more()

    def focused(self):
        """How often the keyboard came to a surface of the program."""
        return self.read().keyboard_enters

    def wait_focus_after(self, n):
        return waits.wait_until(lambda: self.focused() > n, 15)

    def closed(self):
        return self.read().closed_count()

    def made(self, title, parent):
        return sum(1 for t in self.read().toplevels if t.title == title and t.parent_title == parent)

    def wait_titled(self, title, n):
        """A window whose title the program set, the n-th of that title."""
        if waits.wait_until(lambda: len(self.read().titled(title)) >= n, 15):
            return True
        self.fail('no window "%s" appeared (number %d)' % (title, n))
        return False

    def copy(self, before):
        """What Ctrl+C put on the clipboard, waiting for it to differ from
        the text given; wl-paste takes the keyboard for a moment, so this
        also waits for it to come back to the program."""
        n = self.focused()
        xwin.xdotool("key", "ctrl+c")
        last = [""]

        def other():
            last[0] = self.s.clipboard()
            return last[0] != before
        waits.wait_until(other, 5)
        if not self.wait_focus_after(n):
            print("the keyboard did not come back after wl-paste", file=sys.stderr)
        return last[0]

    def expect_shown(self, text, when):
        """The window shows text (Ctrl+C and wl-paste say so), or the check
        fails: Ctrl+C up to five times."""
        last = [""]

        def holds():
            last[0] = self.s.clipboard()
            return last[0] == text
        for _ in range(5):
            xwin.xdotool("key", "ctrl+c")
            if waits.wait_until(holds, 2):
                return
        self.fail('%s the window shows "%s", not "%s"' % (when, last[0], text))

    def end_with_status_0(self, app, what):
        if not xwin.press_until(what[0], lambda: app.poll() is not None):
            self.fail(what[1])
        status = waits.wait_gone(app, 15)
        if status is None:
            status = self.s.end(app)
        if status != 0:
            self.fail("%s: exit status %s, not 0" % (what[2], status))

    def toplevels(self, heading):
        print(heading)
        for t in self.read().toplevels:
            print("  %s|%s" % (t.title, t.parent_title))

    def run(self, zidodi):
        self.zidodi = zidodi
        w = self.work
        cwd, empty = os.path.join(w, "cwd"), os.path.join(w, "empty")
        os.makedirs(cwd)
        os.makedirs(empty)
        with open(os.path.join(cwd, "zidodi.txt"), "wb") as f:
            f.write(matrix.collection())
        log = os.path.join(w, "protocol.log")
        app = self.start(cwd, log)
        if not self.wait_focus_after(0):
            self.fail("the main window never got the keyboard")
        self.s.set_clipboard("nothing copied yet")
        first = self.copy("nothing copied yet")
        if not matrix.QUOTE.match(first):
            self.fail('Ctrl+C copied "%s", not the quote shown' % first)

        second = matrix.another_quote(self.copy, first)
        if second == first:
            self.fail('F2 showed no other quote than "%s"' % first)
        if not matrix.QUOTE.match(second):
            self.fail('after F2 the copy is "%s"' % second)

        # F3, a key word, Find: the quote found. The keyboard must have
        # reached the dialog first (each wl-paste took and gave it back, so
        # count from now): a Tab typed before that goes to the disabled main
        # window, and the Space of the key word then presses Find on an
        # empty field.
        n = self.focused()
        xwin.xdotool("key", "F3")
        if self.wait_titled("Search Word", 1):
            if not self.wait_focus_after(n):
                self.fail("the Search dialog never got the keyboard")
            closed = self.closed()
            matrix.find_word("number 7", 20)
            if not waits.wait_until(lambda: self.closed() > closed, 15):
                self.fail("Find did not close the dialog")
            self.expect_shown("Quote number 7", "after Find")

        # A key word no quote has: the box over the dialog, and the quote stays.
        n = self.focused()
        xwin.xdotool("key", "F3")
        if self.wait_titled("Search Word", 2):
            self.wait_focus_after(n)
            n = self.focused()
            matrix.find_word("zzqx", 20)
            if not self.wait_focus_after(n):
                self.fail("the not-found box never got the keyboard")
            if not waits.wait_until(lambda: self.read().titled(" "), 15):
                self.fail("no box appeared")
            closed = self.closed()
            if not xwin.press_until("Return", lambda: self.closed() > closed + 1):
                self.fail("the box and the dialog did not close")
            self.s.set_clipboard("between")
            self.expect_shown("Quote number 7", "after the box")

        # F1: the About box, shut by Esc.
        n = self.focused()
        xwin.xdotool("key", "F1")
        if self.wait_titled("ABOUT KIRVA", 1):
            self.wait_focus_after(n)
            closed = self.closed()
            if not xwin.press_until("Escape", lambda: self.closed() > closed):
                self.fail("Esc did not close the About box")

        self.end_with_status_0(app, ("shift+Escape", "Shift+Esc did not end the program", "Shift+Esc"))

        # Every dialog and box stood over its owner.
        for title, parent in [("Search Word", "KIRVA"), (" ", "Search Word"), ("ABOUT KIRVA", "KIRVA")]:
            if self.made(title, parent) < 1:
                self.fail('no toplevel "%s" with the parent "%s"' % (title, parent))
        if self.made("Search Word", "KIRVA") != 2:
            self.fail("not both Search dialogs stood over the main window")
        self.toplevels("toplevels the program made (title|parent):")

        # No collection: the box of the failed open, dismissed with Return.
        start_up = os.path.join(w, "start-up.log")
        app = self.start(empty, start_up, XDG_DATA_HOME=empty, XDG_DATA_DIRS=empty, PATH="/usr/bin:/bin")
        if waits.wait_until(lambda: self.read().titled("FILE ERROR"), 15) and self.wait_focus_after(0):
            self.end_with_status_0(app, ("Return", "Return did not dismiss the FILE ERROR box",
                                         "after the FILE ERROR box"))
        else:
            self.fail("no FILE ERROR box on Wayland")
            self.s.end(app)
        self.toplevels("at start-up without a collection (title|parent):")
        if self.failed:
            self.last_words(log)

    def last_words(self, log):
        print("--- the program's last words")
        with open(log, errors="replace") as f:
            print("".join([l for l in f if not l.startswith("[")][-40:]), end="")


def main(argv):
    if len(argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    zidodi = os.path.realpath(argv[1])
    work = tempfile.mkdtemp(prefix="zidodi-wayland-", dir="/tmp")
    try:
        with session.Session(work) as s:
            try:
                session.need("wl-paste", "wl-copy", "xdotool")
                s.start_weston_on_x()
            except session.Unavailable as e:
                print(e, file=sys.stderr)
                return 2
            road = Road(s, work)
            road.run(zidodi)
            return 1 if road.failed else 0
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main(sys.argv))
