"""The protocol-log reader on real lines of each libwayland format: 1.21
(Debian 12, `wl_surface@13`), 1.23 (Debian 13, `wl_surface#13` and the
queue's name) and 1.26 (Debian testing, the time of day). The logs in
testdata/ are the program's own on mutter, taken by the compositor wire
test on each release."""

import io
import os
import tempfile
import unittest

import wayland_log as wl

HERE = os.path.dirname(os.path.abspath(__file__))
LOG_121 = os.path.join(HERE, "testdata", "mutter-libwayland-1.21.log")
LOG_123 = os.path.join(HERE, "testdata", "mutter-libwayland-1.23.log")


class OneLine(unittest.TestCase):
    CASES = [
        # line, request, interface, id, name, args
        ('[ 697928.753]  -> xdg_toplevel@27.set_title("KIRVA")',
         True, "xdg_toplevel", 27, "set_title", ["KIRVA"]),
        ('[ 795486.948] {Default Queue}  -> xdg_toplevel#35.set_title("KIRVA")',
         True, "xdg_toplevel", 35, "set_title", ["KIRVA"]),
        ('[ 698207.790] wl_keyboard@9.enter(5, wl_surface@42, array[0])',
         False, "wl_keyboard", 9, "enter", [5, wl.Ref("wl_surface", 42), "array[0]"]),
        ('[ 795521.907] {Default Queue} wl_keyboard#24.enter(1, wl_surface#32, array[0])',
         False, "wl_keyboard", 24, "enter", [1, wl.Ref("wl_surface", 32), "array[0]"]),
        ('[ 805501.962] {Default Queue} wl_keyboard#24.leave(2, nil)',
         False, "wl_keyboard", 24, "leave", [2, None]),
        # A frame asked for from the thread that takes the answers: no queue name.
        ('[ 795499.759]  -> wl_surface#32.frame(new id wl_callback#39)',
         True, "wl_surface", 32, "frame", [wl.Ref("wl_callback", 39, True)]),
        ('[ 795486.929] {Default Queue}  -> xdg_wm_base#3.get_xdg_surface(new id xdg_surface#34, wl_surface#32)',
         True, "xdg_wm_base", 3, "get_xdg_surface", [wl.Ref("xdg_surface", 34, True), wl.Ref("wl_surface", 32)]),
        ('[ 795498.918] {Default Queue}  -> xdg_surface#34.set_window_geometry(0, 0, 346, 248)',
         True, "xdg_surface", 34, "set_window_geometry", [0, 0, 346, 248]),
        ('[ 774854.067] {Display Queue} wl_display#1.delete_id(3)',
         False, "wl_display", 1, "delete_id", [3]),
        # 1.26: the time of day.
        ('[22:59:55.285660] {Default Queue}  -> wl_registry#2.bind(11, "wl_seat", 10, new id [unknown]#9)',
         True, "wl_registry", 2, "bind", [11, "wl_seat", 10, wl.Ref("[unknown]", 9, True)]),
        ('[23:01:16.501053] {Display Queue} wl_display#1.delete_id(38)',
         False, "wl_display", 1, "delete_id", [38]),
        ('[ 696854.123]  -> wl_registry@2.bind(1, "wl_compositor", 4, new id [unknown]@4)',
         True, "wl_registry", 2, "bind", [1, "wl_compositor", 4, wl.Ref("[unknown]", 4, True)]),
        ('[ 795474.915] {Default Queue} wl_registry#2.global(27, "xdg_wm_dialog_v1", 1)',
         False, "wl_registry", 2, "global", [27, "xdg_wm_dialog_v1", 1]),
        ('[ 698735.346]  -> gtk_surface1@26.set_modal()', True, "gtk_surface1", 26, "set_modal", []),
        # libwayland writes strings as they are: a comma or a bracket stays in the title.
        ('[   1.000] {Default Queue}  -> xdg_toplevel#5.set_title("a, b (c)")',
         True, "xdg_toplevel", 5, "set_title", ["a, b (c)"]),
        ('[   1.000]  -> xdg_toplevel@5.set_parent(nil)', True, "xdg_toplevel", 5, "set_parent", [None]),
    ]

    def test_each_format(self):
        for line, request, interface, id, name, args in self.CASES:
            with self.subTest(line=line):
                m = wl.parse_line(line)
                self.assertIsNotNone(m)
                self.assertEqual((m.request, m.interface, m.id, m.name, m.args), (request, interface, id, name, args))

    def test_what_is_not_a_message(self):
        for line in ["xdg_wm_dialog_v1#52: error 0: xdg_toplevel already already used to a xdg_dialog_v1",
                     "The Wayland connection experienced a fatal error: Protocol error",
                     "[ 784871.243] discarded [unknown]#44.[event 0](0 fd, 8 byte)",
                     "[22:59:55.285647] discarded [unknown]#44.[event 0](0 fd, 8 byte)",
                     "qt.qpa.wayland: Creating a fake screen in order for Qt not to crash", ""]:
            with self.subTest(line=line):
                self.assertIsNone(wl.parse_line(line))

    def test_queue_name(self):
        self.assertEqual(wl.parse_line('[ 1.0] {Default Queue}  -> wl_surface#3.commit()').queue, "Default Queue")
        self.assertEqual(wl.parse_line('[ 1.0]  -> wl_surface@3.commit()').queue, "")


