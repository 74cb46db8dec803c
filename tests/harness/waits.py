"""Waits for something to happen: a window mapped, a property changed, a
line in a log, a process gone. Each looks again every tenth of a second
until it holds or a generous deadline passes; none sleeps a fixed time in
place of waiting for what it needs."""

import time

# Long enough for a busy 2-core machine running the sanitizer build.
DEADLINE = 30.0


def wait_until(check, seconds=DEADLINE, every=0.1):
    """Calls check until it gives something true, and returns that, or
    None once the deadline passed."""
    deadline = time.monotonic() + seconds
    while True:
        got = check()
        if got:
            return got
        if time.monotonic() >= deadline:
            return None
        time.sleep(every)


def wait_line(path, text, seconds=DEADLINE):
    """Waits until the file has a line holding text."""
    def found():
        try:
            with open(path, errors="replace") as f:
                return any(text in line for line in f)
        except OSError:
            return False
    return wait_until(found, seconds)


def wait_gone(p, seconds=DEADLINE):
    """Waits for the process (a Popen) to end; its exit status, or None."""
    return wait_until(lambda: p.poll() is not None, seconds) and p.returncode
