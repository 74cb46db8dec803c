"""The desktops people use, each on a private X server, for a test or a script.

The Wayland compositors of GNOME (mutter) and KDE (kwin) and sway nested in
Xvfb, Weston (on that X server, or headless), and the X11 window managers
openbox, mutter, kwin and i3. Keys and clicks reach every one of them through
xdotool on the X server: a nested compositor takes its input from its
window there.

Each desktop gets a runtime folder, a home and (mutter, kwin) a session bus
of its own under the scratch folder, so runs side by side never clash. What
the desktop says goes to WORK/desktop.log.

The session owns what it starts. Every process runs in a process group of
its own, and the harness is the subreaper of all they start in turn (sway's
swaybg, runuser's child, wl-copy's server), so close() ends and reaps each
of them, on a failure or a signal too:

    with Session(work) as s:
        s.start("sway")
        app = s.run([s.program(path)], cwd=...)
"""

import ctypes
import os
import re
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import time

import waits
import xwin

DESKTOPS = ["mutter-wayland", "kwin-wayland", "sway", "weston", "openbox", "mutter-x11", "kwin-x11", "i3"]
SWAY_USER = "zidodi-desk"
_PR_SET_PDEATHSIG, _PR_SET_CHILD_SUBREAPER = 1, 36


class Unavailable(Exception):
    """What a desktop needs is missing, or it did not come up: the test
    cannot run (exit status 2)."""


class NotOnThisRelease(Unavailable):
    """The release's desktop has no such mode at all: mutter 50 (Debian
    testing) runs neither nested in an X server nor as an X11 window
    manager. The test is skipped (exit status 77)."""


def need_option(command, option):
    out = subprocess.run([command, "--help"], capture_output=True, text=True).stdout
    if not re.search(r"(^|\s)%s(\s|=|$)" % re.escape(option), out, re.M):
        raise NotOnThisRelease("this %s has no %s" % (command, option))


def _prctl(option, value):
    try:
        ctypes.CDLL(None, use_errno=True).prctl(option, value, 0, 0, 0)
    except (OSError, AttributeError):
        pass


def _own_group():
    # A group of its own, ended with the harness should it die unasked.
    os.setsid()
    _prctl(_PR_SET_PDEATHSIG, signal.SIGKILL)


# xdotool presses a key together with the first modifiers its key type names
# for the level the key is on, and xkeyboard-config 2.45 and later name Alt
# and Ctrl for the function keys' plain level: every F1 would reach the
# program as Alt+F1. Where the keyboard files do so, the server reads a copy
# whose function-key type names neither (as x_session.sh does for the shell
# tests); what the keys mean is unchanged. The server's options for it, or none.
_PLAIN_LEVEL = re.compile(r"^\s*(map|preserve)\[(Alt|Control)\]\s*=\s*(Level1|Alt|Control);")


def _keyboard_files(work):
    xkb = os.path.realpath("/usr/share/X11/xkb")
    try:
        with open(os.path.join(xkb, "types", "pc")) as f:
            lines = f.readlines()
    except OSError:
        return []
    kept, inside, dropped = [], False, False
    for line in lines:
        inside = inside or 'type "CTRL+ALT"' in line
        if inside and _PLAIN_LEVEL.match(line):
            dropped = True
            continue
        inside = inside and "};" not in line
        kept.append(line)
    if not dropped:
        return []
    copy = os.path.join(work, "xkb")
    if not os.path.exists(os.path.join(copy, "types", "pc")):
        shutil.rmtree(copy, ignore_errors=True)
        shutil.copytree(xkb, copy, symlinks=True, copy_function=os.symlink)
        os.remove(os.path.join(copy, "types", "pc"))
        with open(os.path.join(copy, "types", "pc"), "w") as f:
            f.writelines(kept)
    return ["-xkbdir", copy]


def need(*commands):
    for c in commands:
        if shutil.which(c) is None:
            raise Unavailable("%s is needed (scripts/deps.sh)" % c)


