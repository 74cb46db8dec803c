# scratch probe, not committed: runs the program on DESK with a protocol log and presses keys
set -u
desk=$1; shift
work=$(mktemp -d /tmp/probe-XXXXXX)
. scripts/desktop_session.sh
desk_start "$desk"
prog=$(desk_program "$PWD/build/bin/zidodi")
cp data/zidodi.txt "$work/"; chmod 644 "$work/zidodi.txt"
(cd "$work" && WAYLAND_DEBUG=1 desk_run "$prog" >"$work/prog.log" 2>&1; echo "exit $?" >>"$work/prog.log") &
sleep 4
for k in "$@"; do
  case $k in
    click:*) xy=${k#click:}; xdotool mousemove ${xy%,*} ${xy#*,} click 1 ;;
    shot:*) import -window root -display "$DISPLAY" "${k#shot:}" ;;
    type:*) xdotool type "${k#type:}" ;;
    *) xdotool key "$k" ;;
  esac
  sleep 2
done
sleep 2
echo "=== grep"
grep -E "get_xdg_dialog|set_modal|get_gtk_surface|error|xdg_dialog_v1.*destroy|keyboard.*(enter|leave|key)|get_toplevel|set_title|activation|xdg_toplevel.*destroy" "$work/prog.log" | cut -c1-150 | head -150
tail -5 "$work/prog.log"
