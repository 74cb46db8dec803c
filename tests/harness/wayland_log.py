"""The program's Wayland protocol log (WAYLAND_DEBUG=1), read once for every test.

libwayland writes one line per message. Debian 12 (1.21) names an object
`wl_surface@13`; Debian 13 (1.23) names it `wl_surface#13` and puts the
event queue's name before the message where it has one; Debian testing
(1.26) writes the time as the clock's:

    [ 691132.563]  -> xdg_surface@13.get_toplevel(new id xdg_toplevel@14)
    [1234567.890] {Default Queue}  -> xdg_surface#13.get_toplevel(new id xdg_toplevel#14)
    [1234567.901] {Default Queue} wl_keyboard#21.enter(27, wl_surface#13, array[0])
    [22:59:55.285608] {Default Queue} wl_registry#2.global(1, "wl_compositor", 6)

Object ids are used again once an object is gone, so every reference is
bound to the object made last under that name before it: a Wire hands out
one Obj per object made, and what each message touched.

Used by the tests as a module (Wire, Toplevel) and, for the compositor wire
test written in C++, as a coprocess (`wayland_log.py serve LOG`, below).
"""

import re
import sys
from dataclasses import dataclass

_LINE = re.compile(
    r"^\[\s*(?P<time>\d+(?::\d+)*\.\d+)\]\s+"
    r"(?:\{(?P<queue>[^}]*)\}\s+)?"
    r"(?P<discarded>discarded\s+)?"
    r"(?P<request>->\s+)?"
    r"(?P<interface>[A-Za-z_]\w*)[@#](?P<id>\d+)\.(?P<name>\w+)"
    r"\((?P<args>.*)\)\s*$")
_OBJECT = re.compile(r"^(?P<new>new id )?(?P<interface>[A-Za-z_]\w*|\[unknown\])[@#](?P<id>\d+|nil)$")


@dataclass(frozen=True)
class Ref:
    """An argument naming an object: `new` for one the message makes."""
    interface: str
    id: int
    new: bool = False


@dataclass
class Message:
    line: int           # the line's index in the log, from 0
    request: bool       # from the program to the compositor ("->")
    interface: str
    id: int
    name: str
    args: list          # str, int, float, Ref, None (nil) or the raw text
    queue: str = ""
    discarded: bool = False


def split_args(text):
    """The arguments of a message as written: strings stay whole, even with
    a comma in them, since libwayland writes them unescaped."""
    args, i, n = [], 0, len(text)
    while i < n:
        if text[i] == '"':
            # A string ends at the quote that a separator or the end follows.
            j = i + 1
            while True:
                j = text.find('"', j)
                if j < 0:
                    j = n
                    break
                if j + 1 == n or text.startswith(", ", j + 1):
                    break
                j += 1
            args.append(text[i:j + 1])
            i = j + 1
        else:
            j = text.find(", ", i)
            if j < 0:
                j = n
            args.append(text[i:j])
            i = j
        if text.startswith(", ", i):
            i += 2
    return args


def parse_arg(text):
    if text == "nil":
        return None
    if len(text) >= 2 and text[0] == '"' and text[-1] == '"':
        return text[1:-1]
    m = _OBJECT.match(text)
    if m:
        if m["id"] == "nil":
            return None
        return Ref(m["interface"], int(m["id"]), bool(m["new"]))
    try:
        return int(text)
    except ValueError:
        pass
    try:
        return float(text)
    except ValueError:
        return text


def parse_line(line, index=0):
    """One line of the log as a Message, or None for anything else (what
    the program itself wrote to stderr)."""
    m = _LINE.match(line.rstrip("\n"))
    if not m:
        return None
    args = [parse_arg(a) for a in split_args(m["args"])] if m["args"] else []
    return Message(index, bool(m["request"]), m["interface"], int(m["id"]), m["name"], args,
                   m["queue"] or "", bool(m["discarded"]))


class Obj:
    """One object made over the wire, and the messages sent to or from it."""

    def __init__(self, interface, id, made):
        self.interface, self.id, self.made = interface, id, made
        self.messages = []   # messages whose target it is
        self.children = []   # (message, Obj) for objects made by a request or event on it

    def __repr__(self):
        return "%s#%d@%d" % (self.interface, self.id, self.made)

    def sent(self, name, request=True):
        return [m for m in self.messages if m.name == name and m.request == request]

    def first(self, name, request=True):
        s = self.sent(name, request)
        return s[0] if s else None


