# scratch stress probe, not committed: opens and closes dialogs fast on DESK with build dir B
set -u
desk=$1 b=$2 n=$3
work=$(mktemp -d /tmp/probe-XXXXXX)
. scripts/desktop_session.sh
desk_start "$desk"
prog=$(desk_program "$PWD/$b/bin/zidodi")
cp data/zidodi.txt "$work/"; chmod 644 "$work/zidodi.txt"
(cd "$work" && desk_run "$prog" >"$work/prog.log" 2>&1; echo "exit $?" >>"$work/prog.log") &
sleep 4
for i in $(seq "$n"); do xdotool key --delay 30 F1 Escape F3 Escape F2; done
sleep 3; xdotool key shift+Escape; sleep 3
tail -3 "$work/prog.log"
