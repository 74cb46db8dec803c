"""The X server's side of a test: window properties as xprop prints them,
the window manager's own, a window's geometry, and the program's own window
among those of the same title (never a window manager's frame, which
mutter's frames client on Xwayland titles like the window it frames)."""

import re
import subprocess

import waits


def _run(argv, timeout=10):
    try:
        r = subprocess.run(argv, capture_output=True, text=True, timeout=timeout)
    except subprocess.TimeoutExpired:
        return ""
    return r.stdout if r.returncode == 0 else ""


def xdotool(*args):
    return _run(["xdotool"] + list(args), timeout=30)


def press_until(key, check):
    """Types the key until the check holds, up to five times, 2 s each: a
    busy machine may hand a key to a window not yet ready for it."""
    for _ in range(5):
        xdotool("key", key)
        if waits.wait_until(check, 2):
            return True
    return False


# --- What xprop prints --------------------------------------------------------

_PROPERTY = re.compile(r"^(?P<name>[A-Za-z0-9_]+)(?:\((?P<type>[A-Za-z0-9_]+)\))?(?::| =)\s*(?P<value>.*)$")


def parse_xprop(text):
    """xprop's lines as {NAME: [values]}: numbers and window ids as ints,
    strings unquoted, atoms as names. A property the window lacks ("not
    found", "no such atom") is left out."""
    props = {}
    for line in text.splitlines():
        m = _PROPERTY.match(line.strip())
        if not m or "not found" in m["value"] or "no such atom" in m["value"]:
            continue
        value = m["value"]
        if value.startswith("window id # "):
            value = value[len("window id # "):]
        props[m["name"]] = [_value(v) for v in _split(value)]
    return props


def _split(value):
    parts = []
    for m in re.finditer(r'"(?:[^"\\]|\\.)*"|[^,]+', value):
        v = m.group(0).strip()
        if v:
            parts.append(v)
    return parts


def _value(v):
    if len(v) >= 2 and v[0] == '"' and v[-1] == '"':
        return v[1:-1].replace('\\"', '"')
    try:
        return int(v, 0)
    except ValueError:
        return v


def props(window, *names):
    """The window's properties (the root window's for None)."""
    where = ["-root"] if window is None else ["-id", str(window)]
    return parse_xprop(_run(["xprop"] + where + list(names)))


def prop(window, name, default=None):
    v = props(window, name).get(name)
    return v if v is not None else default


def wm_running():
    """A window manager that has taken the screen names itself on the root."""
    return bool(prop(None, "_NET_SUPPORTING_WM_CHECK"))


def active_window():
    return (prop(None, "_NET_ACTIVE_WINDOW") or [0])[0]


def top_window():
    """The window the window manager stacks over the others."""
    stack = prop(None, "_NET_CLIENT_LIST_STACKING") or []
    return stack[-1] if stack else 0


def frame_top(window):
    """The height of the window manager's frame above the window."""
    place, frame = geometry(window), frame_geometry(window)
    return place[1] - frame[1] if place and frame else None


# --- Geometry -------------------------------------------------------------------

def parse_xwininfo(text):
    """(x, y, width, height) on the screen, from xwininfo's lines."""
    want = {"Absolute upper-left X": 0, "Absolute upper-left Y": 1, "Width": 2, "Height": 3}
    got = [None] * 4
    for line in text.splitlines():
        key, _, value = line.strip().partition(":")
        if key in want:
            try:
                got[want[key]] = int(value)
            except ValueError:
                pass
    return tuple(got) if None not in got else None


def geometry(window):
    return parse_xwininfo(_run(["xwininfo", "-id", str(window)]))


def parse_tree(text):
    """(root, parent) window ids from the lines of xwininfo -tree, or None."""
    got = {}
    for line in text.splitlines():
        m = re.match(r"^\s*(Root|Parent) window id: (0x[0-9a-fA-F]+)", line)
        if m:
            got[m.group(1)] = int(m.group(2), 16)
    return (got["Root"], got["Parent"]) if len(got) == 2 else None


def framed(place, extents):
    """A window's (x, y, width, height) grown by its frame's widths, as
    _NET_FRAME_EXTENTS gives them: left, right, top, bottom."""
    x, y, w, h = place
    left, right, top, bottom = extents
    return x - left, y - top, w + left + right, h + top + bottom


def frame_geometry(window):
    """Where the window stands with the window manager's frame as the user
    sees it: its own place grown by _NET_FRAME_EXTENTS, or where the window
    manager names none (i3), the place of its frame window, its ancestor
    that is a child of the root. None once the window is gone."""
    place = geometry(window)
    ext = prop(window, "_NET_FRAME_EXTENTS")
    if place is None or (ext and len(ext) == 4):
        return place and framed(place, ext)
    top = window
    for _ in range(10):
        tree = parse_tree(_run(["xwininfo", "-tree", "-id", str(top)]))
        if tree is None:
            return None
        root, parent = tree
        if parent == root:
            return geometry(top)
        top = parent
    return None


# --- The program's own window -------------------------------------------------

def is_own(window_props, pids, wm_class=None):
    """Whether the window is one the program made: its _NET_WM_PID is one
    of the program's processes, and (if given) its WM_CLASS is the
    program's. A frame a window manager draws is its own client's."""
    pid = window_props.get("_NET_WM_PID")
    if not pid or pid[0] not in pids:
        return False
    return wm_class is None or window_props.get("WM_CLASS", [None])[-1] == wm_class


def own_windows(title, pids):
    """The visible windows titled so that the program made, newest last."""
    pattern = "^%s$" % re.sub(r"([.\[\](){}*+?|^$\\])", r"\\\1", title)
    ids = [int(w) for w in xdotool("search", "--onlyvisible", "--name", pattern).split()]
    return [w for w in ids if is_own(props(w, "_NET_WM_PID", "WM_CLASS"), pids)]


def own_window(title, pids):
    w = own_windows(title, pids)
    return w[-1] if w else None


def wait_own_window(title, pids, seconds=waits.DEADLINE):
    return waits.wait_until(lambda: own_window(title, pids), seconds)


def wait_no_own_window(title, pids, seconds=waits.DEADLINE):
    return waits.wait_until(lambda: own_window(title, pids) is None, seconds)


def main(argv):
    """For a shell script, on the X server in DISPLAY:
        xwin.py wait-wm SECONDS       waits until a window manager has taken the screen
        xwin.py get WINDOW NAME       the property's values, space-separated (ids in
                                      decimal, as xdotool prints them); WINDOW may be root
        xwin.py active | top          the window manager's active window, its top one
        xwin.py geometry WINDOW       X Y WIDTH HEIGHT on the screen
    Each exits 1 where there is nothing to print."""
    import sys
    what = argv[1] if len(argv) > 1 else ""
    if what == "wait-wm" and len(argv) == 3:
        return 0 if waits.wait_until(wm_running, float(argv[2])) else 1
    if what == "get" and len(argv) == 4:
        v = prop(None if argv[2] == "root" else argv[2], argv[3])
        if v is None:
            return 1
        print(" ".join(str(x) for x in v))
        return 0
    if what in ("active", "top") and len(argv) == 2:
        w = active_window() if what == "active" else top_window()
        print(w)
        return 0 if w else 1
    if what == "geometry" and len(argv) == 3:
        g = geometry(argv[2])
        if not g:
            return 1
        print(*g)
        return 0
    print(main.__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    import sys
    sys.exit(main(sys.argv))
