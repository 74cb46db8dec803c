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
  strace clang libclang-rt-14-dev
  desktop-file-utils man-db dpkg-dev file procps
  weston qt6-wayland wl-clipboard xclip
  qt6-wayland-dev qt6-base-private-dev
  python3-pyatspi at-spi2-core dbus-daemon
  orca speech-dispatcher python3-speechd qt6-gtk-platformtheme
  lintian appstream
  fortune-mod fortunes-min fortunes
  zlib1g-dev fortunes-de fortunes-zh fortunes-eo-iso3
  openbox
  dbus-x11
  mutter kwin-wayland kwin-x11 kwin-style-breeze sway python3
)
[ "${1:-}" = run ] && packages=("${run_packages[@]}")
missing=()
for p in "${packages[@]}"; do
  # A package whose triggers are still being run by another apt is installed.
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -Eq "^install ok (installed|triggers-pending|triggers-awaited)$" \
    || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
echo "Installing: ${missing[*]}"
# Waits for another apt or dpkg run to finish instead of failing at once.
lock=(-o DPkg::Lock::Timeout=600)
$sudo apt-get "${lock[@]}" update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get "${lock[@]}" install -y -qq --no-install-recommends "${missing[@]}"
