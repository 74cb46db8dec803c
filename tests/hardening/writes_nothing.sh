#!/usr/bin/env bash
# The program and the tool write nothing: each runs under strace, the window
# program on a private X server driven by keys (another quote, the About box,
# a search, close), the tool through each command. Any open for writing,
# creation, rename or removal of a file fails the test, with two exceptions
# that are the toolkit's and not ours, both printed so they stay visible:
# /dev/null, and anything under the cache and runtime folders ($HOME/.cache,
# $XDG_RUNTIME_DIR), which Qt and fontconfig may use on their own.
# The session has no bus, and the program must not start one, whether the
# bus address is unset or empty: a process it forks to run dbus-launch or
# dbus-daemon fails the test as a bus start-up, and what that process writes
# is shown as the bus's, not counted as ours.
#   writes_nothing.sh ZIDODI ZIDODI_QUOTES COLLECTION
set -u
zidodi=$1 tool=$2 collection=$3
command -v strace >/dev/null || { echo "strace is needed (scripts/deps.sh)" >&2; exit 2; }
work=$(mktemp -d /tmp/zidodi-writes-XXXXXX)
on_exit='rm -rf "$work"'
. "$(dirname "$0")/../../tests/harness/x_session.sh"

. "$(dirname "$0")/traced_run.sh"
traced_surroundings "$collection"
unset XDG_CACHE_HOME XDG_CONFIG_HOME XDG_DATA_HOME
export XDG_DATA_DIRS="$work/nowhere"
calls=open,openat,openat2,creat,rename,renameat,renameat2,unlink,unlinkat,rmdir,mkdir,mkdirat,link,linkat,symlink,symlinkat,truncate
# For the program only: which process runs what, to tell a bus start-up apart.
processes=execve,clone,clone3,fork,vfork
failed=0