class TheProgramsLog(unittest.TestCase):
    """One run on mutter each: the main window shown three times, then the
    Search dialog (and on 1.21 the not-found box over it)."""

    def test_toplevels_and_parents(self):
        for path, want in [
            (LOG_121, [("KIRVA", "-", False)] * 3 + [("Search Word", "KIRVA", False), (" ", "Search Word", False)]),
            (LOG_123, [("KIRVA", "-", False)] * 2 + [("KIRVA", "-", True), ("Search Word", "KIRVA", True)]),
        ]:
            with self.subTest(log=os.path.basename(path)):
                w = wl.Wire(path)
                self.assertEqual([(t.title, t.parent_title, t.open) for t in w.toplevels], want)

    def test_an_id_used_again_is_a_new_object(self):
        # xdg_toplevel@36 is the second main window, then (after it went)
        # the not-found box, whose parent is the Search dialog.
        w = wl.Wire(LOG_121)
        second, box = w.toplevels[1], w.toplevels[4]
        self.assertEqual((second.toplevel.id, box.toplevel.id), (36, 36))
        self.assertIsNot(second.toplevel, box.toplevel)
        self.assertEqual((second.title, box.title), ("KIRVA", " "))
        self.assertEqual(box.geometry, (0, 0, 286, 114))

    def test_the_dialog_is_told_modal_the_way_the_compositor_offers(self):
        # The 1.23 log is of the program asking a second time for the dialog
        # Qt 6.8 had made already, which mutter ended the connection for: the
        # count is what shows it.
        for path, gtk, dialog, requests in [(LOG_121, True, False, (1, 0)), (LOG_123, False, True, (0, 2))]:
            with self.subTest(log=os.path.basename(path)):
                w = wl.Wire(path)
                self.assertEqual((w.offered("gtk_shell1"), w.offered("xdg_wm_dialog_v1")), (True, dialog))
                main, search = w.window("KIRVA"), w.window("Search Word")
                told = w.told(search.surface, search.toplevel)
                self.assertEqual((told["gtk_modal"], told["dialog_modal"]), (gtk, dialog))
                self.assertEqual((told["gtk_surfaces"], told["xdg_dialogs"]), requests)
                self.assertTrue(told["first_frame"] and told["modal_before_first_frame"])
                self.assertIsNone(told["decoration"])  # mutter offers no xdg-decoration
                told = w.told(main.surface, main.toplevel)
                self.assertFalse(told["gtk_modal"] or told["dialog_modal"])
                self.assertEqual((told["gtk_surfaces"], told["xdg_dialogs"]), (0, 0))

    def test_each_window_is_held_to_its_size_before_its_first_frame(self):
        # In the 1.21 log the second main window was shown once more (a new
        # xdg_toplevel@36 on its surface) and the box took id 36 after it.
        w = wl.Wire(LOG_121)
        sizes = [(t.title, w.told(t.surface, t.toplevel)) for t in w.toplevels]
        self.assertEqual([(title, told["min_width"], told["min_height"], told["max_width"], told["max_height"])
                          for title, told in sizes],
                         [("KIRVA", 346, 248, 346, 248)] * 3 + [("Search Word", 240, 120, 240, 120),
                                                                (" ", 286, 114, 286, 114)])
        # A window told no limits before its first frame has none.
        lines = open(LOG_121).read().splitlines()
        unheld = wl.Wire(lines=[l for l in lines if "set_min_size" not in l and "set_max_size" not in l])
        search = unheld.window("Search Word")
        told = unheld.told(search.surface, search.toplevel)
        self.assertEqual([told[k] for k in ("min_width", "min_height", "max_width", "max_height")], [0] * 4)


    def test_keyboard(self):
        w = wl.Wire(LOG_121)
        self.assertEqual(w.keyboard_enters, 6)  # one with no surface (nil) among them
        self.assertTrue(w.has_keyboard("KIRVA"))
        w = wl.Wire(LOG_123)
        self.assertEqual(w.keyboard_enters, 2)
        self.assertIsNone(w.keyboard_surface)  # the last word is a leave
        self.assertFalse(w.has_keyboard("Search Word"))

    def test_frames(self):
        w = wl.Wire(LOG_121)
        asked, done = w.last_frame_answered(w.window("Search Word").surface)
        self.assertEqual((asked.line, done.line), (436, 449))
        # 1.23: the log ends before mutter answered the last frames.
        w = wl.Wire(LOG_123)
        self.assertIsNone(w.last_frame_answered(w.window("Search Word").surface)[1])
        # Every window destroyed had its last frame answered first.
        for path, destroyed in [(LOG_121, 5), (LOG_123, 2)]:
            found = wl.Wire(path).destroyed_windows()
            self.assertEqual(len(found), destroyed)
            self.assertTrue(all(done is not None and done.line < destroy.line for _, destroy, _, done in found))

    def test_a_window_destroyed_before_its_answer(self):
        with open(LOG_123) as f:
            lines = f.read().splitlines()
        # The 1.23 run's second main window, destroyed at once after a frame.
        cut = next(i for i, l in enumerate(lines) if "wl_surface#39.frame(new id wl_callback#37)" in l)
        late = lines[:cut + 1] + ['[ 815492.663] {Default Queue}  -> wl_surface#39.destroy()']
        found = wl.Wire(lines=late).destroyed_windows()
        self.assertEqual([(f[0].id, f[3]) for f in found][-1], (39, None))

    def test_a_window_shown_again_on_its_surface_has_no_frame_yet(self):
        # Qt 6.11 (libwayland 1.26): the About box hidden and shown again,
        # a new toplevel on the surface that had drawn before.
        lines = [
            '[22:59:55.000001] {Default Queue}  -> xdg_wm_base#3.get_xdg_surface(new id xdg_surface#45, wl_surface#36)',
            '[22:59:55.000002] {Default Queue}  -> xdg_surface#45.get_toplevel(new id xdg_toplevel#46)',
            '[22:59:55.000003] {Default Queue}  -> xdg_toplevel#46.set_title("ABOUT KIRVA")',
            '[22:59:55.000004] {Default Queue}  -> wl_surface#36.attach(wl_buffer#56, 0, 0)',
            '[22:59:55.000005] {Default Queue}  -> xdg_toplevel#46.destroy()',
            '[22:59:55.000006] {Default Queue}  -> wl_surface#36.attach(nil, 0, 0)',
            '[22:59:55.000007] {Default Queue}  -> xdg_wm_base#3.get_xdg_surface(new id xdg_surface#57, wl_surface#36)',
            '[22:59:55.000008] {Default Queue}  -> xdg_surface#57.get_toplevel(new id xdg_toplevel#49)',
            '[22:59:55.000009] {Default Queue}  -> xdg_toplevel#49.set_title("ABOUT KIRVA")',
        ]
        w = wl.Wire(lines=lines)
        first, again = w.titled("ABOUT KIRVA")
        self.assertIs(first.surface, again.surface)
        self.assertTrue(w.told(first.surface, first.toplevel)["first_frame"])
        self.assertFalse(w.told(again.surface, again.toplevel)["first_frame"])
        w = wl.Wire(lines=lines + ['[22:59:55.000010] {Default Queue}  -> wl_surface#36.attach(wl_buffer#56, 0, 0)'])
        again = w.titled("ABOUT KIRVA")[1]
        self.assertTrue(w.told(again.surface, again.toplevel)["first_frame"])


