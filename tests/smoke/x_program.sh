# shellcheck shell=bash
# The program alone on a private Xvfb, for the smoke scripts. Sourced, after
# x_session.sh, with the tools the script needs:
#   x_program_start NAME TOOL...
#                 skips the test (status 77) when a tool is missing; makes
#                 $work (named for NAME) with run/ for the collection, empty/
#                 and runtime/, and ends the program and the X server on every
#                 way out
#   fail TEXT     says what failed, with what the program printed, and ends
#   x_program_run PROG
#                 starts PROG in $work/run, where only that folder's collection
#                 can be found, on $DISPLAY; app_pid holds its process id
#   x_program_status WHAT
#                 waits up to 60 s for the program to end and sets rc to its
#                 status; fails, naming WHAT, when it did not end
app_pid=""

x_program_start() {  # name, tools...
  local name=$1 tool
  shift
  for tool in Xvfb xdotool timeout "$@"; do
    command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed (scripts/deps.sh installs it)"; exit 77; }
  done
  work=$(mktemp -d "${TMPDIR:-/tmp}/zidodi-$name.XXXXXX")
  trap x_program_cleanup EXIT
  trap 'exit 130' INT TERM
  mkdir "$work/run" "$work/empty"
  mkdir -m 700 "$work/runtime"
}

x_program_cleanup() {
  local rc=$?
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null
  x_stop
  rm -rf "$work"
  exit $rc
}

fail() { echo "FAIL: $*"; [ -f "$work/zidodi.log" ] && sed 's/^/    /' "$work/zidodi.log"; exit 1; }

x_program_run() {  # program
  (cd "$work/run" && exec env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u XDG_SESSION_TYPE \
     XDG_DATA_HOME="$work/empty" XDG_DATA_DIRS="$work/empty" XDG_RUNTIME_DIR="$work/runtime" \
     timeout -k 5 120 "$1") >"$work/zidodi.log" 2>&1 &
  app_pid=$!
}

x_program_status() {  # what it was asked to end by
  rc=""
  wait_until 60 process_gone "$app_pid" || fail "zidodi was still running 60 seconds after $1"
  wait "$app_pid"
  rc=$?
  app_pid=""
}
