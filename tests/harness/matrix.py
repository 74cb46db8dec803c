"""The program on one of the desktops people use, driven with real keys and
clicks (session.py starts the desktop):
 - the main road: the quote at start, F2 another, F3 and Find the quote
   found, the not-found box, About, each read back through the clipboard
   (Ctrl+C, then wl-paste or xclip), Shift+Esc ending with status 0;
 - where the Search dialog, the not-found box and the About box stand
   against the main window: from the X server's own geometry on X11 (where
   Search's and About's frames, as the user sees them, must stand centred
   on the main window's client area, as cwCenter puts them), from
   screenshots of the nested compositor's screen on Wayland (each window's
   size from the program's protocol log, its place where that much of the
   screen changed);
 - a click on the disabled main window while a dialog or box is open: the
   next keys still reach the dialog (they run the search, close the box),
   the dialog stays on top, and an X11 window manager names it its active
   window;
 - who draws each window's title bar: the compositor (the decoration the
   program was configured with, and a bar on screen above the window's own
   surface) or the program itself.
What each desktop must show is in the table below; "any" is measured and
printed but not held against the desktop, where the compositor's own rules
stand (its placement on sway and Weston). After a click, "dialog" holds the
keys, the top and (X11) the window manager's active window to the dialog.
    matrix.py DESKTOP ZIDODI
"""

import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

import find_box
import session
import waits
import wayland_log
import xwin

#  desktop           placement   title bars  keyboard after a click
EXPECTATIONS = {
    "mutter-wayland": ("centred", "own", "dialog"),
    "kwin-wayland": ("centred", "server", "dialog"),
    "sway": ("any", "server", "dialog"),
    "weston": ("any", "own", "dialog"),
    "openbox": ("centred", "wm", "dialog"),
    "mutter-x11": ("centred", "wm", "dialog"),
    "kwin-x11": ("centred", "wm", "dialog"),
    "i3": ("centred", "wm", "dialog"),
}

# On X11 the program places Search and About itself, as on Windows: the
# dialog's frame centred on the main window's client area. cwCenter halves
# both sizes, each half truncated: a pixel either way, and one more where
# the window manager frames the dialog other than its owner.
X11_CENTRED_WITHIN = 2

QUOTE = re.compile(r"^Quote number [0-9]+$")


def find_word(word, delay=30):
    """Search in the open dialog: Tab to the field, type, Shift+Tab back to
    Find and press it with Space."""
    xwin.xdotool("key", "Tab")
    xwin.xdotool("type", "--delay", str(delay), word)
    xwin.xdotool("key", "shift+Tab", "space")


def collection():
    # Quote 0 loses its first byte: a draw of 0 shows text too.
    return b"\r\nQuote number 0\r\n*" + b"".join(b"\r\nQuote number %d\r\n*" % k for k in range(1, 111))



def another_quote(copy, first):
    """F2 until the quote shown is another than the first, read back by
    copy(the text last read); returns the last read. Two draws in one clock
    second give the same quote, so each try waits for the clock's next
    second."""
    second = first
    for _ in range(3):
        now = int(time.time())
        waits.wait_until(lambda: int(time.time()) > now, 2, every=0.05)
        xwin.xdotool("key", "F2")
        second = copy(second)
        if second != first:
            break
    return second

