"""A session ends what it started, and what that started in turn: a process
that left its group (setsid, as sway's swaybg may), one whose parent is gone
(wl-copy's server), and a child that ignores SIGTERM; also when the test is
ended by a signal."""

import os
import signal
import subprocess
import sys
import tempfile
import time
import unittest

import session
import waits


def alive(pid):
    try:
        with open("/proc/%d/stat" % pid) as f:
            stat = f.read()
        return stat[stat.rindex(")") + 2] != "Z"
    except OSError:
        return False


def pids_in(path):
    def written():
        try:
            with open(path) as f:
                return len(f.read().split()) >= 3
        except OSError:
            return False
    waits.wait_until(written, 10)
    with open(path) as f:
        return [int(p) for p in f.read().split()]


# Three kinds of process a desktop leaves behind, their pids written down.
LEFT_BEHIND = """
setsid sleep 300 & echo $! >>"$1"
(sleep 301 & echo $! >>"$1") &
sh -c 'trap "" TERM; echo $$ >>"$1"; exec sleep 302' sh "$1" &
wait
"""


class EndsWhatItStarted(unittest.TestCase):
    def test_close(self):
        with tempfile.TemporaryDirectory() as work:
            record = os.path.join(work, "pids")
            with session.Session(work) as s:
                p = s.spawn("left behind", ["sh", "-c", LEFT_BEHIND, "sh", record])
                pids = pids_in(record)
                self.assertTrue(all(alive(q) for q in pids + [p.pid]))
            self.assertEqual([q for q in pids + [p.pid] if alive(q)], [])

    def test_a_signal(self):
        with tempfile.TemporaryDirectory() as work:
            record = os.path.join(work, "pids")
            code = ("import sys, time, session\n"
                    "with session.Session(sys.argv[1]) as s:\n"
                    "    s.spawn('left behind', ['sh', '-c', sys.argv[2], 'sh', sys.argv[1] + '/pids'])\n"
                    "    time.sleep(300)\n")
            test = subprocess.Popen([sys.executable, "-B", "-c", code, work, LEFT_BEHIND],
                                    cwd=os.path.dirname(os.path.abspath(__file__)))
            pids = pids_in(record)
            test.send_signal(signal.SIGTERM)
            self.assertEqual(test.wait(30), 128 + signal.SIGTERM)
            # The test's session ended them before the test went.
            deadline = time.monotonic() + 10
            while any(alive(q) for q in pids) and time.monotonic() < deadline:
                time.sleep(0.1)
            self.assertEqual([q for q in pids if alive(q)], [])


if __name__ == "__main__":
    unittest.main()