def _descendants():
    """Every process under this one, by the parent each names."""
    parent = {}
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                with open("/proc/%s/stat" % entry) as f:
                    stat = f.read()
                parent[int(entry)] = int(stat[stat.rindex(")") + 2:].split()[1])
            except (OSError, ValueError, IndexError):
                pass
    found, todo = [], [os.getpid()]
    while todo:
        p = todo.pop()
        kids = [c for c, pp in parent.items() if pp == p]
        found += kids
        todo += kids
    return found


class Session:
    def __init__(self, work):
        self.work = work
        self.kind = ""              # "wayland" or "x11"
        self.output = (0, 0)        # the desktop's screen, at the X server's top left
        self.name = ""
        self.user = ""              # the unprivileged user sway and its clients run as
        self.env = {}               # DISPLAY, WAYLAND_DISPLAY, XDG_RUNTIME_DIR, QT_QPA_PLATFORM
        self.procs = []             # (what, Popen) in the order started
        self.log_path = os.path.join(work, "desktop.log")
        self.bus = ""
        self._closed = False

    # --- Owning processes -------------------------------------------------

    def __enter__(self):
        _prctl(_PR_SET_CHILD_SUBREAPER, 1)
        for s in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
            signal.signal(s, self._on_signal)
        return self

    def __exit__(self, *exc):
        self.close()
        return False

    def _on_signal(self, number, frame):
        self.close()
        sys.exit(128 + number)

    def spawn(self, what, argv, env=None, stdout=None, stderr=None, cwd=None, pass_fds=()):
        """Starts argv in a process group of its own, owned by the session."""
        out = stdout if stdout is not None else open(self.log_path, "ab")
        p = subprocess.Popen(argv, env=env, stdout=out, stderr=stderr if stderr is not None else subprocess.STDOUT,
                             stdin=subprocess.DEVNULL, cwd=cwd, pass_fds=pass_fds, preexec_fn=_own_group)
        if stdout is None:
            out.close()
        self.procs.append((what, p))
        return p

    def end(self, p, grace=2.0):
        """Ends a process the session started, and its group: SIGTERM, then
        SIGKILL after the grace; returns its exit status."""
        for sig, wait in ((signal.SIGTERM, grace), (signal.SIGKILL, 5.0)):
            if p.poll() is not None:
                break
            try:
                os.killpg(p.pid, sig)
            except ProcessLookupError:
                pass
            try:
                p.wait(wait)
            except subprocess.TimeoutExpired:
                pass
        # What is left of its group, the leader gone.
        try:
            os.killpg(p.pid, signal.SIGKILL)
        except (ProcessLookupError, PermissionError):
            pass
        return p.wait()

    def close(self):
        """Ends every process the session started, newest first, then any
        they left behind, and reaps them all."""
        if self._closed:
            return
        self._closed = True
        for _, p in reversed(self.procs):
            self.end(p)
        for sig in (signal.SIGTERM, signal.SIGKILL):
            left = _descendants()
            for pid in left:
                try:
                    os.kill(pid, sig)
                except ProcessLookupError:
                    pass
            deadline = time.monotonic() + 2
            while left and time.monotonic() < deadline:
                self._reap()
                left = [p for p in left if os.path.exists("/proc/%d" % p) and not _zombie(p)]
                time.sleep(0.05)
        self._reap()

    @staticmethod
    def _reap():
        while True:
            try:
                pid, _ = os.waitpid(-1, os.WNOHANG)
            except ChildProcessError:
                return
            if pid == 0:
                return

    def fail(self, what):
        try:
            with open(self.log_path, errors="replace") as f:
                tail = "".join(f.readlines()[-30:])
        except OSError:
            tail = ""
        raise Unavailable("%s did not come up\n%s" % (what, tail))

    # --- The X server, a bus, a runtime folder ----------------------------

    def start_x(self, screen="1280x1024x24"):
        need("Xvfb")
        r, w = os.pipe()
        with open(os.path.join(self.work, "xvfb.log"), "ab") as log:
            self.spawn("Xvfb", ["Xvfb", "-displayfd", str(w)] + _keyboard_files(self.work) +
                       ["-screen", "0", screen, "-nolisten", "tcp"], stdout=log, pass_fds=(w,))
        os.close(w)
        number = _read_line(r, 15)
        os.close(r)
        if not number:
            self.fail("Xvfb")
        self.env["DISPLAY"] = ":" + number
        os.environ["DISPLAY"] = self.env["DISPLAY"]
        # An address of no known kind: the D-Bus library gives up at once.
        os.environ["DBUS_SESSION_BUS_ADDRESS"] = "disabled:"

    def start_bus(self):
        """A session bus for the compositor alone: mutter and kwin look for
        one at start. The program is kept off it (run), so nothing a bus
        would start for it on demand runs beside the test."""
        need("dbus-daemon")
        r, w = os.pipe()
        self.spawn("dbus-daemon", ["dbus-daemon", "--session", "--address=unix:path=%s/bus" % self.work,
                                   "--nofork", "--print-address=%d" % w], pass_fds=(w,))
        os.close(w)
        self.bus = _read_line(r, 10)
        os.close(r)
        if not self.bus.startswith("unix:"):
            self.fail("the session bus")
        return self.bus

    def runtime_dir(self, owner=""):
        d = os.path.join(self.work, "wayland")
        os.makedirs(d, exist_ok=True)
        os.makedirs(os.path.join(self.work, "home"), exist_ok=True)
        if owner:
            shutil.chown(d, owner)
            shutil.chown(os.path.join(self.work, "home"), owner)
        os.chmod(d, 0o700)
        self.env["XDG_RUNTIME_DIR"] = d
        return d

    def _private_run(self):
        d = os.path.join(self.work, "run")
        os.makedirs(d, exist_ok=True)
        os.makedirs(os.path.join(self.work, "home"), exist_ok=True)
        os.chmod(d, 0o700)
        return d

    def home_env(self, **more):
        env = dict(os.environ, HOME=os.path.join(self.work, "home"),
                   XDG_CONFIG_HOME=os.path.join(self.work, "home", "config"))
        env.update(more)
        return env

    def _user_for_sway(self):
        if os.getuid() != 0:
            return ""
        if subprocess.run(["id", SWAY_USER], capture_output=True).returncode != 0:
            made = subprocess.run(["useradd", "--system", "--no-create-home", "--home-dir", "/nonexistent",
                                   "--shell", "/usr/sbin/nologin", SWAY_USER], capture_output=True, text=True)
            if made.returncode != 0 and subprocess.run(["id", SWAY_USER], capture_output=True).returncode != 0:
                raise Unavailable("could not make the user %s: %s" % (SWAY_USER, made.stderr))
        # The user reaches the scratch folder (files the test makes there
        # are world-readable) but not what the caller keeps elsewhere.
        os.chmod(self.work, 0o755)
        return SWAY_USER

    def user_may(self, test, path):
        return not self.user or subprocess.run(["runuser", "-u", self.user, "--", "test", test, path]).returncode == 0

    # --- Running on the desktop -------------------------------------------

    def run_argv(self, argv, kind=None, **more):
        """argv as the desktop's user, with the desktop's environment and
        no session bus: under root on sway that is the user zidodi-desk,
        else the caller. Returns (argv, env) for Popen."""
        kind = kind or self.kind
        vars = {"DBUS_SESSION_BUS_ADDRESS": "disabled:", "QT_QPA_PLATFORM": self.env.get("QT_QPA_PLATFORM", ""),
                "HOME": os.path.join(self.work, "home"),
                "XDG_CONFIG_HOME": os.path.join(self.work, "home", "config"),
                "XDG_CACHE_HOME": os.path.join(self.work, "home", "cache")}
        unset = []
        if kind == "wayland":
            unset = ["DISPLAY"]
            vars["XDG_RUNTIME_DIR"] = self.env.get("XDG_RUNTIME_DIR", "")
            vars["WAYLAND_DISPLAY"] = self.env.get("WAYLAND_DISPLAY", "")
        else:
            vars["DISPLAY"] = self.env["DISPLAY"]
        vars.update(more)
        if not self.user:
            env = dict(os.environ)
            for u in unset:
                env.pop(u, None)
            env.update(vars)
            return list(argv), env
        for v in ("WAYLAND_DEBUG", "LSAN_OPTIONS", "ASAN_OPTIONS", "UBSAN_OPTIONS", "XDG_DATA_HOME", "XDG_DATA_DIRS"):
            if v in os.environ and v not in vars:
                vars[v] = os.environ[v]
        # Leak suppressions and a font configuration the user may not read
        # go with it as copies.
        lsan = vars.get("LSAN_OPTIONS", "")
        supp = next((o.split("=", 1)[1] for o in lsan.split(":") if o.startswith("suppressions=")), "")
        if supp and not self.user_may("-r", supp):
            vars["LSAN_OPTIONS"] = lsan.replace(supp, self.readable_copy(supp, "lsan.supp"))
        fonts = os.environ.get("FONTCONFIG_FILE", "")
        if fonts and not self.user_may("-r", fonts):
            vars["FONTCONFIG_FILE"] = self.readable_copy(fonts, "fonts.conf")
        wrapped = ["runuser", "-u", self.user, "--", "env"] + ["-u" + u for u in unset] + \
                  ["%s=%s" % kv for kv in vars.items()] + list(argv)
        return wrapped, None

    def run(self, argv, what=None, stdout=None, stderr=None, cwd=None, kind=None, **more):
        """Starts argv on the desktop (run_argv), owned by the session."""
        a, env = self.run_argv(argv, kind, **more)
        return self.spawn(what or os.path.basename(argv[0]), a, env=env, stdout=stdout, stderr=stderr, cwd=cwd)

    def call(self, argv, timeout=10, input=None):
        """Runs a short command on the desktop and returns its output ("" if
        it failed or outlived the timeout)."""
        a, env = self.run_argv(argv)
        try:
            r = subprocess.run(a, env=env, input=input, capture_output=True, timeout=timeout,
                               preexec_fn=_own_group)
        except subprocess.TimeoutExpired:
            return ""
        return r.stdout.decode("utf-8", "replace") if r.returncode == 0 else ""

    def clipboard(self):
        """What the clipboard holds, read the desktop's way (wl-paste or
        xclip); "" when that failed."""
        if self.kind == "wayland":
            return self.call(["timeout", "5", "wl-paste", "-n"])
        return self.call(["timeout", "5", "xclip", "-o", "-selection", "clipboard"])

    def set_clipboard(self, text):
        """Puts text on the clipboard. wl-copy and xclip go on serving it in
        a process of their own, which the session ends with the rest."""
        if self.kind == "wayland":
            a, env = self.run_argv(["timeout", "5", "wl-copy"])
            subprocess.run(a, env=env, input=text.encode(), stdout=subprocess.DEVNULL,
                           stderr=subprocess.DEVNULL, timeout=10)
        else:
            path = os.path.join(self.work, "clip.txt")
            with open(path, "w") as f:
                f.write(text)
            self.spawn("xclip", ["xclip", "-selection", "clipboard", "-loops", "1", "-i", path])

    def readable_copy(self, path, name):
        copy = os.path.join(self.work, name)
        shutil.copy(path, copy)
        os.chmod(copy, 0o644)
        return copy

    def program(self, path):
        """A path of the program that the desktop's user may run: a copy
        under the scratch folder, with the Wayland module beside it, when
        it lies in a folder closed to that user."""
        if self.user_may("-x", path):
            return path
        bin = os.path.join(self.work, "bin")
        os.makedirs(bin, exist_ok=True)
        os.chmod(bin, 0o755)
        copy = shutil.copy(path, bin)
        os.chmod(copy, 0o755)
        module = os.path.join(os.path.dirname(path), "zidodi-wayland.so")
        if os.path.isfile(module):
            os.chmod(shutil.copy(module, bin), 0o644)
        return copy

    def readable(self, path):
        """A path of the file that the desktop's user may read."""
        return path if self.user_may("-r", path) else self.readable_copy(path, os.path.basename(path))

    def sway_tree(self):
        """sway's window tree, as swaymsg -t get_tree gives it (JSON text)."""
        d = self.env.get("XDG_RUNTIME_DIR", "")
        socks = sorted(f for f in os.listdir(d) if f.startswith("sway-ipc.") and f.endswith(".sock"))
        if not socks:
            return ""
        return self.call(["env", "SWAYSOCK=" + os.path.join(d, socks[0]), "swaymsg", "-t", "get_tree"])

    def rest_pointer(self):
        """The pointer over the lower right corner of the desktop's screen,
        where keys reach the compositor and no window stands."""
        xwin.xdotool("mousemove", str(self.output[0] - 6), str(self.output[1] - 6))

    # --- The desktops -----------------------------------------------------

    def _screen_brightness(self):
        """The mean brightness of the desktop's screen, 0 to 1."""
        if shutil.which("import") is None:
            return 1.0
        r = subprocess.run("import -window root -crop %dx%d+0+0 +repage png:- | convert png:- -format "
                           "'%%[fx:mean]' info:" % self.output, shell=True, capture_output=True, text=True)
        try:
            return float(r.stdout)
        except ValueError:
            return 0.0

    def _wait_socket(self, p, path, what):
        if not waits.wait_until(lambda: os.path.exists(path) or p.poll() is not None, 30) or p.poll() is not None:
            self.fail(what)

    def _wait_wm(self, p, what):
        if not waits.wait_until(lambda: xwin.wm_running() or p.poll() is not None, 30) or p.poll() is not None:
            self.fail(what)

    def start_weston(self, backend="x11-backend.so", width=800, height=600):
        need("weston")
        d = self.runtime_dir()
        name = "zidodi-wl-%d-%d" % (os.getpid(), int(time.monotonic() * 1000) % 100000)
        # Weston's shell closes windows at once: while a closing window fades,
        # Weston gives the keyboard to no window, and keys typed then reach
        # nobody.
        ini = os.path.join(self.work, "weston.ini")
        with open(ini, "w") as f:
            f.write("[shell]\nclose-animation=none\nstartup-animation=none\n")
        argv = ["weston", "--config=" + ini, "--backend=" + backend, "--use-pixman", "--socket=" + name,
                "--idle-time=0"]
        if backend == "x11-backend.so":
            argv += ["--width=%d" % width, "--height=%d" % height]
        p = self.spawn("weston", argv, env=dict(os.environ, XDG_RUNTIME_DIR=d))
        self._wait_socket(p, os.path.join(d, name), "Weston")
        self.env["WAYLAND_DISPLAY"] = name

    def start_weston_on_x(self):
        """Weston's 800x600 screen as a window on a 1024x768 X server, the
        pointer over that screen: with no X window manager the keys go to
        the window under the pointer."""
        need("Xvfb", "xdotool", "weston")
        self.name, self.kind, self.output = "weston", "wayland", (800, 600)
        self.start_x("1024x768x24")
        self.start_weston()
        self.env["QT_QPA_PLATFORM"] = "wayland"
        xwin.xdotool("mousemove", "400", "300")
        return self

    def start(self, name):
        """Starts the desktop NAME (one of DESKTOPS) and waits for it."""
        need("Xvfb", "xdotool", "xprop")
        self.name = name
        open(self.log_path, "w").close()
        socket = "zidodi-%d-%d" % (os.getpid(), int(time.monotonic() * 1000) % 100000)
        self.start_x()
        if name == "mutter-wayland":
            need("mutter")
            need_option("mutter", "--nested")
            self.kind, self.output = "wayland", (800, 600)
            bus = self.start_bus()
            d = self.runtime_dir()
            p = self.spawn("mutter", ["mutter", "--wayland", "--nested", "--no-x11", "--wayland-display", socket],
                           env=dict(os.environ, HOME=os.path.join(self.work, "home"), XDG_RUNTIME_DIR=d,
                                    DBUS_SESSION_BUS_ADDRESS=bus))
            self._wait_socket(p, os.path.join(d, socket), "mutter")
            self.env["WAYLAND_DISPLAY"] = socket
            # Its screen stays black a while after it listens (seconds, on
            # mutter 48 under load), then shows GNOME's background: a
            # picture of the empty desktop is taken once that is drawn.
            waits.wait_until(lambda: self._screen_brightness() > 0.05, 30, every=0.2)
        elif name == "kwin-wayland":
            need("kwin_wayland")
            self.kind, self.output = "wayland", (800, 600)
            bus = self.start_bus()
            d = self.runtime_dir()
            # The installed binary carries a file capability, which a nested
            # run cannot take up ("Operation not permitted"); a plain copy runs.
            kwin = shutil.copy(shutil.which("kwin_wayland"), os.path.join(self.work, "kwin_wayland"))
            p = self.spawn("kwin_wayland", [kwin, "--x11-display", self.env["DISPLAY"], "--socket", socket,
                                            "--width", "800", "--height", "600"],
                           env=self.home_env(XDG_RUNTIME_DIR=d, DBUS_SESSION_BUS_ADDRESS=bus))
            self._wait_socket(p, os.path.join(d, socket), "kwin_wayland")
            self.env["WAYLAND_DISPLAY"] = socket
        elif name == "sway":
            need("sway", "swaymsg")
            self.kind, self.output = "wayland", (1024, 768)
            self.user = self._user_for_sway()
            d = self.runtime_dir(self.user)
            # sway's own defaults, but no X server of its own and no bar.
            config = os.path.join(self.work, "sway.config")
            with open(config, "w") as f:
                f.write("xwayland disable\n")
            os.chmod(config, 0o644)
            p = self.run(["sway", "--config", config], kind="x11", WLR_BACKENDS="x11", WLR_RENDERER="pixman",
                         WLR_X11_OUTPUTS="1", XDG_RUNTIME_DIR=d, WAYLAND_DISPLAY="", QT_QPA_PLATFORM="")

            # sway names its socket itself (wayland-N): unique in a runtime
            # folder of its own.
            def listening():
                files = os.listdir(d)
                socks = [f for f in files if f.startswith("wayland-") and not f.endswith(".lock")]
                if socks and any(f.startswith("sway-ipc.") for f in files):
                    self.env["WAYLAND_DISPLAY"] = socks[0]
                    return True
                return p.poll() is not None
            if not waits.wait_until(listening, 30) or p.poll() is not None:
                self.fail("sway")
        elif name == "weston":
            self.kind, self.output = "wayland", (800, 600)
            self.start_weston()
        elif name in ("openbox", "mutter-x11", "kwin-x11", "i3"):
            self.kind, self.output = "x11", (1280, 1024)
            if name == "openbox":
                need("openbox")
                p = self.spawn("openbox", ["openbox", "--sm-disable"], env=self.home_env())
            elif name == "i3":
                need("i3")
                # i3's defaults but its bar, with a font every system here has.
                config = os.path.join(self.work, "i3.config")
                with open(config, "w") as f:
                    f.write("font pango:DejaVu Sans 9\n")
                p = self.spawn("i3", ["i3", "-c", config], env=self.home_env())
            else:
                wm = {"mutter-x11": ["mutter", "--x11", "--replace"], "kwin-x11": ["kwin_x11", "--replace"]}[name]
                need(wm[0])
                if name == "mutter-x11":
                    need_option("mutter", "--x11")
                bus = self.start_bus()
                p = self.spawn(wm[0], wm, env=self.home_env(XDG_RUNTIME_DIR=self._private_run(),
                                                            DBUS_SESSION_BUS_ADDRESS=bus))
            self._wait_wm(p, name)
        else:
            raise Unavailable('no desktop "%s"' % name)
        self.env["QT_QPA_PLATFORM"] = "wayland" if self.kind == "wayland" else "xcb"
        if self.kind == "x11":
            self.env.pop("WAYLAND_DISPLAY", None)
        home = os.path.join(self.work, "home")
        os.makedirs(home, exist_ok=True)
        if self.user:
            shutil.chown(home, self.user)
        self.rest_pointer()
        return self


