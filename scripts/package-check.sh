#!/usr/bin/env bash
# Builds the Debian package in a build folder, installs it the way a user
# would, and checks the installed program end to end:
#   - lintian finds nothing wrong with it (every tag it still reports is
#     one listed below, with the reason it stays);
#   - the package holds the binaries, the collection, launcher, icons, man
#     pages, licence, changelog and AppStream entry, and depends on the Qt 6
#     libraries; the binaries are hardened and stripped;
#   - appstreamcli accepts the installed AppStream entry (scripts/metainfo-check.sh);
#   - zidodi-quotes, run from an empty folder with an empty home, finds the
#     installed collection /usr/share/zidodi/zidodi.txt and calls it sound;
#   - the installed zidodi opens its "KIRVA" window on a private Xvfb and
#     ends with status 0 on Shift+Esc;
#   - the package removes cleanly.
# Every step has a time limit, and the X server, the program and the package
# are cleaned up on every way out.
#
# Usage: scripts/package-check.sh BUILD_DIR
# BUILD_DIR may be configured already (as scripts/test.sh does); if it is not,
# it is configured here with the default options. Needs root or sudo (apt-get).
set -uo pipefail

top=$(cd "$(dirname "$0")/.." && pwd)
. "$top/tests/harness/x_session.sh"
build=${1:?usage: package-check.sh BUILD_DIR}
mkdir -p "$build" && build=$(cd "$build" && pwd)

step() { printf '\n== %s\n' "$*"; }
fail() { printf 'package-check: FAILED: %s\n' "$*" >&2; exit 1; }

sudo=""
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || fail "needs root, or sudo, to install the package"
  sudo="sudo"
fi
for tool in cmake cpack dpkg-deb apt-get Xvfb xdotool timeout lintian appstreamcli readelf; do
  command -v "$tool" >/dev/null || fail "$tool is not installed (scripts/deps.sh installs it)"
done

work=$(mktemp -d "${TMPDIR:-/tmp}/zidodi-package-check.XXXXXX")
app_pid=""
installed_by_us=0