@dataclass
class Toplevel:
    """A window the program made, as the compositor was told of it."""
    toplevel: Obj
    surface: Obj
    xdg_surface: Obj
    title: str = ""
    parent: "Toplevel" = None
    open: bool = True
    decoration: int = 0       # 0 not asked, 1 the program's own, 2 the compositor's
    geometry: tuple = None    # set_window_geometry: x, y, width, height
    made: int = 0

    @property
    def parent_title(self):
        return self.parent.title if self.parent else "-"


class Wire:
    """What a protocol log says, read as far as it goes; read_more() takes
    what has been written since, a line being read once it is whole."""

    def __init__(self, path=None, lines=None):
        self.path, self._offset, self._pending = path, 0, ""
        self.lines = 0
        self.messages = []
        self.objects = {}        # (interface, id) -> the Obj living under it now
        self.toplevels = []      # in the order made
        self._by_toplevel, self._by_xdg_surface = {}, {}
        self.globals = []        # (name, interface, version) the compositor announced
        self.keyboard_enters = 0
        self.keyboard_surface = None
        self.pointer_surface = None  # the surface under the pointer
        self.pointer_buttons = 0     # presses and releases the program was told of
        self.destroyed = {}      # Obj -> the Message that destroyed it
        self.callback_done = {}  # wl_callback Obj -> its done event
        self.frames = {}         # wl_surface Obj -> [(request, wl_callback Obj)]
        if lines is not None:
            self.feed(lines)
        if path is not None:
            self.read_more()

    def read_more(self):
        try:
            with open(self.path, "rb") as f:
                f.seek(self._offset)
                data = f.read()
        except FileNotFoundError:
            return self
        self._offset += len(data)
        text = self._pending + data.decode("utf-8", "replace")
        whole, _, self._pending = text.rpartition("\n")
        if whole or text.endswith("\n"):
            self.feed(whole.split("\n") if whole else [""])
        return self

    def feed(self, lines):
        for line in lines:
            m = parse_line(line, self.lines)
            self.lines += 1
            if m:
                self._take(m)
        return self

    def obj(self, interface, id):
        """The object living under that name now, made anew where the log
        never showed it made (wl_display, or a log cut short)."""
        key = (interface, id)
        if key not in self.objects:
            self.objects[key] = Obj(interface, id, -1)
        return self.objects[key]

    def _take(self, m):
        self.messages.append(m)
        target = self.obj(m.interface, m.id)
        target.messages.append(m)
        bound = []
        for i, a in enumerate(m.args):
            if isinstance(a, Ref):
                if a.new:
                    interface = a.interface
                    if interface == "[unknown]" and m.name == "bind" and len(m.args) > 1:
                        interface = m.args[1]
                    o = Obj(interface, a.id, m.line)
                    self.objects[(interface, a.id)] = o
                    target.children.append((m, o))
                else:
                    o = self.obj(a.interface, a.id)
                bound.append(o)
            else:
                bound.append(a)
        m.objects = bound
        m.target = target
        self._understand(m, target, bound)

    def _understand(self, m, target, a):
        i, name = m.interface, m.name
        if name == "destroy" and m.request:
            self.destroyed[target] = m
        if i == "wl_registry" and name == "global" and len(a) >= 3:
            self.globals.append((a[0], a[1], a[2]))
        elif i == "wl_keyboard" and name == "enter" and not m.request:
            self.keyboard_enters += 1
            self.keyboard_surface = a[1] if len(a) > 1 else None
        elif i == "wl_keyboard" and name == "leave" and not m.request:
            self.keyboard_surface = None
        elif i == "wl_pointer" and name == "enter" and not m.request:
            self.pointer_surface = a[1] if len(a) > 1 else None
        elif i == "wl_pointer" and name == "leave" and not m.request:
            self.pointer_surface = None
        elif i == "wl_pointer" and name == "button" and not m.request:
            self.pointer_buttons += 1
        elif i == "wl_callback" and name == "done" and not m.request:
            self.callback_done.setdefault(target, m)
        elif i == "wl_surface" and name == "frame" and m.request and a:
            self.frames.setdefault(target, []).append((m, a[0]))
        elif i == "xdg_wm_base" and name == "get_xdg_surface" and len(a) >= 2:
            self._by_xdg_surface[a[0]] = a[1]
        elif i == "xdg_surface" and name == "get_toplevel" and a:
            t = Toplevel(a[0], self._by_xdg_surface.get(target), target, made=m.line)
            self.toplevels.append(t)
            self._by_toplevel[a[0]] = t
            target.toplevel = t
        elif i == "xdg_surface" and name == "set_window_geometry" and len(a) == 4:
            t = getattr(target, "toplevel", None)
            if t:
                t.geometry = tuple(a)
        elif i == "xdg_toplevel" and target in self._by_toplevel:
            t = self._by_toplevel[target]
            if name == "set_title" and a:
                t.title = a[0]
            elif name == "set_parent":
                t.parent = self._by_toplevel.get(a[0]) if a and a[0] is not None else None
            elif name == "destroy":
                t.open = False
        elif i == "zxdg_decoration_manager_v1" and name == "get_toplevel_decoration" and len(a) >= 2:
            a[0].decorates = self._by_toplevel.get(a[1])
        elif i == "zxdg_toplevel_decoration_v1" and name == "configure" and not m.request and a:
            t = getattr(target, "decorates", None)
            if t:
                t.decoration = 2 if a[0] == 2 else 1

    # --- What the tests ask -------------------------------------------------

    def offered(self, interface):
        return any(g[1] == interface for g in self.globals)

    def titled(self, title):
        """The toplevels of that title, in the order made."""
        return [t for t in self.toplevels if t.title == title]

    def window(self, title):
        """The newest toplevel of that title, or None."""
        t = self.titled(title)
        return t[-1] if t else None

    def is_open(self, title):
        return any(t.open for t in self.titled(title))

    def closed_count(self):
        return sum(1 for t in self.toplevels if not t.open)

    def has_keyboard(self, title):
        t = self.window(title)
        return t is not None and self.keyboard_surface is not None and self.keyboard_surface is t.surface

    def made_by(self, target, request, interface):
        """Objects of that interface made by the request on target."""
        return [o for m, o in target.children if m.name == request and o.interface == interface]

    def _made_for(self, manager_interface, request, new_interface, subject):
        """Objects made by that request of any manager, for the subject."""
        found = []
        for m in self.messages:
            if m.interface == manager_interface and m.name == request and m.request and \
                    len(m.objects) >= 2 and m.objects[1] is subject and m.objects[0].interface == new_interface:
                found.append(m.objects[0])
        return found

    def told(self, surface, toplevel):
        """What the compositor was told of one window (its wl_surface and
        xdg_toplevel objects): its first frame, whether it was marked modal
        (gtk_shell1 or xdg_wm_dialog_v1) and when, the least and most size it
        was held to before that frame, and the decoration mode the compositor
        answered. Qt 6.11 gives a window shown again a new
        xdg_toplevel on the wl_surface it had: its first frame is the first
        after that toplevel was made."""
        frame = next((m for m in surface.sent("attach")
                      if m.objects and m.objects[0] is not None and m.line > toplevel.made), None)
        told = {"first_frame": frame is not None, "gtk_modal": False, "dialog_modal": False,
                "modal_before_first_frame": False, "decoration": None}
        modal = None
        # A second request for one window is a protocol error that ends the
        # connection: each must be asked for once at the most.
        gtk = self._made_for("gtk_shell1", "get_gtk_surface", "gtk_surface1", surface)
        dialogs = self._made_for("xdg_wm_dialog_v1", "get_xdg_dialog", "xdg_dialog_v1", toplevel)
        told["gtk_surfaces"], told["xdg_dialogs"] = len(gtk), len(dialogs)
        for g in gtk:
            m = g.first("set_modal")
            if m:
                told["gtk_modal"], modal = True, m
                break
        for d in dialogs:
            m = d.first("set_modal")
            if m:
                told["dialog_modal"], modal = True, m
                break
        told["modal_before_first_frame"] = bool(modal and frame and modal.line < frame.line)
        # The sizes it was held to when first shown (0 by 0: no limit).
        for limit in ("min", "max"):
            asked = [m for m in toplevel.sent("set_%s_size" % limit) if frame is None or m.line < frame.line]
            size = asked[-1].args if asked and len(asked[-1].args) == 2 else (0, 0)
            told[limit + "_width"], told[limit + "_height"] = size
        for d in self._made_for("zxdg_decoration_manager_v1", "get_toplevel_decoration",
                                "zxdg_toplevel_decoration_v1", toplevel):
            c = d.first("configure", request=False)
            if c:
                told["decoration"] = c.args[0]
                break
        return told

    def last_frame_answered(self, surface, before=None):
        """Whether the compositor answered the last frame the surface asked
        for (before the line given), and by when: (asked, done) messages,
        or None where it asked for none."""
        frames = [f for f in self.frames.get(surface, []) if before is None or f[0].line < before]
        if not frames:
            return None
        asked, callback = frames[-1]
        done = self.callback_done.get(callback)
        if done is not None and before is not None and done.line >= before:
            done = None
        return asked, done

    def minimized(self, toplevel):
        return toplevel.first("set_minimized") is not None

    def destroyed_windows(self, since=0):
        """Every window's surface destroyed at or after the message index
        given, that asked for a frame: (surface, destroy, asked, done)."""
        found = []
        for m in self.messages[since:]:
            if m.interface != "wl_surface" or m.name != "destroy" or not m.request:
                continue
            surface = m.target
            if surface not in self._xdg_surfaces():
                continue
            answer = self.last_frame_answered(surface, before=m.line)
            if answer:
                found.append((surface, m, answer[0], answer[1]))
        return found

    def _xdg_surfaces(self):
        return set(self._by_xdg_surface.values())