def _read_line(fd, seconds):
    """The first line written to the pipe within the time; "" if the
    writer closed it first (a server that died before it named itself)."""
    data, deadline = b"", time.monotonic() + seconds
    while b"\n" not in data:
        left = deadline - time.monotonic()
        if left <= 0 or not select.select([fd], [], [], left)[0]:
            break
        chunk = os.read(fd, 256)
        if not chunk:
            break
        data += chunk
    return data.split(b"\n")[0].decode().strip()


def _zombie(pid):
    try:
        with open("/proc/%d/stat" % pid) as f:
            stat = f.read()
        return stat[stat.rindex(")") + 2] == "Z"
    except (OSError, ValueError, IndexError):
        return True


# What a script may ask the command line for, besides the desktops: Weston
# alone with no screen or input, the same beside a private X server, and
# Weston's screen shown on a private X server with its input from there.
SERVERS = {"weston-headless", "x+weston-headless", "weston-on-x"}


def start_for_script(s, name):
    if name == "weston-headless" or name == "x+weston-headless":
        s.name, s.kind = name, "wayland"
        if name == "x+weston-headless":
            s.start_x("1024x768x24")
        s.start_weston(backend="headless-backend.so")
        s.env["QT_QPA_PLATFORM"] = "wayland"
    elif name == "weston-on-x":
        s.start_weston_on_x()
    else:
        s.start(name)