cleanup() {
  local rc=$?
  if [ -n "$app_pid" ] && kill -0 "$app_pid" 2>/dev/null; then
    kill "$app_pid" 2>/dev/null; sleep 0.5; kill -9 "$app_pid" 2>/dev/null
  fi
  x_stop
  if [ "$installed_by_us" -eq 1 ]; then
    echo "package-check: removing the package after a failed check" >&2
    DEBIAN_FRONTEND=noninteractive timeout 900 $sudo apt-get -o DPkg::Lock::Timeout=600 remove -y -qq zidodi >/dev/null 2>&1
  fi
  rm -rf "$work"
  exit $rc
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# ---------------------------------------------------------------- build
step "Building the package in $build"
if [ ! -f "$build/CMakeCache.txt" ]; then
  timeout 600 cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    || fail "configuring $build"
fi
timeout 1800 cmake --build "$build" -j "$(nproc)" || fail "building in $build"
rm -f "$build"/zidodi_*.deb
(cd "$build" && timeout 600 cpack -G DEB) || fail "cpack -G DEB"
debs=("$build"/zidodi_*_*.deb)
{ [ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ]; } || fail "expected one zidodi_<version>_<arch>.deb in $build"
deb=${debs[0]}
echo "package: $(basename "$deb")"

# ---------------------------------------------------------------- lintian
step "lintian"
# The tags that stay, each with its reason:
#   package-contains-documentation-outside-usr-share-doc [usr/share/zidodi/zidodi.txt]
#     lintian takes any .txt for documentation; zidodi.txt is the collection
#     the program reads at run time, and its name is the program's own.
#   appstream-metadata-validation-failed (lintian on AppStream 1.0)
#     appstreamcli validate-tree fails the entry on its one warning, that
#     it links no home page: KIRVA has none. The entry itself is checked at
#     its strictest below, after the install (scripts/metainfo-check.sh),
#     where only that remark may stay.
allowed_tags=(
  "I: zidodi: package-contains-documentation-outside-usr-share-doc [usr/share/zidodi/zidodi.txt]"
  'W: zidodi: appstream-metadata-validation-failed Problems reported by "appstreamcli validate-tree".'
)
lintian_out=$(timeout 600 lintian --fail-on none --display-info --pedantic --display-experimental "$deb" 2>&1) \
  || { printf '%s\n' "$lintian_out" >&2; fail "lintian did not run"; }
printf '%s\n' "$lintian_out" | grep -v 'root privileges is not recommended'
unexpected=$(printf '%s\n' "$lintian_out" | grep -E '^[EWIPXO]: ' | grep -vxF -f <(printf '%s\n' "${allowed_tags[@]}"))
[ -z "$unexpected" ] || fail "lintian reports: $unexpected"

# ---------------------------------------------------------------- contents
step "Checking what the package holds"
contents=$(dpkg-deb -c "$deb" | awk '{print $NF}' | sed 's|^\./|/|')
for path in /usr/games/zidodi /usr/games/zidodi-quotes /usr/share/zidodi/zidodi.txt \
            /usr/share/applications/zidodi.desktop \
            /usr/share/metainfo/org.example.zidodi.metainfo.xml \
            /usr/share/doc/zidodi/copyright /usr/share/doc/zidodi/changelog.gz \
            /usr/share/icons/hicolor/32x32/apps/zidodi.png \
            /usr/share/icons/hicolor/48x48/apps/zidodi.png \
            /usr/share/icons/hicolor/64x64/apps/zidodi.png \
            /usr/share/icons/hicolor/128x128/apps/zidodi.png \
            /usr/share/man/man6/zidodi.6.gz /usr/share/man/man1/zidodi-quotes.1.gz \
            /usr/libexec/zidodi/zidodi-window-fit /usr/libexec/zidodi/zidodi-wayland.so; do
  grep -qx "$path" <<<"$contents" || fail "the package lacks $path"
done
depends=$(dpkg-deb -f "$deb" Depends)
recommends=$(dpkg-deb -f "$deb" Recommends)
echo "Depends: $depends"
echo "Recommends: $recommends"
grep -q 'libqt6widgets6' <<<"$depends" || fail "Depends does not name the Qt 6 Widgets library"
grep -q 'qt6-wayland' <<<"$recommends" || fail "Recommends does not name qt6-wayland"
section=$(dpkg-deb -f "$deb" Section)
[ "$section" = games ] || fail "the package's section is '$section', not games like its manual zidodi(6)"

# The binaries as shipped: position-independent, relocations read-only and
# bound at start, stack protector and fortified calls in, no debugging
# information or compiler notes left.
mkdir -p "$work/unpacked"
dpkg-deb -x "$deb" "$work/unpacked" || fail "dpkg-deb -x"
for program in zidodi zidodi-quotes; do
  elf=$work/unpacked/usr/games/$program
  readelf -hW "$elf" | grep -q 'Type: *DYN' || fail "$program is not position-independent"
  readelf -dW "$elf" | grep -q 'FLAGS_1.*PIE' || fail "$program is not a PIE"
  readelf -lW "$elf" | grep -q GNU_RELRO || fail "$program has no RELRO segment"
  readelf -dW "$elf" | grep -q 'BIND_NOW' || fail "$program is not bound now (no full RELRO)"
  symbols=$(readelf -sW --dyn-syms "$elf")
  grep -q '__stack_chk_fail' <<<"$symbols" || fail "$program has no stack protector"
  grep -qE '__[a-z]+_chk@' <<<"$symbols" || fail "$program calls no fortified function"
  sections=$(readelf -SW "$elf")
  ! grep -qE '\.comment|\.debug_|\.symtab' <<<"$sections" || fail "$program still carries .comment, debugging or symbol sections"
  echo "$program: PIE, full RELRO, stack protector, $(grep -oE '__[a-z]+_chk@' <<<"$symbols" | sort -u | wc -l) fortified calls, stripped"
done

# ---------------------------------------------------------------- install
step "Installing the package"
if dpkg-query -W -f='${Status}' zidodi 2>/dev/null | grep -q "install ok installed"; then
  # A leftover of the same version would not be replaced by this build.
  DEBIAN_FRONTEND=noninteractive timeout 900 $sudo apt-get -o DPkg::Lock::Timeout=600 remove -y -qq zidodi \
    || fail "removing an older zidodi"
fi
installed_by_us=1
(cd "$build" && DEBIAN_FRONTEND=noninteractive timeout 900 $sudo apt-get -o DPkg::Lock::Timeout=600 install -y "./$(basename "$deb")") \
  || fail "apt-get install ./$(basename "$deb")"
for path in /usr/games/zidodi /usr/games/zidodi-quotes /usr/share/zidodi/zidodi.txt; do
  [ -f "$path" ] || fail "$path is missing after the install"
done

step "appstreamcli validate on the installed entry"
# At its strictest; the remarks that stay are metainfo-check.sh's, with reasons.
bash "$top/scripts/metainfo-check.sh" /usr/share/metainfo/org.example.zidodi.metainfo.xml \
  || fail "appstreamcli does not accept the installed AppStream entry"

# A user's own program and data must not stand in for the installed ones:
# run from an empty folder, with an empty home and the default data dirs.
mkdir -p "$work/empty" "$work/home"
mkdir -m 700 "$work/runtime"
run_clean() {
  (cd "$work/empty" && env -u XDG_DATA_HOME -u XDG_DATA_DIRS HOME="$work/home" \
     PATH=/usr/bin:/bin "$@")
}

# ---------------------------------------------------------------- the tool
step "zidodi-quotes check from an empty folder"
# strace, where it may trace, shows which file the tool really read.
if command -v strace >/dev/null && strace -qq -o /dev/null true 2>/dev/null; then
  run_clean timeout 60 strace -f -qq -e trace=open,openat -o "$work/open.log" /usr/games/zidodi-quotes check
  rc=$?
else
  run_clean timeout 60 /usr/games/zidodi-quotes check
  rc=$?
fi
[ $rc -eq 0 ] || fail "zidodi-quotes check exited $rc"
if [ -f "$work/open.log" ]; then
  # The successful opens of a zidodi.txt, in order; the first is the one read.
  opened=$(sed -n 's/.*open[a-z]*(.*"\([^"]*zidodi\.txt\)".* = [0-9][0-9]*$/\1/p' "$work/open.log" | head -n 1)
  [ -n "$opened" ] || { cat "$work/open.log" >&2; fail "zidodi-quotes opened no zidodi.txt"; }
  [ "$(cd "$work/empty" && realpath -- "$opened")" = /usr/share/zidodi/zidodi.txt ] \
    || fail "zidodi-quotes read $opened, not /usr/share/zidodi/zidodi.txt"
  echo "read: $opened"
fi

# ---------------------------------------------------------------- the window
step "Starting the installed zidodi under Xvfb"
x_start 10 -screen 0 1024x768x24 || { cat "$work/xvfb.log" >&2; fail "Xvfb did not start"; }
echo "DISPLAY=$DISPLAY"

# The program gets a time limit of its own: if the key is lost, it is ended
# and the check fails instead of hanging.
(cd "$work/empty" && exec env -u XDG_DATA_HOME -u XDG_DATA_DIRS HOME="$work/home" \
   XDG_RUNTIME_DIR="$work/runtime" QT_QPA_PLATFORM=xcb timeout -k 5 60 /usr/games/zidodi) >"$work/zidodi.log" 2>&1 &
app_pid=$!

window=$(x_window KIRVA 20)
if [ -z "$window" ]; then
  if ! kill -0 "$app_pid" 2>/dev/null; then
    wait "$app_pid"; rc=$?
    cat "$work/zidodi.log" >&2
    fail "zidodi ended with status $rc before its window appeared"
  fi
  cat "$work/zidodi.log" >&2
  fail "no visible window titled KIRVA within 20 seconds"
fi
echo "window: $window ($(xdotool getwindowname "$window" 2>/dev/null))"

step "Closing it with Shift+Esc"
# No window manager runs here, so give the window the keyboard focus
# directly, then type the key through the X server like a user would.
timeout 10 xdotool windowfocus --sync "$window" >/dev/null 2>&1 \
  || timeout 10 xdotool windowfocus "$window" >/dev/null 2>&1
sleep 0.3
timeout 10 xdotool key --clearmodifiers shift+Escape || fail "xdotool could not send Shift+Esc"

rc=""
for _ in $(seq 1 150); do
  if ! kill -0 "$app_pid" 2>/dev/null; then
    wait "$app_pid"; rc=$?
    break
  fi
  sleep 0.1
done
if [ -z "$rc" ]; then
  cat "$work/zidodi.log" >&2
  fail "zidodi was still running 15 seconds after Shift+Esc"
fi
app_pid=""
[ "$rc" -eq 0 ] || { cat "$work/zidodi.log" >&2; fail "zidodi exited with status $rc after Shift+Esc (expected 0)"; }
echo "zidodi exited with status 0"

x_stop

# ---------------------------------------------------------------- remove
step "Removing the package"
DEBIAN_FRONTEND=noninteractive timeout 900 $sudo apt-get -o DPkg::Lock::Timeout=600 remove -y zidodi || fail "apt-get remove zidodi"
installed_by_us=0
for path in /usr/games/zidodi /usr/games/zidodi-quotes /usr/share/zidodi/zidodi.txt \
            /usr/share/metainfo/org.example.zidodi.metainfo.xml /usr/share/doc/zidodi/copyright; do
  [ ! -e "$path" ] || fail "$path is still there after the removal"
done

step "package-check: all passed"