# The processes of a trace that run a D-Bus helper (or were started by one),
# one id a line.
bus_processes() {  # trace
  awk '
    $2 ~ /^execve\("[^"]*\/dbus-(launch|daemon)"/ { bus[$1] = 1 }
    /^[0-9]+ +(<\.\.\. )?(clone|clone3|fork|vfork)[( ]/ && $NF ~ /^[0-9]+$/ { parent[$NF] = $1 }
    END {
      for (p in parent) for (q = p; q in parent; q = parent[q]) if (q in bus) bus[p] = 1
      for (p in bus) print p
    }' "$1"
}

# Prints the calls in a trace that write, create or remove; returns 1 when
# any of them is not the toolkit's, or when a session bus was started.
judge() {  # trace, what
  local line path pid bad=0 bus
  bus=" $(bus_processes "$1" | tr '\n' ' ') "
  if [ "$bus" != "  " ]; then
    echo "$2 STARTS (OR TRIES TO START) A SESSION BUS:"
    grep -E '^[0-9]+ +execve\("[^"]*/dbus-(launch|daemon)"' "$1"  | head -n 3
    bad=1
  fi
  while IFS= read -r line; do
    path=$(printf '%s\n' "$line" | sed -n 's/^[^"]*"\([^"]*\)".*/\1/p')
    pid=${line%% *}
    case "$bus" in *" $pid "*) echo "$2, its session bus's: $line"; continue ;; esac
    case "$path" in
      /dev/null | "$XDG_RUNTIME_DIR" | "$XDG_RUNTIME_DIR"/* | "$HOME/.cache" | "$HOME/.cache"/*)
        echo "$2, the toolkit's: $line" ;;
      *) echo "$2 WRITES: $line"; bad=1 ;;
    esac
  done < <(grep -E '^[0-9]+ +(open|openat|openat2)\(.*(O_WRONLY|O_RDWR|O_CREAT|O_TRUNC|O_APPEND)' "$1"
           grep -E '^[0-9]+ +(creat|rename|renameat|renameat2|unlink|unlinkat|rmdir|mkdir|mkdirat|link|linkat|symlink|symlinkat|truncate)\(' "$1")
  return $bad
}

# The trace saw the collection read, so it was watching the right process.
read_collection() {  # trace, what
  grep -qE '"[^"]*zidodi\.txt", O_RDONLY' "$1" || { echo "$2: the trace shows no read of zidodi.txt" >&2; return 1; }
}

start_x
# No bus at all: no address, none in the private runtime folder, none on the
# private X server. Any bus that appears is one the program started.
unset DBUS_SESSION_BUS_ADDRESS
cd "$work/cwd"
strace -f -qq -o "$work/zidodi.trace" -e trace="$calls,$processes" "$zidodi" 2>"$work/zidodi.err" &
pid=$!
step() {  # what, command...
  local what=$1; shift
  "$@" || { echo "zidodi: could not $what" >&2; failed=1; return 1; }
}
# With no window manager nobody hands a new dialog the keyboard: wait for it
# and give it the focus before typing, or a busy machine loses the keys.
focus_new() {  # title
  local w
  w=$(wait_window "$1") && xdotool windowfocus --sync "$w"
}
# The box takes the Return that dismisses it only once it is up; Return in
# the dialog itself does nothing, so press it, again every 2 s, until the
# dialog has closed, for up to 30 s.
dismiss_box() {  # title of the dialog under the box
  local end=$((SECONDS + 30))
  while [ "$SECONDS" -lt "$end" ]; do
    xdotool key Return
    wait_closed "$1" 2 && return 0
  done
  return 1
}
if main=$(wait_window KIRVA); then
  xdotool windowfocus --sync "$main"
  step "press F2" xdotool key F2
  step "open About with F1" xdotool key F1 && step "see About" focus_new "ABOUT KIRVA" &&
    step "close About with Esc" xdotool key Escape && step "see About close" wait_closed "ABOUT KIRVA"
  xdotool windowfocus --sync "$main"
  # Find has the focus: Tab to the field, type, back to Find and press it.
  step "open Search with F3" xdotool key F3 && step "see Search" focus_new "Search Word" &&
    step "type a key word" xdotool key Tab && xdotool type --delay 20 "the" &&
    step "press Find" xdotool key shift+Tab space && step "see Search close" wait_closed "Search Word"
  xdotool windowfocus --sync "$main"
  # A key word found nowhere: the not-found box, dismissed with Enter (which
  # the dialog itself ignores), then the dialog closes.
  step "open Search again" xdotool key F3 && step "see Search again" focus_new "Search Word" &&
    step "type a key word found nowhere" xdotool key Tab ctrl+a && xdotool type --delay 20 "zqxw" &&
    step "press Find again" xdotool key shift+Tab space &&
    step "dismiss the box and see Search close" dismiss_box "Search Word"
  xdotool windowfocus --sync "$main"
  step "close with Shift+Esc" xdotool key shift+Escape
else
  failed=1
fi
wait_gone "$pid"
if [ "$gone_status" != 0 ]; then
  echo "zidodi ended with status $gone_status" >&2
  cat "$work/zidodi.err" >&2
  failed=1
fi
read_collection "$work/zidodi.trace" zidodi || failed=1
judge "$work/zidodi.trace" zidodi || failed=1

# An empty address names no bus either: a short run with it set empty, from
# start to Shift+Esc, starts none and writes nothing.
export DBUS_SESSION_BUS_ADDRESS=
strace -f -qq -o "$work/empty-bus.trace" -e trace="$calls,$processes" "$zidodi" 2>"$work/empty-bus.err" &
pid=$!
if main=$(wait_window KIRVA); then
  xdotool windowfocus --sync "$main"
  step "close with Shift+Esc (empty bus address)" xdotool key shift+Escape
else
  failed=1
fi
wait_gone "$pid"
[ "$gone_status" = 0 ] || { echo "zidodi with an empty bus address ended with status $gone_status" >&2; failed=1; }
read_collection "$work/empty-bus.trace" "zidodi, empty bus address" || failed=1
judge "$work/empty-bus.trace" "zidodi, empty bus address" || failed=1
unset DBUS_SESSION_BUS_ADDRESS

for command in "check" "show 1" "random" "search the the -f zidodi.txt"; do
  # shellcheck disable=SC2086
  strace -f -qq -o "$work/tool.trace" -e trace="$calls" "$tool" $command >/dev/null 2>&1
  read_collection "$work/tool.trace" "zidodi-quotes $command" || failed=1
  # The tool has no toolkit: nothing at all is allowed in its own process.
  # check starts the window's layout program, which is judged as the
  # window program is.
  tool_pid=$(head -n 1 "$work/tool.trace" | cut -d ' ' -f 1)
  grep -E "^$tool_pid " "$work/tool.trace" > "$work/tool-own.trace"
  grep -vE "^$tool_pid " "$work/tool.trace" > "$work/tool-layout.trace"
  if grep -E '(O_WRONLY|O_RDWR|O_CREAT|O_TRUNC|O_APPEND)|^[0-9]+ +(creat|rename|renameat|renameat2|unlink|unlinkat|rmdir|mkdir|mkdirat|link|linkat|symlink|symlinkat|truncate)\(' "$work/tool-own.trace"; then
    echo "zidodi-quotes $command writes" >&2
    failed=1
  fi
  judge "$work/tool-layout.trace" "zidodi-quotes $command, its layout program" || failed=1
done

[ "$failed" = 0 ] && echo "nothing written"
exit "$failed"
