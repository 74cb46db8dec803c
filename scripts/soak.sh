#!/usr/bin/env bash
# Soak: the window program on a private X server, driven with xdotool:
# F2 pressed many times, then many searches (F3, a key word typed, Find,
# the dialog closing, with a not-found box to dismiss now and then), all
# against the shipped collection. It prints the resident memory (VmRSS) and
# what the layer holds (windows, queued messages, widgets, timers, the heap
# malloc has handed out) along the way and at exit. It fails if anything is
# left behind, or if, from the first 100 of a kind to the last, F2 presses or
# searches raise VmRSS by more than 1 MiB or the heap in use by more than 64
# KiB. The first dialog and box cost about 1.7 MiB once (the toolkit's code
# and caches for them), so each kind is measured from its own first 100.
#   scripts/soak.sh [BUILD_DIR] [F2_PRESSES] [SEARCHES]
# Defaults: ${ZIDODI_BUILD:-build}, 2000, 300. Takes about 3 minutes.
set -u
top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-${ZIDODI_BUILD:-$top/build}}
presses=${2:-2000}
searches=${3:-300}
zidodi="$build/bin/zidodi"
[ -x "$zidodi" ] || { echo "soak.sh: no $zidodi; build first" >&2; exit 2; }

work=$(mktemp -d /tmp/zidodi-soak-XXXXXX)
on_exit='[ -n "${pid:-}" ] && kill "$pid" 2>/dev/null; rm -rf "$work"'
. "$top/tests/harness/x_session.sh"
mkdir -p "$work/home" "$work/run" "$work/cwd"
chmod 700 "$work/run"
cp "$top/data/zidodi.txt" "$work/cwd/zidodi.txt"
export HOME="$work/home" XDG_RUNTIME_DIR="$work/run" XDG_DATA_DIRS="$work/nowhere" ZIDODI_COUNTS=1
start_x
cd "$work/cwd"
"$zidodi" 2>"$work/zidodi.err" &
pid=$!
main=$(wait_window KIRVA) || exit 1
xdotool windowfocus --sync "$main"

rss_kib() { awk '/^VmRSS:/ { print $2 }' "/proc/$pid/status"; }
heap_kib() { counts | sed -n 's/.*heap in use \([0-9]*\) KiB.*/\1/p'; }

# Asks the layer for its counts and prints the line it answers with.
counts() {
  local before after i
  before=$(grep -c '^zidodi counts now' "$work/zidodi.err")
  kill -USR1 "$pid"
  for i in $(seq 100); do
    after=$(grep -c '^zidodi counts now' "$work/zidodi.err")
    [ "$after" -gt "$before" ] && break
    sleep 0.05
  done
  grep '^zidodi counts now' "$work/zidodi.err" | tail -n 1 | sed 's/^zidodi counts now: //'
}

# Waits until the layer has seen n key presses in all, so a sample is taken
# only after every key sent so far has been handled.
keys_seen() { counts | sed -n 's/.*key presses \([0-9]*\).*/\1/p'; }
wait_keys() {
  local i
  for i in $(seq 200); do
    [ "$(keys_seen)" -ge "$1" ] && return 0
    sleep 0.1
  done
  echo "only $(keys_seen) of $1 key presses arrived" >&2
  return 1
}

report() {  # label
  printf '%-28s VmRSS %6s KiB   %s\n' "$1" "$(rss_kib)" "$(counts)"
}

sent=0
press_f2() {  # how many
  local left=$1 batch
  while [ "$left" -gt 0 ]; do
    batch=$(( left < 100 ? left : 100 ))
    # shellcheck disable=SC2046
    xdotool key --delay 4 $(yes F2 | head -n "$batch")
    sent=$((sent + batch))
    left=$((left - batch))
  done
  wait_keys "$sent"
}

report "started"
press_f2 100
report "after 100 F2"
rss_f2_100=$(rss_kib) heap_f2_100=$(heap_kib)
press_f2 $((presses - 100))
report "after $presses F2"
rss_f2_end=$(rss_kib) heap_f2_end=$(heap_kib)

# A few key words found quote after quote until they run dry, and one that
# is never found, so the not-found box comes up too.
words=(the love man time life good never zqxw)
failed=0
search() {  # word
  xdotool key F3
  wait_window "Search Word" >/dev/null || return 1
  # Find has the focus: Tab to the field, replace its text, back to Find.
  xdotool key Tab ctrl+a
  xdotool type --delay 2 "$1"
  xdotool key shift+Tab space
  local i
  for i in $(seq 50); do
    xdotool search --onlyvisible --name '^Search Word$' >/dev/null 2>&1 || return 0
    # Enter dismisses a not-found box; in the dialog itself it does nothing.
    xdotool key Return
    sleep 0.1
  done
  echo "the Search dialog did not close after \"$1\"" >&2
  return 1
}
for n in $(seq "$searches"); do
  search "${words[$(( (n / 7) % ${#words[@]} ))]}" || { failed=1; break; }
  xdotool windowfocus --sync "$main"
  if [ "$n" -eq 1 ] || [ "$n" -eq 30 ] || [ $((n % 100)) -eq 0 ]; then
    report "after $n search$([ "$n" -gt 1 ] && echo es)"
  fi
  [ "$n" -eq 100 ] && rss_s_100=$(rss_kib) heap_s_100=$(heap_kib)
done
report "at the end"
rss_s_end=$(rss_kib) heap_s_end=$(heap_kib)
end_counts=$(counts)

xdotool key shift+Escape
wait_gone "$pid"
pid=""
at_exit=$(sed -n 's/^zidodi counts at exit: //p' "$work/zidodi.err")
echo "at exit (status $gone_status):       $at_exit"

# Growth from the first 100 of a kind to the last: label, VmRSS and heap at
# both ends, in KiB.
growth() {
  echo "$1: VmRSS $2 -> $3 KiB ($(( $3 - $2 )) KiB), heap in use $4 -> $5 KiB ($(( $5 - $4 )) KiB)"
  [ $(( $3 - $2 )) -le 1024 ] || { echo "$1: VmRSS grew by more than 1 MiB" >&2; failed=1; }
  [ $(( $5 - $4 )) -le 64 ] || { echo "$1: the heap grew by more than 64 KiB" >&2; failed=1; }
}
growth "F2, 100 to $presses" "$rss_f2_100" "$rss_f2_end" "$heap_f2_100" "$heap_f2_end"
if [ "$searches" -ge 100 ]; then
  growth "searches, 100 to $searches" "$rss_s_100" "$rss_s_end" "$heap_s_100" "$heap_s_end"
fi
echo "whole run: VmRSS after 100 F2 $rss_f2_100 KiB, at the end $rss_s_end KiB ($(( rss_s_end - rss_f2_100 )) KiB)"
case "$end_counts" in
  "windows 1, queued 0, widgets "*", timers 0, "*) ;;
  *) echo "left behind while running: $end_counts" >&2; failed=1 ;;
esac
case "$at_exit" in
  "windows 0, queued 0, widgets 0, top-level widgets 0, timers 0, "*) ;;
  *) echo "left behind at exit: $at_exit" >&2; failed=1 ;;
esac
[ "$gone_status" = 0 ] || { echo "zidodi ended with status $gone_status" >&2; failed=1; }
grep -v '^zidodi counts' "$work/zidodi.err" >&2
exit "$failed"