def main(argv):
    """For a script: starts the desktop (or server), runs the command with
    its environment exported (DESK_KIND, DESK_OUTPUT=WxH where it has a
    screen, and DISPLAY where there is an X server, WAYLAND_DISPLAY,
    XDG_RUNTIME_DIR, QT_QPA_PLATFORM), and ends everything it started with
    it. WORK "-" is a scratch folder of its own, removed at the end.
        session.py DESKTOP|weston-headless|x+weston-headless|weston-on-x WORK COMMAND...
    """
    if len(argv) == 3 and argv[1] == "keyboard-files":
        # For x_session.sh: the X server's options for the keyboard files.
        print(" ".join(_keyboard_files(argv[2])))
        return 0
    if len(argv) < 4 or (argv[1] not in DESKTOPS and argv[1] not in SERVERS):
        print(main.__doc__, file=sys.stderr)
        return 2
    work = tempfile.mkdtemp(prefix="zidodi-session-", dir="/tmp") if argv[2] == "-" else argv[2]
    try:
        with Session(work) as s:
            try:
                start_for_script(s, argv[1])
            except Unavailable as e:
                print(e, file=sys.stderr)
                return 2
            env = dict(os.environ, DESK_KIND=s.kind, **s.env)
            if s.output != (0, 0):
                env["DESK_OUTPUT"] = "%dx%d" % s.output
            if "DISPLAY" not in s.env:
                env.pop("DISPLAY", None)
            if s.kind == "x11":
                env.pop("WAYLAND_DISPLAY", None)
            p = s.spawn("command", argv[3:], env=env, stdout=sys.stdout, stderr=sys.stderr)
            return p.wait()
    finally:
        if argv[2] == "-":
            shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main(sys.argv))
