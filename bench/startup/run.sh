#!/usr/bin/env bash
# Start-up benchmark: on a private Xvfb, runs zidodi's start-up harness and
# the Qt floor RUNS times each, alternately, and prints the medians of the
# time from exec to the end of the first paint and of the peak RSS, with the
# ratios of zidodi to the floor. Both show the same quote: the collection
# holds it in every place the random pick can reach.
# Usage: bench/startup/run.sh BUILD_DIR [RUNS]   (RUNS defaults to 30)
set -eu
. "$(dirname "$0")/../../tests/harness/x_session.sh"
build=$(cd "${1:?usage: run.sh BUILD_DIR [RUNS]}" && pwd)
runs=${2:-30}
for f in startup_harness startup_floor startup_runner; do
  [ -x "$build/bin/$f" ] || { echo "run.sh: $build/bin/$f is not built" >&2; exit 1; }
done
command -v Xvfb >/dev/null || { echo "run.sh: Xvfb is not installed (scripts/deps.sh installs it)" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/zidodi-startup.XXXXXX")
cleanup() {
  x_stop
  rm -rf "$work"
}
trap cleanup EXIT

quote='A river cuts through rock not because of its power but because of its persistence, so keep at it a little every day and the canyon will follow.'
printf '%s' "$quote" >"$work/quote.txt"
{ printf '\n%s*' "$quote"; for _ in $(seq 1 110); do printf '%s*' "$quote"; done; } >"$work/zidodi.txt"
mkdir -m 700 "$work/runtime"

# -noreset: as on a desktop, the server does not restart between runs when
# its last client leaves, so no run pays for the previous one's restart.
x_start 10 -screen 0 1024x768x24 -noreset ||
  { cat "$work/xvfb.log" >&2; echo "run.sh: Xvfb did not start" >&2; exit 1; }

cd "$work"
env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u XDG_SESSION_TYPE \
  XDG_RUNTIME_DIR="$work/runtime" XDG_DATA_HOME="$work/runtime" XDG_DATA_DIRS="$work/runtime" \
  "$build/bin/startup_runner" "$runs" "$build/bin/startup_harness" "$build/bin/startup_floor" "$work/quote.txt"