class ReadAsItGrows(unittest.TestCase):
    def test_a_line_counts_once_it_is_whole(self):
        with tempfile.NamedTemporaryFile("w", suffix=".log", delete=False) as f:
            path = f.name
        try:
            w = wl.Wire(path)
            with open(path, "a") as f:
                f.write('[ 1.0] {Default Queue}  -> xdg_surface#7.get_toplevel(new id xdg_toplevel#8)\n'
                        '[ 1.1] {Default Queue}  -> xdg_toplevel#8.set_ti')
            w.read_more()
            self.assertEqual([t.title for t in w.toplevels], [""])
            with open(path, "a") as f:
                f.write('tle("ABOUT KIRVA")\n')
            w.read_more()
            self.assertEqual(w.window("ABOUT KIRVA").toplevel.id, 8)
        finally:
            os.unlink(path)

    def test_the_coprocess_answers(self):
        questions = io.StringIO("offered xdg_wm_dialog_v1\noffered zxdg_decoration_manager_v1\n"
                                "told 46 50\nanswered 39\nanswered 46\nminimized 50\nmark\nlate 0\n")
        answers = io.StringIO()
        wl.serve(LOG_123, questions, answers)
        self.assertEqual(answers.getvalue().splitlines(), [
            "1", "0",
            "first_frame=1 gtk_modal=0 dialog_modal=1 modal_before_first_frame=1 gtk_surfaces=0 xdg_dialogs=2"
            " min_width=240 min_height=120 max_width=240 max_height=120 decoration=-1",
            "1", "0", "0", "353", "2 0"])


if __name__ == "__main__":
    unittest.main()