# --- The coprocess ---------------------------------------------------------
# One question a line on stdin, one answer a line on stdout:
#   offered INTERFACE              1 or 0
#   told SURFACE TOPLEVEL          first_frame=B gtk_modal=B dialog_modal=B gtk_surfaces=N xdg_dialogs=N
#                                  modal_before_first_frame=B min_width=N min_height=N
#                                  max_width=N max_height=N decoration=N (-1: none)
#   answered SURFACE               1 if the surface's last frame was answered or it
#                                  asked for none, else 0
#   minimized TOPLEVEL             1 or 0
#   mark                           the number of messages so far
#   late MARK                      "OWED LATE": windows destroyed since MARK that had
#                                  asked for a frame, and how many of them before its
#                                  answer came; each of those is told on stderr
# SURFACE and TOPLEVEL are wire ids of objects alive now.

def answer(wire, words):
    wire.read_more()
    what = words[0]
    if what == "offered":
        return "1" if wire.offered(words[1]) else "0"
    if what == "told":
        t = wire.told(wire.obj("wl_surface", int(words[1])), wire.obj("xdg_toplevel", int(words[2])))
        d = t.pop("decoration")
        return " ".join("%s=%d" % (k, v) for k, v in t.items()) + " decoration=%d" % (-1 if d is None else d)
    if what == "answered":
        a = wire.last_frame_answered(wire.obj("wl_surface", int(words[1])))
        return "1" if a is None or a[1] is not None else "0"
    if what == "minimized":
        return "1" if wire.minimized(wire.obj("xdg_toplevel", int(words[1]))) else "0"
    if what == "mark":
        return str(len(wire.messages))
    if what == "late":
        found = wire.destroyed_windows(int(words[1]))
        late = [f for f in found if f[3] is None]
        for surface, destroy, asked, _ in late:
            print("%r was destroyed on line %d before the answer to its last frame (asked on line %d)"
                  % (surface, destroy.line + 1, asked.line + 1), file=sys.stderr)
        return "%d %d" % (len(found), len(late))
    return "?"


