#!/bin/bash
# Installs the build into a scratch prefix and checks that what the desktop
# is told about exists where it looks: the launcher's Exec program in the
# programs' folder, its Icon at every hicolor size, sharp (no colours beyond the drawn ones),
# the man pages, the collection, the licence and changelog, and the
# AppStream entry whose launchable is the installed launcher.
# Usage: check_install_layout.sh BUILD_DIR CHECK_EXEC(0|1) [BINDIR]
set -u
build=${1:?usage: check_install_layout.sh BUILD_DIR CHECK_EXEC [BINDIR]}
check_exec=${2:-1}
bindir=${3:-games}
prefix=$(mktemp -d "${TMPDIR:-/tmp}/zidodi-layout.XXXXXX")
trap 'rm -rf "$prefix"' EXIT
status=0
bad() { echo "$*"; status=1; }

cmake --install "$build" --prefix "$prefix" >"$prefix.log" 2>&1 || { cat "$prefix.log"; rm -f "$prefix.log"; exit 1; }
rm -f "$prefix.log"

launcher=$prefix/share/applications/zidodi.desktop
[ -f "$launcher" ] || { echo "launcher not installed"; exit 1; }
exec_prog=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$launcher")
icon=$(sed -n 's/^Icon=//p' "$launcher")
[ -n "$exec_prog" ] || bad "launcher has no Exec"
[ -n "$icon" ] || bad "launcher has no Icon"

if [ "$check_exec" = 1 ] && [ ! -x "$prefix/$bindir/$exec_prog" ]; then
  bad "launcher runs '$exec_prog', which is not installed in $bindir"
fi

# Colours of the drawn icon (the XPM's colour lines, transparency included).
drawn=$(sed -n 's/^"[0-9]* [0-9]* \([0-9]*\) [0-9]*",*$/\1/p' "$(dirname "$0")/../../res/zidodi.xpm" | head -n 1)
for size in 32 48 64 128; do
  png=$prefix/share/icons/hicolor/${size}x${size}/apps/$icon.png
  if [ ! -f "$png" ]; then bad "no ${size}x${size} icon named '$icon'"; continue; fi
  # Width and height stand big-endian at bytes 16..23 of a PNG.
  dims=$(od -An -tu1 -j16 -N8 "$png" | awk '{ printf "%dx%d", $3 * 256 + $4, $7 * 256 + $8 }')
  [ "$dims" = "${size}x${size}" ] || bad "$png is $dims, not ${size}x${size}"
  if command -v identify >/dev/null && [ -n "$drawn" ]; then
    colours=$(identify -format '%k' "$png")
    [ "$colours" -le "$drawn" ] || bad "$png has $colours colours, more than the $drawn drawn: it was smoothed"
  fi
done

for f in share/man/man6/zidodi.6.gz share/man/man1/zidodi-quotes.1.gz share/zidodi/zidodi.txt \
         share/doc/zidodi/copyright share/doc/zidodi/changelog.gz; do
  [ -f "$prefix/$f" ] || bad "$f not installed"
done
if gzip -t "$prefix/share/doc/zidodi/changelog.gz" 2>/dev/null; then
  # gzip -n: no name or time stamp in the header (bytes 4..9 are zero).
  stamp=$(od -An -tu1 -j3 -N5 "$prefix/share/doc/zidodi/changelog.gz" | tr -d ' ')
  [ "$stamp" = 00000 ] || bad "changelog.gz carries a name or time stamp (not gzip -n)"
else
  bad "changelog.gz is not a gzip file"
fi

# The AppStream entry: named after its id, launching the installed launcher.
metainfo=$(ls "$prefix"/share/metainfo/*.metainfo.xml 2>/dev/null)
if [ "$(wc -w <<<"$metainfo")" -ne 1 ]; then
  bad "expected one AppStream entry in share/metainfo, found: ${metainfo:-none}"
else
  id=$(sed -n 's:.*<id>\(.*\)</id>.*:\1:p' "$metainfo")
  [ "$(basename "$metainfo")" = "$id.metainfo.xml" ] || bad "$(basename "$metainfo") is not named after its id '$id'"
  launchable=$(sed -n 's:.*<launchable type="desktop-id">\(.*\)</launchable>.*:\1:p' "$metainfo")
  [ -f "$prefix/share/applications/$launchable" ] || bad "AppStream launchable '$launchable' is not an installed launcher"
fi
exit $status
