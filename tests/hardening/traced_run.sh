# shellcheck shell=bash
# Surroundings of its own for a run of the program under strace, all in
# $work: a home, a runtime folder (mode 0700) and a working folder holding
# the collection. Sourced.
#   traced_surroundings COLLECTION
traced_surroundings() {
  mkdir -p "$work/home" "$work/run" "$work/cwd"
  chmod 700 "$work/run"
  cp "$1" "$work/cwd/zidodi.txt"
  export HOME="$work/home" XDG_RUNTIME_DIR="$work/run"
  # LeakSanitizer cannot run under ptrace; leaks are the other tests' business.
  export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
}