class Matrix:
    def __init__(self, desktop, s, work):
        self.desktop, self.s, self.work = desktop, s, work
        self.want_place, self.want_bars, self.want_keys = EXPECTATIONS[desktop]
        self.wayland = s.kind == "wayland"
        self.log = os.path.join(work, "protocol.log")
        self.wire = wayland_log.Wire(self.log)
        self.failed = False
        self.app = None
        self.main_place = (0, 0, 0, 0)
        self.main_area = None
        self.opened_place = None

    # --- Saying what was seen --------------------------------------------

    def fail(self, what):
        print("FAIL [%s]: %s" % (self.desktop, what), flush=True)
        self.failed = True

    def note(self, what):
        print("[%s] %s" % (self.desktop, what), flush=True)

    def after_click(self, what):
        if self.want_keys == "any":
            self.note("after a click on the main window: " + what)
        else:
            self.fail("after a click on the main window: " + what)

    # --- The program's windows -------------------------------------------

    def read(self):
        return self.wire.read_more()

    def x_window(self, title):
        return xwin.own_window(title, {self.app.pid})

    def is_open(self, title):
        if self.wayland:
            return self.read().is_open(title)
        return self.x_window(title) is not None

    def wait_open(self, title):
        if waits.wait_until(lambda: self.is_open(title)):
            return True
        self.fail('no window "%s" appeared' % title)
        return False

    def wait_closed(self, title, seconds=15):
        return waits.wait_until(lambda: not self.is_open(title), seconds)

    # --- The clipboard -----------------------------------------------------

    def copied(self, pattern, not_text):
        """Ctrl+C until the clipboard holds text matching the pattern, other
        than the text given; returns what it last held."""
        last = [""]

        def holds():
            last[0] = self.s.clipboard()
            return re.search(pattern, last[0]) and last[0] != not_text
        for _ in range(5):
            xwin.xdotool("key", "ctrl+c")
            if waits.wait_until(holds, 2, every=0.2):
                break
        return last[0]

    # --- The screen ------------------------------------------------------------

    def shot(self, path):
        """The screen the desktop shows, cropped to its output. import grabs
        the pointer for a moment; Weston then forgets where it is until it
        moves."""
        subprocess.run(["import", "-window", "root", "-crop", "%dx%d+0+0" % self.s.output, "+repage", path],
                       stderr=subprocess.DEVNULL)
        xwin.xdotool("mousemove_relative", "--", "-1", "-1", "mousemove_relative", "1", "1")

    def same(self, a, b):
        return subprocess.run(["compare", "-metric", "AE", a, b, "null:"],
                              capture_output=True, text=True).stderr.strip() == "0"

    def settled_shot(self, path, seconds=15, every=0.3, differs_from=None, title=None):
        """A screenshot once the screen holds still: two in a row the same.
        With a window's title, first its frame on Wayland is answered (the
        compositor has shown it); with an earlier screenshot, first the
        screen differs from it (what was opened appeared)."""
        if title and self.wayland:
            def shown():
                t = self.read().window(title)
                answer = t and self.wire.last_frame_answered(t.surface)
                return answer and answer[1] is not None
            waits.wait_until(shown, seconds)
        if differs_from:
            def changed():
                self.shot(path)
                return not self.same(differs_from, path)
            waits.wait_until(changed, seconds, every)
        self.shot(path)
        again = path + ".again.png"

        def still():
            self.shot(again)
            same = self.same(path, again)
            os.replace(again, path)
            return same
        return waits.wait_until(still, seconds, every)

    def changed_share(self, before, after, crop):
        r = subprocess.run(["convert", before, after, "-crop", crop, "+repage", "-compose", "difference",
                            "-composite", "-colorspace", "gray", "-threshold", "6%", "-format", "%[fx:mean]",
                            "info:"], capture_output=True, text=True)
        try:
            return float(r.stdout)
        except ValueError:
            return None

    def place_of(self, title, before, after):
        """Where a window stands: (x, y, w, h) of its own surface (X11: its
        window; Wayland: its geometry, found on screen between two
        screenshots), or None."""
        if not self.wayland:
            w = self.x_window(title)
            return xwin.geometry(w) if w else None
        t = self.read().window(title)
        if not t or not t.geometry or t.geometry[2] <= 0:
            return None
        w, h = t.geometry[2], t.geometry[3]
        x, y, share = find_box.find_box(before, after, w, h)
        # A window that did not show leaves the screen as it was (the
        # not-found box over the Search dialog, both grey, changes a third
        # of its pixels).
        return (x, y, w, h) if share >= 0.2 else None

    # --- Where a window stands -------------------------------------------------

    @staticmethod
    def offset(place, main):
        dx, dy, dw, dh = place
        mx, my, mw, mh = main
        return (dx + dw // 2) - (mx + mw // 2), (dy + dh // 2) - (my + mh // 2)

    def client_area(self, window, place):
        """The main window's client area on X11: its X window less the menu
        bar, whose rows at the window's right edge (where no quote is drawn)
        run down to the first row of the client area's own colour, which its
        bottom row has."""
        x, y, w, h = place
        r = subprocess.run(["import", "-window", str(window), "-crop", "1x%d+%d+0" % (h, w - 3), "+repage",
                            "txt:-"], capture_output=True, text=True)
        colours = [line.split()[2] for line in r.stdout.splitlines()[1:] if len(line.split()) >= 3]
        if len(colours) != h:
            return None
        menu = colours.index(colours[-1])
        return x, y + menu, w, h - menu

    def frame_centred(self, what, title, held):
        """X11: the dialog's frame, as the user sees it, centred on the main
        window's client area within X11_CENTRED_WITHIN."""
        w = self.x_window(title)
        frame = xwin.frame_geometry(w) if w else None
        if frame is None or self.main_area is None:
            self.fail("%s: no frame or no client area of the main window to measure (%s, %s)"
                      % (what, frame, self.main_area))
            return
        off = self.offset(frame, self.main_area)
        self.note("%s: its frame %s, its middle off the main window's client area's by %d %d"
                  % (what, " ".join(map(str, frame)), off[0], off[1]))
        if held and max(abs(off[0]), abs(off[1])) > X11_CENTRED_WITHIN:
            self.fail("%s is not centred on the main window's client area: its frame's middle is off by %d %d"
                      % (what, off[0], off[1]))

    @staticmethod
    def centred(off):
        """Across within a few pixels, up or down within the title and menu
        bars (centred over the whole frame, or over the client area)."""
        return -4 <= off[0] <= 4 and -24 <= off[1] <= 40

    def placement(self, what, place, held=False):
        off = self.offset(place, self.main_place)
        text = "%d %d" % off
        if self.centred(off):
            self.note("%s stands centred over the main window (offset %s)" % (what, text))
        else:
            self.note("%s stands at %s, its middle off the main window's by %s"
                      % (what, " ".join(map(str, place)), text))
            if self.want_place != "any" and held:
                self.fail("%s is not centred over the main window: off by %s" % (what, text))

    # --- Who drew the title bar ---------------------------------------------

    def sway_nodes(self):
        """Every node of sway's window tree, in its order, floating ones
        after the tiled ones of their parent."""
        try:
            tree = json.loads(self.s.sway_tree() or "{}")
        except ValueError:
            return []
        nodes = []

        def walk(n):
            nodes.append(n)
            for c in n.get("nodes", []) + n.get("floating_nodes", []):
                walk(c)
        walk(tree)
        return nodes

    def sway_border(self, title):
        found = [n["border"] for n in self.sway_nodes()
                 if n.get("name") == title and n.get("focused") is not None and n.get("border")]
        return found[-1] if found else ""

    def sway_top(self):
        last = None
        for n in self.sway_nodes():
            for c in n.get("floating_nodes", []):
                last = c.get("name")
        return last

    def title_bar(self, title, place):
        """"server" (the compositor), "own" (the program) or "wm" (an X11
        window manager's frame), or what does not add up. On Wayland the
        compositor draws where it configured the window's decoration
        server-side; sway says which border it drew for each window, and for
        the main window, first on a bare desktop, the screen shows whether a
        bar stands above its surface."""
        if not self.wayland:
            w = self.x_window(title)
            top = xwin.frame_top(w) if w else None
            return "wm" if top is not None and top >= 10 else "no frame (top %s)" % ("?" if top is None else top)
        t = self.read().window(title)
        deco = t.decoration if t else 0
        x, y, w, h = place
        bar = "unmeasured"
        if title == "KIRVA" and y >= 12:
            above = self.changed_share(os.path.join(self.work, "before-KIRVA.png"),
                                       os.path.join(self.work, "with-KIRVA.png"), "%dx10+%d+%d" % (w, x, y - 10))
            bar = "bar" if (above or 0) >= 0.3 else "none"
        border = self.sway_border(title) if self.desktop == "sway" else ""
        if deco == 2 and (bar == "bar" or (bar == "unmeasured" and border in ("normal", "pixel", ""))):
            return "server"
        if deco in (0, 1) and (bar in ("none", "unmeasured") and border == "" or border == "csd"):
            return "own"
        return "mixed (decoration %d, bar above: %s, sway's border: %s)" % (deco, bar, border or "none")

    def check_bars(self, title, place):
        got = self.title_bar(title, place)
        self.note('title bar of "%s": %s' % (title, got))
        if self.want_bars != "any" and got != self.want_bars:
            self.fail('the title bar of "%s" is "%s", not "%s"' % (title, got, self.want_bars))

    # --- A click on the main window ---------------------------------------

    def pointer_on(self, surface):
        return self.read().pointer_surface is surface

    def click_at(self, x, y, main=False):
        """A click at (x, y), then the pointer back at rest. In from outside
        the compositor's screen: Weston, which lost track of the pointer
        during the last screenshot, sees it come in and move. On Wayland a
        click on the main window waits for the program to be told of the
        pointer over it, and of the click."""
        target = self.read().window("KIRVA").surface if self.wayland and main else None
        xwin.xdotool("mousemove", "--sync", "1279", "1023")
        xwin.xdotool("mousemove", "--sync", str(x), str(y))
        # A compositor that keeps a window's modal dialog over it (mutter)
        # tells the window of neither: the waits are short.
        if target is not None:
            waits.wait_until(lambda: self.pointer_on(target), 2)
        buttons = self.read().pointer_buttons if self.wayland else 0
        xwin.xdotool("mousemove_relative", "1", "0", "click", "1")
        if target is not None:
            waits.wait_until(lambda: self.read().pointer_buttons >= buttons + 2, 2)
        self.s.rest_pointer()

    def click_main(self, over):
        """A click on the main window's client area where the window over it
        does not stand."""
        mx, my, mw, mh = self.main_place
        dx, dy, dw, dh = over
        y = my + mh - 8
        inside = lambda x: dx <= x < dx + dw and dy <= y < dy + dh
        x = next((x for x in (mx + 8, mx + mw - 9) if not inside(x)), None)
        if x is None:
            self.note("the window over it covers the main window's lower corners: no click")
            return False
        self.click_at(x, y, main=True)
        return True

    def still_on_top(self, title, place, shot_with):
        """After the click the window on top is still the dialog (X11: the
        window manager's stacking and active window; Wayland: the screen
        where it stood shows it again)."""
        if not self.wayland:
            w = self.x_window(title)
            if not waits.wait_until(lambda: xwin.top_window() == w, 10):
                self.after_click('"%s" is not on top' % title)
                return
            if not waits.wait_until(lambda: xwin.active_window() == w, 15):
                self.after_click('the window manager\'s active window is %s, not "%s" (%s)'
                                 % (xwin.active_window(), title, w))
            return
        x, y, w, h = place
        after = os.path.join(self.work, "after-click.png")
        share = [None]

        def shown():
            self.shot(after)
            share[0] = self.changed_share(shot_with, after, "%dx%d+%d+%d" % (w, h, x, y))
            return share[0] is not None and share[0] < 0.4
        if not waits.wait_until(shown, 10, every=0.3):
            self.after_click('"%s" is hidden (%s of it changed)' % (title, share[0]))
        if self.desktop == "sway":
            self.note('after the click sway stacks "%s" on top' % self.sway_top())

    def look_at_opened(self, title, what, held=False):
        """A box just opened: where it stands (in opened_place), its title
        bar, and a click on the main window, after which it must still stand
        on top."""
        with_it = os.path.join(self.work, "with-%s.png" % title)
        self.settled_shot(with_it, differs_from=os.path.join(self.work, "before-%s.png" % title), title=title)
        self.opened_place = self.place_of(title, os.path.join(self.work, "before-%s.png" % title), with_it)
        if self.opened_place is None:
            self.fail("%s is not on the screen" % what)
            return None
        self.placement(what, self.opened_place, held)
        if not self.wayland and self.want_place == "centred":
            self.frame_centred(what, title, held)
        self.check_bars(title, self.opened_place)
        if self.click_main(self.opened_place):
            self.still_on_top(title, self.opened_place, with_it)
        return self.opened_place

    def close_with(self, key, title, cost, failure):
        """The key must close the window titled so. Where the click on the
        main window kept the key from the box, that is said, and the box is
        clicked itself before the key is pressed again."""
        xwin.xdotool("key", key)
        if self.wait_closed(title):
            return
        self.after_click(cost)
        x, y, w, h = self.opened_place or (0, 0, 0, 0)
        self.click_at(x + w // 2, y + h // 2)
        if not xwin.press_until(key, lambda: not self.is_open(title)):
            self.fail(failure)

    def wait_keys(self, title):
        """Waits until the window has the keyboard (Wayland) or is the window
        manager's active window (X11)."""
        if self.wayland:
            return waits.wait_until(lambda: self.read().has_keyboard(title), 15)
        w = self.x_window(title)
        return waits.wait_until(lambda: xwin.active_window() == w, 15)

    # === The run =========================================================

    def run(self, zidodi):
        w = self.work
        cwd = os.path.join(w, "cwd")
        # The empty desktop, once the compositor has drawn it and it holds still.
        self.settled_shot(os.path.join(w, "desktop.png"), every=1.0)
        out = open(os.path.join(w, "zidodi.out"), "wb")
        if self.wayland:
            with open(self.log, "wb") as traffic:
                self.app = self.s.run([zidodi], "zidodi", stdout=out, stderr=traffic, cwd=cwd, WAYLAND_DEBUG="1")
            if not waits.wait_until(lambda: self.read().keyboard_enters > 0):
                self.fail("the main window never got the keyboard")
        else:
            self.app = self.s.run([zidodi], "zidodi", stdout=out, stderr=subprocess.STDOUT, cwd=cwd)
            main = waits.wait_until(lambda: self.x_window("KIRVA"))
            if main:
                xwin.xdotool("windowactivate", "--sync", str(main))
            else:
                self.fail("no main window")
        main_png = os.path.join(w, "main.png")
        self.settled_shot(main_png, differs_from=os.path.join(w, "desktop.png"), title="KIRVA")
        if self.wayland:
            self.main_place = self.place_of("KIRVA", os.path.join(w, "desktop.png"), main_png)
            if self.main_place is None:
                self.fail("the main window is not on the screen")
        else:
            main = self.x_window("KIRVA")
            self.main_place = xwin.geometry(main) if main else None
            self.main_area = self.client_area(main, self.main_place) if self.main_place else None
            self.note("its client area stands at %s" % (" ".join(map(str, self.main_area or ())) or "?"))
        self.main_place = self.main_place or (0, 0, 0, 0)
        self.note("the main window stands at %s" % " ".join(map(str, self.main_place)))
        shutil.copy(os.path.join(w, "desktop.png"), os.path.join(w, "before-KIRVA.png"))
        shutil.copy(main_png, os.path.join(w, "with-KIRVA.png"))
        self.check_bars("KIRVA", self.main_place)

        self.s.set_clipboard("nothing copied yet")
        first = self.copied(QUOTE.pattern, "nothing copied yet")
        if not QUOTE.match(first):
            self.fail('Ctrl+C copied "%s", not the quote shown' % first)

        second = another_quote(lambda before: self.copied(QUOTE.pattern, before), first)
        if second == first:
            self.fail('F2 showed no other quote than "%s"' % first)

        # F3: the Search dialog, where it stands, its title bar; a click on
        # the main window, then the search typed: the keys must still reach
        # the dialog.
        # Each "before" once the screen holds still: a box that just closed
        # can still be on a busy compositor's screen, and would count as
        # what changed when the next one opened.
        self.settled_shot(os.path.join(w, "before-Search Word.png"))
        xwin.xdotool("key", "F3")
        if self.wait_open("Search Word"):
            search_place = self.look_at_opened("Search Word", "the Search dialog", held=True)
            if search_place and self.wayland and not self.read().has_keyboard("Search Word"):
                ks = self.read().keyboard_surface
                self.note("after the click the keyboard is on surface %s, not the Search dialog's"
                          % (ks.id if ks else "none"))
            find_word("number 7")
            if not self.wait_closed("Search Word"):
                self.after_click("the search typed did not reach the Search dialog")
                # The dialog takes the keys once it is clicked itself.
                x, y, sw, sh = search_place or (0, 0, 0, 0)
                self.click_at(x + sw // 2, y + sh - 10)
                xwin.xdotool("key", "ctrl+a")
                xwin.xdotool("type", "--delay", "30", "number 7")
                xwin.xdotool("key", "shift+Tab", "space")
                if not self.wait_closed("Search Word"):
                    self.fail("Find did not close the Search dialog")
            got = self.copied("^Quote number 7$", "")
            if got != "Quote number 7":
                self.fail('after Find the window shows "%s", not "Quote number 7"' % got)

        # A key word no quote has: the box over the dialog; a click on the
        # main window, then Return must still close the box (and the dialog
        # with it).
        xwin.xdotool("key", "F3")
        if self.wait_open("Search Word"):
            self.wait_keys("Search Word")
            xwin.xdotool("key", "Tab")
            xwin.xdotool("type", "--delay", "30", "zzqx")
            self.settled_shot(os.path.join(w, "before- .png"))
            xwin.xdotool("key", "shift+Tab", "space")
            if self.wait_open(" "):
                self.look_at_opened(" ", "the not-found box")
                self.close_with("Return", "Search Word", "Return did not reach the not-found box",
                                "the box and the dialog did not close")
            self.s.set_clipboard("between")
            got = self.copied("^Quote number 7$", "")
            if got != "Quote number 7":
                self.fail('after the box the window shows "%s", not "Quote number 7"' % got)

        # F1: the About box; a click on the main window, then Esc must close it.
        self.settled_shot(os.path.join(w, "before-ABOUT KIRVA.png"))
        xwin.xdotool("key", "F1")
        if self.wait_open("ABOUT KIRVA"):
            self.look_at_opened("ABOUT KIRVA", "the About box", held=True)
            self.close_with("Escape", "ABOUT KIRVA", "Esc did not reach the About box", "Esc did not close the About box")

        if not xwin.press_until("shift+Escape", lambda: self.app.poll() is not None):
            self.fail("Shift+Esc did not end the program")
        status = waits.wait_gone(self.app, 15)
        if status is None:
            status = self.s.end(self.app)
        if status != 0:
            self.fail("Shift+Esc: exit status %s, not 0" % status)
        out.close()

    def last_words(self):
        print("--- the program's last words")
        lines = []
        for path in (self.log, os.path.join(self.work, "zidodi.out")):
            try:
                with open(path, errors="replace") as f:
                    lines += [l.rstrip("\n") for l in f if not l.startswith("[")]
            except OSError:
                pass
        print("\n".join(lines[-20:]))


def main(argv):
    if len(argv) != 3 or argv[1] not in EXPECTATIONS:
        print(__doc__, file=sys.stderr)
        return 2
    desktop, zidodi = argv[1], os.path.realpath(argv[2])
    work = tempfile.mkdtemp(prefix="zidodi-desk-", dir="/tmp")
    try:
        with session.Session(work) as s:
            try:
                s.start(desktop)
                session.need("convert", "import", "identify", "compare")
                session.need(*(("wl-paste", "wl-copy") if s.kind == "wayland" else ("xclip", "xwininfo")))
            except session.Unavailable as e:
                print(e, file=sys.stderr)
                return 77 if isinstance(e, session.NotOnThisRelease) else 2
            cwd = os.path.join(work, "cwd")
            os.makedirs(cwd)
            with open(os.path.join(cwd, "zidodi.txt"), "wb") as f:
                f.write(collection())
            os.chmod(cwd, 0o755)
            os.chmod(os.path.join(cwd, "zidodi.txt"), 0o644)
            m = Matrix(desktop, s, work)
            try:
                m.run(s.program(zidodi))
            except Exception:
                m.fail("the harness broke:")
                raise
            finally:
                if m.failed:
                    m.last_words()
                    keep = os.environ.get("ZIDODI_KEEP")
                    if keep:
                        shutil.copytree(work, keep, dirs_exist_ok=True)
                        print("kept in " + keep)
            return 1 if m.failed else 0
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main(sys.argv))
