#!/usr/bin/env bash
# Installs, from Debian's packages, whatever this machine still lacks to build,
# run and test the program. Safe to run again: it installs only what is missing.
#   deps.sh       everything the tests need too (the desktops, the screen reader)
#   deps.sh run   only what building and running the program needs
set -eu
run_packages=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev qt6-qpa-plugins fonts-dejavu-core libicu-dev
  qt6-wayland qt6-wayland-dev qt6-base-private-dev zlib1g-dev
  imagemagick  # scales the icon
)
packages=(
  "${run_packages[@]}"
  libgtest-dev libgmock-dev libbenchmark-dev
  # The fonts a desktop installs (Noto is the default sans of some): the
  # tests that measure text keep to DejaVu; a few run on whatever is there.
  fonts-noto-core fonts-noto-cjk
  # Line breaking and reading direction in the window's text layout.
  libicu-dev
  xvfb xdotool x11-utils imagemagick
  strace clang libclang-rt-dev  # the sanitizers' runtime of the release's own clang
  desktop-file-utils man-db dpkg-dev file procps
  weston qt6-wayland wl-clipboard xclip
  qt6-wayland-dev qt6-base-private-dev
  python3-pyatspi at-spi2-core dbus-daemon
  orca speech-dispatcher python3-speechd qt6-gtk-platformtheme
  lintian appstream
  fortune-mod fortunes-min fortunes
  zlib1g-dev fortunes-de fortunes-zh
  openbox i3-wm  # i3: a tiling window manager that floats dialogs and fixed-size windows
  # Two monitors on one X server (xrandr --setmonitor), and the window
  # managers the fixed place and the window's hints are checked under.
  x11-xserver-utils xfwm4 xfconf icewm
  wmctrl  # asks a window manager for full screen, as its window menu would
  dbus-x11
  mutter kwin-wayland kwin-x11 kwin-style-breeze sway python3
)
[ "${1:-}" = run ] && packages=("${run_packages[@]}")
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
# Waits for another apt or dpkg run to finish instead of failing at once.
lock=(-o DPkg::Lock::Timeout=600)

installed() {  # package
  # A package whose triggers are still being run by another apt is installed.
  dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -Eq "^install ok (installed|triggers-pending|triggers-awaited)$"
}

updated=no
install_missing() {  # packages...
  local missing=() p
  for p in "$@"; do installed "$p" || missing+=("$p"); done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  if [ $updated = no ]; then $sudo apt-get "${lock[@]}" update -qq; updated=yes; fi
  DEBIAN_FRONTEND=noninteractive $sudo apt-get "${lock[@]}" install -y -qq --no-install-recommends "${missing[@]}"
}

# The first of the packages that this release has (already installed, or
# known to apt), so one list serves every release.
first_available() {  # packages...
  local p
  for p in "$@"; do installed "$p" && { echo "$p"; return; }; done
  if [ $updated = no ]; then $sudo apt-get "${lock[@]}" update -qq; updated=yes; fi
  for p in "$@"; do
    [ -n "$(apt-cache policy "$p" 2>/dev/null | awk '/Candidate:/ && $2 != "(none)" { print $2 }')" ] &&
      { echo "$p"; return; }
  done
  echo "deps: this release has none of: $*" >&2
  return 1
}

install_missing "${packages[@]}"
[ "${1:-}" = run ] && exit 0
# Esperanto fortunes: the ISO-8859-3 package where the release still has one
# (the import test reads it as a Latin-3 file), else the UTF-8 one.
install_missing "$(first_available fortunes-eo-iso3 fortunes-eo)"
# The GTK message box the Wayland start-up bench measures the program
# against, where the release still has it (testing, forky, has none).
if box=$(first_available gxmessage 2>/dev/null); then install_missing "$box"; fi
