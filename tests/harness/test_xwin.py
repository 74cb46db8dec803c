"""Reading xprop and xwininfo as they print, on the program's main window
and the root under mutter --x11 (Debian 12) and i3, and telling the program's own
window from another of the same title."""

import os
import unittest

import xwin

HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "testdata")


def read(name):
    with open(os.path.join(HERE, name)) as f:
        return f.read()


class XpropOutput(unittest.TestCase):
    def test_the_programs_window(self):
        p = xwin.parse_xprop(read("xprop-kirva-mutter-x11.txt"))
        self.assertEqual(p["WM_CLASS"], ["zidodi", "zidodi"])
        self.assertEqual(p["_NET_WM_PID"], [19091])
        self.assertEqual(p["_NET_FRAME_EXTENTS"], [0, 0, 37, 0])
        self.assertEqual(p["WM_NAME"], ["KIRVA"])
        self.assertEqual(p["WM_CLIENT_LEADER"], [0x800008])
        self.assertEqual(p["_MOTIF_WM_HINTS"], [0x3, 0x2e, 0x3e, 0x0, 0x0])
        self.assertEqual(p["_NET_WM_STATE"], ["_NET_WM_STATE_FOCUSED"])
        self.assertEqual(p["_NET_WM_ALLOWED_ACTIONS"][:2], ["_NET_WM_ACTION_MOVE", "_NET_WM_ACTION_MINIMIZE"])

    def test_the_root(self):
        p = xwin.parse_xprop(read("xprop-root-mutter-x11.txt"))
        self.assertEqual(p["_NET_ACTIVE_WINDOW"], [0x800006])
        self.assertEqual(p["_NET_SUPPORTING_WM_CHECK"], [0x400006])
        self.assertEqual(p["_NET_DESKTOP_NAMES"], ["Workspace 1", "Workspace 2", "Workspace 3", "Workspace 4"])

    def test_lines_of_each_kind(self):
        for line, want in [
            ("_NET_CLIENT_LIST_STACKING(WINDOW): window id # 0x800006, 0x80001a, 0xa00003",
             {"_NET_CLIENT_LIST_STACKING": [0x800006, 0x80001a, 0xa00003]}),
            ("_NET_FRAME_EXTENTS:  not found.", {}),
            ("_NET_WM_PID:  not found.", {}),
            ("_NET_SUPPORTING_WM_CHECK:  no such atom on any window.", {}),
            ('WM_NAME(UTF8_STRING) = "a, \\"b\\""', {"WM_NAME": ['a, "b"']}),
            ('WM_NAME(STRING) = " "', {"WM_NAME": [" "]}),
            ("WM_TRANSIENT_FOR(WINDOW): window id # 0x800006", {"WM_TRANSIENT_FOR": [0x800006]}),
            ("_NET_WM_STATE(ATOM) = _NET_WM_STATE_MODAL, _NET_WM_STATE_FOCUSED",
             {"_NET_WM_STATE": ["_NET_WM_STATE_MODAL", "_NET_WM_STATE_FOCUSED"]}),
        ]:
            with self.subTest(line=line):
                self.assertEqual(xwin.parse_xprop(line), want)


class XwininfoOutput(unittest.TestCase):
    def test_geometry(self):
        self.assertEqual(xwin.parse_xwininfo(read("xwininfo-kirva-mutter-x11.txt")), (107, 128, 346, 219))

    def test_no_window(self):
        self.assertIsNone(xwin.parse_xwininfo("xwininfo: error: No such window with id 0x1234."))

    def test_tree(self):
        # i3 names no frame extents: the frame is the window's ancestor
        # whose parent is the root.
        for name, want in [("xwininfo-tree-kirva-i3.txt", (0x50d, 0x200081)),
                           ("xwininfo-tree-frame-i3.txt", (0x50d, 0x50d)),
                           ("xwininfo-kirva-mutter-x11.txt", None)]:
            with self.subTest(name=name):
                self.assertEqual(xwin.parse_tree(read(name)), want)

    def test_framed(self):
        # _NET_FRAME_EXTENTS: left, right, top, bottom.
        place = xwin.parse_xwininfo(read("xwininfo-kirva-mutter-x11.txt"))
        for extents, want in [([0, 0, 37, 0], (107, 91, 346, 256)),
                              ([1, 2, 22, 3], (106, 106, 349, 244)),
                              ([0, 0, 0, 0], (107, 128, 346, 219))]:
            with self.subTest(extents=extents):
                self.assertEqual(xwin.framed(place, extents), want)


class OwnWindow(unittest.TestCase):
    def test_only_the_programs_window_counts(self):
        mine = xwin.parse_xprop(read("xprop-kirva-mutter-x11.txt"))
        # A window manager's frame titled like the window: another client's.
        frame = dict(mine, _NET_WM_PID=[4242], WM_CLASS=["mutter-x11-frames", "mutter-x11-frames"])
        no_pid = {k: v for k, v in mine.items() if k != "_NET_WM_PID"}
        for props, pids, wm_class, want in [
            (mine, {19091}, None, True),
            (mine, {19091}, "zidodi", True),
            (mine, {19091}, "mutter-x11-frames", False),
            (frame, {19091}, None, False),
            (mine, {1}, None, False),
            (no_pid, {19091}, None, False),
        ]:
            with self.subTest(pid=props.get("_NET_WM_PID"), wm_class=wm_class):
                self.assertEqual(xwin.is_own(props, pids, wm_class), want)


if __name__ == "__main__":
    unittest.main()