def serve(path, questions=sys.stdin, answers=sys.stdout):
    wire = Wire(path)
    for line in questions:
        words = line.split()
        if words:
            print(answer(wire, words), file=answers, flush=True)


def main(argv):
    """For a shell script: `windows LOG` the same with ids, open, decoration
    and size; `toplevels LOG` prints each window the program
    made, in order, as TITLE|PARENT'S TITLE ("-" for none); `count LOG
    keyboard-enters|closed|titled TITLE` prints how many times the keyboard
    came to the program, how many windows it closed, how many it titled so."""
    if len(argv) == 3 and argv[1] == "serve":
        serve(argv[2])
        return 0
    if len(argv) == 3 and argv[1] == "toplevels":
        for t in Wire(argv[2]).toplevels:
            print("%s|%s" % (t.title, t.parent_title))
        return 0
    if len(argv) == 3 and argv[1] == "windows":
        # TITLE|TOPLEVEL SURFACE OPEN(1/0) DECORATION WIDTH HEIGHT, and last
        # the surface that holds the keyboard (0: none) on a line of its own.
        w = Wire(argv[2])
        for t in w.toplevels:
            g = t.geometry or (0, 0, 0, 0)
            print("%s|%d %d %d %d %d %d" % (t.title, t.toplevel.id, t.surface.id if t.surface else 0,
                                            t.open, t.decoration, g[2], g[3]))
        print("keyboard %d" % (w.keyboard_surface.id if w.keyboard_surface else 0))
        return 0
    if len(argv) >= 4 and argv[1] == "count":
        w = Wire(argv[2])
        counts = {"keyboard-enters": lambda: w.keyboard_enters, "closed": w.closed_count,
                  "titled": lambda: len(w.titled(argv[4])) if len(argv) == 5 else None}
        n = counts.get(argv[3], lambda: None)()
        if n is not None:
            print(n)
            return 0
    print(main.__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
