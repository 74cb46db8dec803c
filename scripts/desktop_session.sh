# shellcheck shell=bash
# The desktops people use, each on a private X server, for a script or a
# test: the Wayland compositors of GNOME (mutter), KDE (kwin) and sway
# nested in Xvfb, Weston, and the X11 window managers openbox, mutter and
# kwin. Sourced; the caller sets work= (a scratch folder) first. Keys and
# clicks reach every one of them through xdotool on that X server: a
# nested compositor takes its input from its window there.
#
# Each gets a runtime folder, a home and (mutter, kwin) a session bus of its
# own under $work, so runs side by side never clash: a Wayland socket lives
# in its private runtime folder under a name unique to the run. What a
# compositor says goes to $work/desktop.log.
#
#   desk_start NAME   starts the desktop NAME, one of
#                       mutter-wayland kwin-wayland sway weston
#                       openbox mutter-x11 kwin-x11
#                     and waits up to 30 s for it; exits 2 if what it needs
#                     is missing or it does not come up. Sets desk_kind
#                     (wayland or x11), desk_output (its screen's size,
#                     WIDTHxHEIGHT, at the X server's top left) and exports
#                     DISPLAY, QT_QPA_PLATFORM and, on Wayland,
#                     XDG_RUNTIME_DIR and WAYLAND_DISPLAY. The pointer rests
#                     over the screen's lower right corner, where keys reach
#                     the compositor and no window stands. Everything it
#                     started ends on exit; the caller may name its own
#                     clean-up in on_exit.
#   desk_run CMD...   runs CMD as the desktop's user with the desktop's
#                     environment and no session bus: sway refuses to run as
#                     root, so under root it runs as the unprivileged user
#                     zidodi-desk (made if missing), and so does what runs on
#                     it; otherwise CMD runs as the caller
#   desk_program PATH prints a path of the program PATH that the desktop's
#                     user may run (a copy under $work, with the program's
#                     Wayland module beside it, when PATH lies in a folder
#                     closed to that user)
#   swaymsg_tree      sway's window tree as JSON (swaymsg -t get_tree)

. "$(dirname "${BASH_SOURCE[0]}")/wayland_session.sh"

desk_kind=""
desk_output=""
desk_user=""
desk_pids=()

desk_need() {  # command...
  local c
  for c in "$@"; do
    command -v "$c" >/dev/null || { echo "$c is needed (scripts/deps.sh)" >&2; exit 2; }
  done
}

desk_fail() {  # what
  echo "$1 did not come up" >&2
  tail -n 30 "$work/desktop.log" >&2 2>/dev/null
  exit 2
}

# A session bus for the compositor alone, its address in bus: mutter and kwin look for one at
# start. The program is kept off it (desk_run), so nothing a bus would start
# for it on demand runs beside the test.
desk_bus() {
  desk_need dbus-daemon
  dbus-daemon --session --address="unix:path=$work/bus" --nofork --print-address=3 \
    3>"$work/bus-address" >>"$work/desktop.log" 2>&1 &
  desk_pids+=($!)
  wait_log "$work/bus-address" 10 unix: || desk_fail "the session bus"
  bus=$(head -n 1 "$work/bus-address")
}

