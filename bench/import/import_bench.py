#!/usr/bin/env python3
"""zidodi-quotes import against strfile, and on hostile inputs.

1. Debian's whole fortune corpus: every folder under /usr/share/games/fortunes
   imported in one run, against one strfile run over the same bytes (the
   files import reads, each once, joined into one file), the two run in
   turns ROUNDS times; medians and their ratio.
2. Hostile inputs, made in a temporary folder and removed after: a gzip bomb
   (1 GB of one quote), a 2 GB file of different quotes (also sampled with
   --shuffle), a 50 MB line, /dev/zero named, standard input fed from
   /dev/zero and from an endless run of quotes, a gzip inside a gzip: each
   one's status, time and peak memory (its own, from wait4).

usage: import_bench.py ZIDODI-QUOTES [ROUNDS] [--no-hostile]
"""
import gzip
import os
import statistics
import subprocess
import sys
import tempfile
import time
import zlib

FORTUNES = "/usr/share/games/fortunes"


RSS_FILE = os.path.join(tempfile.gettempdir(), "zidodi-import-bench-rss-%d" % os.getpid())
# GNU time reports the peak RSS of the one program it runs (a process made
# by this Python would carry Python's own into the figure).
TIMED = "/usr/bin/time -f %%M -o %s" % RSS_FILE


def run(args, stdin=None, shell=False):
    """Runs one command, the program measured under GNU time: (seconds, its
    peak RSS in KiB, status, last line of standard error)."""
    if not shell:
        args = TIMED.split() + args
    start = time.perf_counter()
    proc = subprocess.run(args, stdin=stdin or subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                          stderr=subprocess.PIPE, shell=shell)
    seconds = time.perf_counter() - start
    with open(RSS_FILE) as f:
        lines = [l for l in f.read().split("\n") if l.strip().isdigit()]
    os.unlink(RSS_FILE)
    last = proc.stderr.decode("utf-8", "replace").rstrip("\n").split("\n")[-1]
    return seconds, int(lines[-1]) if lines else 0, proc.returncode, last


def corpus(tool, rounds, work):
    folders = sorted(os.path.join(d, "") .rstrip("/") for d, _, _ in os.walk(FORTUNES))
    # What import reads: each folder's regular files by name, no hidden
    # file, no .dat, each file once however often it is reached.
    seen, files = set(), []
    for folder in folders:
        for name in sorted(os.listdir(folder)):
            path = os.path.join(folder, name)
            if name.startswith(".") or name.endswith(".dat") or not os.path.isfile(path):
                continue
            st = os.stat(path)
            if (st.st_dev, st.st_ino) not in seen:
                seen.add((st.st_dev, st.st_ino))
                files.append(path)
    joined = os.path.join(work, "corpus")
    with open(joined, "wb") as out:
        for path in files:
            with open(path, "rb") as f:
                out.write(f.read())
    size = os.path.getsize(joined)
    strfile = ["strfile", "-s", joined, joined + ".dat"]
    imp = [tool, "import", "--force", "-o", os.path.join(work, "out.txt")] + folders
    times = {"strfile": [], "import": []}
    rss = {"strfile": 0, "import": 0}
    for k in range(rounds):
        order = [("strfile", strfile), ("import", imp)]
        if k % 2:
            order.reverse()
        for name, args in order:
            seconds, kib, status, last = run(args)
            if status != 0:
                sys.exit("%s failed (%d): %s" % (name, status, last))
            times[name].append(seconds)
            rss[name] = max(rss[name], kib)
    s, i = statistics.median(times["strfile"]), statistics.median(times["import"])
    print("corpus: %d folders, %d files, %.1f MB, %d rounds in turns" % (len(folders), len(files), size / 1e6, rounds))
    print("| run | median | fastest | peak RSS |")
    print("|---|---|---|---|")
    for name in ("strfile", "import"):
        print("| %s | %.1f ms | %.1f ms | %.1f MiB |" % (name, statistics.median(times[name]) * 1e3,
                                                     min(times[name]) * 1e3, rss[name] / 1024))
    print("import / strfile: %.2f (medians), %.2f (fastest)" % (i / s, min(times["import"]) / min(times["strfile"])))


def hostile(tool, work):
    bomb = os.path.join(work, "bomb.gz")
    z = zlib.compressobj(9, zlib.DEFLATED, 16 + zlib.MAX_WBITS)
    block = b"The same quote, over and over.\n%\n" * (1 << 15)
    with open(bomb, "wb") as f:
        written = 0
        while written < 1 << 30:
            f.write(z.compress(block))
            written += len(block)
        f.write(z.flush())
    big = os.path.join(work, "big.txt")
    with open(big, "wb") as f:
        n, written = 0, 0
        while written < 2 << 30:
            chunk = b"".join(b"Quote number %d, one of very many.\n%%\n" % k for k in range(n, n + 100000))
            n += 100000
            f.write(chunk)
            written += len(chunk)
    line = os.path.join(work, "line.txt")
    with open(line, "wb") as f:
        f.write(b"w" * (50 << 20) + b"\n")
    twice = os.path.join(work, "twice.gz")
    with open(twice, "wb") as f:
        f.write(gzip.compress(gzip.compress(b"A quote.\n%\n")))
    out = os.path.join(work, "hostile.txt")
    cases = [
        ("gzip bomb, %.1f MB expanding to 1 GiB" % (os.path.getsize(bomb) / 1e6), [tool, "import", "--force", "-o", out, bomb], False),
        ("2 GiB file of different quotes", [tool, "import", "--force", "-o", out, big], False),
        ("2 GiB file, --shuffle", [tool, "import", "--force", "--shuffle", "--seed", "1", "-o", out, big], False),
        ("50 MiB line", [tool, "import", "--force", "-o", out, line], False),
        ("/dev/zero named", [tool, "import", "--force", "-o", out, "/dev/zero"], False),
        ("standard input from /dev/zero", [tool, "import", "--force", "-o", out, "-"], "zero"),
        ("cat /dev/zero | import -", "cat /dev/zero | %s %s import --force -o %s -" % (TIMED, tool, out), True),
        ("endless pipe of quotes", "yes 'Quote' | awk '{print $0 \" \" NR; print \"%%\"}' | %s %s import --force -o %s -" % (TIMED, tool, out), True),
        ("gzip inside gzip", [tool, "import", "--force", "-o", out, twice], False),
    ]
    print("| input | status | time | peak RSS | what it said (cut) |")
    print("|---|---|---|---|---|")
    for name, args, how in cases:
        if how == "zero":
            with open("/dev/zero", "rb") as zero:
                seconds, kib, status, last = run(args, stdin=zero)
        else:
            seconds, kib, status, last = run(args, shell=how is True)
        print("| %s | %d | %.2f s | %.1f MiB | %s |" % (name, status, seconds, kib / 1024, last[:110].replace("|", "/")))


def main():
    tool = os.path.abspath(sys.argv[1])
    rounds = int(sys.argv[2]) if len(sys.argv) > 2 and sys.argv[2].isdigit() else 21
    with tempfile.TemporaryDirectory(prefix="zidodi-import-bench-") as work:
        corpus(tool, rounds, work)
        if "--no-hostile" not in sys.argv:
            hostile(tool, work)


if __name__ == "__main__":
    main()
