"""Runs a test program on a private compositor with Qt on Wayland and every
message between them logged (WAYLAND_DEBUG) to a file the program reads
through the harness's protocol-log reader: the log is named in
ZIDODI_WIRE_LOG, the reader in ZIDODI_WIRE_READER. The compositor: weston
(headless), or one of the desktops session.py starts (mutter-wayland,
kwin-wayland, sway).
    wire_run.py COMPOSITOR PROGRAM [ARGUMENT...]
"""

import os
import shutil
import sys
import tempfile

import session

HERE = os.path.dirname(os.path.abspath(__file__))


def main(argv):
    if len(argv) < 3:
        print(__doc__, file=sys.stderr)
        return 2
    compositor, program, args = argv[1], argv[2], argv[3:]
    work = tempfile.mkdtemp(prefix="zidodi-wire-", dir="/tmp")
    log = os.path.join(work, "wire.log")
    try:
        with session.Session(work) as s:
            try:
                if compositor == "weston":
                    s.kind = "wayland"
                    s.start_weston(backend="headless-backend.so")
                    s.env["QT_QPA_PLATFORM"] = "wayland"
                else:
                    s.start(compositor)
            except session.Unavailable as e:
                print(e, file=sys.stderr)
                return 77 if isinstance(e, session.NotOnThisRelease) else 2
            open(log, "w").close()
            os.chmod(log, 0o644)
            reader = os.path.join(HERE, "wayland_log.py")
            with open(log, "wb") as traffic:
                p = s.run([s.program(program)] + args, "test", stderr=traffic, stdout=sys.stdout,
                          WAYLAND_DEBUG="1", ZIDODI_WIRE_LOG=log, ZIDODI_WIRE_READER=s.readable(reader))
            status = p.wait()
            # What else the program said, without the traffic.
            with open(log, errors="replace") as f:
                sys.stderr.write("".join(l for l in f if not l.startswith("[")))
            return status
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main(sys.argv))