desk_stop() {
  local i
  for ((i = ${#desk_pids[@]} - 1; i >= 0; i--)); do end_process "${desk_pids[i]}"; done
  desk_pids=()
  wl_stop
  x_stop
}

# The nested compositor's window on the X server, then the pointer over
# the lower right corner of its screen.
desk_rest_pointer() {
  local w=${desk_output%x*} h=${desk_output#*x}
  xdotool mousemove $((w - 6)) $((h - 6))
}

# The socket a compositor makes once it listens; one that dies first ends
# the wait.
desk_wait_socket() {  # pid, path
  local i
  for i in $(seq 300); do
    [ -S "$2" ] && return 0
    kill -0 "$1" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}

desk_wait_wm() {
  local i
  for i in $(seq 300); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
    sleep 0.1
  done
  return 1
}

desk_wayland_dir() {  # owner, or nothing for the caller
  mkdir -p "$work/wayland" "$work/home" || exit 2
  [ -z "$1" ] || chown "$1" "$work/wayland" "$work/home"
  chmod 700 "$work/wayland"
  export XDG_RUNTIME_DIR="$work/wayland"
}

desk_user_for_sway() {
  if [ "$(id -u)" -ne 0 ]; then
    desk_user=""
    return
  fi
  desk_user=zidodi-desk
  id "$desk_user" >/dev/null 2>&1 ||
    useradd --system --no-create-home --home-dir /nonexistent --shell /usr/sbin/nologin "$desk_user" ||
    { echo "could not make the user $desk_user" >&2; exit 2; }
  # The user reaches the scratch folder (files the test makes there are
  # world-readable) but not what the caller keeps elsewhere.
  chmod 755 "$work"
}

desk_run() {
  local vars=(DBUS_SESSION_BUS_ADDRESS=disabled: QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-}"
              HOME="$work/home" XDG_CONFIG_HOME="$work/home/config" XDG_CACHE_HOME="$work/home/cache")
  # On Wayland no X server to fall back to.
  if [ "$desk_kind" = wayland ]; then
    vars=(-u DISPLAY "${vars[@]}" XDG_RUNTIME_DIR="$XDG_RUNTIME_DIR" WAYLAND_DISPLAY="$WAYLAND_DISPLAY")
  else
    vars+=(DISPLAY="$DISPLAY")
  fi
  local v
  for v in WAYLAND_DEBUG LSAN_OPTIONS ASAN_OPTIONS UBSAN_OPTIONS XDG_DATA_HOME XDG_DATA_DIRS; do
    [ -n "${!v+set}" ] && vars+=("$v=${!v}")
  done
  if [ -n "$desk_user" ]; then
    # Leak suppressions the user may not read go with it as copies.
    local supp
    supp=$(sed -n 's/.*suppressions=\([^:]*\).*/\1/p' <<<"${LSAN_OPTIONS:-}")
    if [ -n "$supp" ] && ! runuser -u "$desk_user" -- test -r "$supp"; then
      cp "$supp" "$work/lsan.supp" && chmod 644 "$work/lsan.supp"
      vars+=("LSAN_OPTIONS=${LSAN_OPTIONS//$supp/$work/lsan.supp}")
    fi
    # So does a font configuration of the caller's.
    if [ -n "${FONTCONFIG_FILE:-}" ] && ! runuser -u "$desk_user" -- test -r "$FONTCONFIG_FILE"; then
      cp "$FONTCONFIG_FILE" "$work/fonts.conf" && chmod 644 "$work/fonts.conf"
      vars+=("FONTCONFIG_FILE=$work/fonts.conf")
    fi
    runuser -u "$desk_user" -- env "${vars[@]}" "$@"
  else
    env "${vars[@]}" "$@"
  fi
}

desk_program() {  # path
  if [ -z "$desk_user" ] || runuser -u "$desk_user" -- test -x "$1"; then
    echo "$1"
    return
  fi
  mkdir -p "$work/bin" && cp "$1" "$work/bin/" && chmod 755 "$work/bin" "$work/bin/$(basename "$1")" || exit 2
  local module
  module="$(dirname "$1")/zidodi-wayland.so"
  if [ -f "$module" ]; then cp "$module" "$work/bin/" && chmod 644 "$work/bin/zidodi-wayland.so" || exit 2; fi
  echo "$work/bin/$(basename "$1")"
}

swaymsg_tree() {
  desk_run env SWAYSOCK="$(ls "$work"/wayland/sway-ipc.*.sock 2>/dev/null | head -n 1)" swaymsg -t get_tree
}

desk_start() {  # name
  local name=$1 socket="zidodi-$$-$RANDOM" bus pid
  desk_need Xvfb xdotool xprop
  trap 'desk_stop; eval "${on_exit:-:}"' EXIT
  : >"$work/desktop.log"
  x_start 15 -screen 0 1280x1024x24 || { cat "$work/xvfb.log" >&2; desk_fail "Xvfb"; }
  case $name in
  mutter-wayland)
    desk_need mutter
    desk_kind=wayland desk_output=800x600
    desk_bus
    desk_wayland_dir ""
    HOME="$work/home" DBUS_SESSION_BUS_ADDRESS="$bus" \
      mutter --wayland --nested --no-x11 --wayland-display "$socket" >>"$work/desktop.log" 2>&1 &
    pid=$!
    desk_pids+=("$pid")
    desk_wait_socket "$pid" "$XDG_RUNTIME_DIR/$socket" || desk_fail "mutter"
    export WAYLAND_DISPLAY="$socket"
    ;;
  kwin-wayland)
    desk_need kwin_wayland
    desk_kind=wayland desk_output=800x600
    desk_bus
    desk_wayland_dir ""
    # The installed binary carries a file capability, which a nested run
    # cannot take up ("Operation not permitted"); a plain copy runs.
    cp "$(command -v kwin_wayland)" "$work/kwin_wayland" || exit 2
    HOME="$work/home" XDG_CONFIG_HOME="$work/home/config" DBUS_SESSION_BUS_ADDRESS="$bus" \
      "$work/kwin_wayland" --x11-display "$DISPLAY" --socket "$socket" --width 800 --height 600 \
      >>"$work/desktop.log" 2>&1 &
    pid=$!
    desk_pids+=("$pid")
    desk_wait_socket "$pid" "$XDG_RUNTIME_DIR/$socket" || desk_fail "kwin_wayland"
    export WAYLAND_DISPLAY="$socket"
    ;;
  sway)
    desk_need sway swaymsg
    desk_kind=wayland desk_output=1024x768
    desk_user_for_sway
    desk_wayland_dir "$desk_user"
    # sway's own defaults, but no X server of its own and no bar.
    printf 'xwayland disable\n' >"$work/sway.config"
    chmod 644 "$work/sway.config"
    # sway names its socket itself (wayland-N): unique in a runtime folder
    # of its own.
    WAYLAND_DISPLAY="" QT_QPA_PLATFORM="" desk_kind=x11 \
      desk_run env WLR_BACKENDS=x11 WLR_RENDERER=pixman WLR_X11_OUTPUTS=1 XDG_RUNTIME_DIR="$XDG_RUNTIME_DIR" \
      sway --config "$work/sway.config" >>"$work/desktop.log" 2>&1 &
    pid=$!
    desk_pids+=("$pid")
    local i
    for i in $(seq 300); do
      socket=$(cd "$XDG_RUNTIME_DIR" && ls wayland-* 2>/dev/null | grep -v '\.lock$' | head -n 1)
      [ -n "$socket" ] && [ -S "$XDG_RUNTIME_DIR/$socket" ] && ls "$XDG_RUNTIME_DIR"/sway-ipc.*.sock >/dev/null 2>&1 && break
      kill -0 "$pid" 2>/dev/null || desk_fail "sway"
      sleep 0.1
    done
    [ -n "$socket" ] || desk_fail "sway"
    export WAYLAND_DISPLAY="$socket"
    ;;
  weston)
    desk_need weston
    desk_kind=wayland desk_output=800x600
    wl_start_on_x 15 --width=800 --height=600 || { cat "$work/weston.log" >&2; desk_fail "Weston"; }
    ;;
  openbox)
    desk_need openbox
    desk_kind=x11 desk_output=1280x1024
    HOME="$work/home" openbox --sm-disable >>"$work/desktop.log" 2>&1 &
    desk_pids+=($!)
    desk_wait_wm || desk_fail "openbox"
    ;;
  mutter-x11)
    desk_need mutter
    desk_kind=x11 desk_output=1280x1024
    desk_bus
    mkdir -p "$work/home" "$work/run" && chmod 700 "$work/run"
    HOME="$work/home" XDG_RUNTIME_DIR="$work/run" DBUS_SESSION_BUS_ADDRESS="$bus" \
      mutter --x11 --replace >>"$work/desktop.log" 2>&1 &
    desk_pids+=($!)
    desk_wait_wm || desk_fail "mutter --x11"
    ;;
  kwin-x11)
    desk_need kwin_x11
    desk_kind=x11 desk_output=1280x1024
    desk_bus
    mkdir -p "$work/home" "$work/run" && chmod 700 "$work/run"
    HOME="$work/home" XDG_CONFIG_HOME="$work/home/config" XDG_RUNTIME_DIR="$work/run" \
      DBUS_SESSION_BUS_ADDRESS="$bus" kwin_x11 --replace >>"$work/desktop.log" 2>&1 &
    desk_pids+=($!)
    desk_wait_wm || desk_fail "kwin_x11"
    ;;
  *)
    echo "no desktop \"$name\"" >&2
    exit 2
    ;;
  esac
  if [ "$desk_kind" = wayland ]; then
    export QT_QPA_PLATFORM=wayland
  else
    unset WAYLAND_DISPLAY
    export QT_QPA_PLATFORM=xcb
  fi
  mkdir -p "$work/home"
  [ -z "$desk_user" ] || chown "$desk_user" "$work/home"
  desk_rest_pointer
}
