#!/usr/bin/env bash
# zidodi under a real screen reader: Orca, with speech-dispatcher writing
# what it would say to a file instead of speaking (its generic module, whose
# command appends each text to the file), in session.sh's private desktop.
# hear.py presses the keys a user would and checks what Orca said. The
# program runs with XDG_CURRENT_DESKTOP=GNOME, where Qt takes GTK's theme,
# as on a GNOME desktop. What Orca said is printed at the end; with
# ZIDODI_ORCA_KEEP=DIR the speech log and Orca's debug log are kept in DIR.
# Usage: orca.sh ZIDODI HEAR_PY
set -u
zidodi=${1:?usage: orca.sh ZIDODI HEAR_PY}
hear=${2:?usage: orca.sh ZIDODI HEAR_PY}
zidodi=$(realpath -- "$zidodi") && hear=$(realpath -- "$hear") || exit 2
. "$(dirname "$0")/../harness/x_session.sh"
need orca speech-dispatcher dbus-daemon dbus-send /usr/bin/python3 /usr/libexec/at-spi-bus-launcher /usr/lib/speech-dispatcher-modules/sd_generic
need_python pyatspi speechd

# Orca will not start while another Orca of the same user runs: one run at a
# time on this machine, and none beside a user's own screen reader.
exec 9>"/tmp/zidodi-orca-test.$(id -u).lock"
flock -w 600 9 || { echo "another Orca test held the lock for 10 minutes" >&2; exit 1; }
if pgrep -u "$(id -u)" -x orca >/dev/null; then
  echo "an Orca of this user is running already; Orca starts only once per user" >&2
  exit 77
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/zidodi-orca.XXXXXX")
. "$(dirname "$0")/session.sh"
app_pid=""
orca_pid=""
speech_pid=""
session_exit='for p in "$app_pid" "$orca_pid" "$speech_pid"; do [ -n "$p" ] && kill "$p" 2>/dev/null; done'
start_session

# speech-dispatcher on a socket of its own, with one module: the generic
# one, whose command appends the text (one line, without its markup) to the
# speech log.
speech=$work/speech.log
: >"$speech"
mkdir -p "$work/speechd/modules" "$work/speechd-log"
cat >"$work/speechd/speechd.conf" <<CONF
CommunicationMethod "unix_socket"
AddModule "file" "sd_generic" "file.conf"
DefaultModule file
LanguageDefaultModule "en" "file"
AudioOutputMethod "libao"
LogLevel 3
LogDir "$work/speechd-log"
CONF
# The module plays nothing, yet speech-dispatcher wants a sound output for
# it: libao's, with its null driver.
echo "default_driver=null" >"$HOME/.libao"
# Each text on one line: every run of blanks and line breaks one space.
# The module writes a language it has no line for in Latin-1: English and
# "c", which Orca 48 asks for under the C locale, are written in UTF-8.
cat >"$work/speechd/modules/file.conf" <<'CONF'
GenericExecuteSynth "printf %s \'$DATA\' | tr -s '[:space:]' ' ' >>SPEECH_LOG; echo >>SPEECH_LOG"
GenericLanguage "en" "en" "utf-8"
GenericLanguage "c" "c" "utf-8"
AddVoice "en" "MALE1" "file"
DefaultVoice "file"
CONF
sed -i "s|SPEECH_LOG|$speech|g" "$work/speechd/modules/file.conf"
export SPEECHD_ADDRESS="unix_socket:$work/run/speechd.sock"
env "$mark" speech-dispatcher -s -t 0 -C "$work/speechd" -S "$work/run/speechd.sock" \
  -P "$work/run/speechd.pid" >"$work/speechd.out" 2>&1 &
speech_pid=$!
speech_socket() { [ -S "$work/run/speechd.sock" ] || ! kill -0 "$speech_pid" 2>/dev/null; }
wait_until 30 speech_socket
[ -S "$work/run/speechd.sock" ] || { echo "speech-dispatcher did not start" >&2; cat "$work/speechd.out" >&2; exit 2; }

# Orca with its own settings folder: the defaults, written on its first start.
env "$mark" orca --user-prefs "$work/orca" --debug --debug-file "$work/orca-debug.log" \
  >"$work/orca.log" 2>&1 &
orca_pid=$!

collection=$work/app/zidodi.txt
write_collection "$collection"

# hear.py starts the program once Orca listens.
ZIDODI="$zidodi" timeout 200 /usr/bin/python3 "$hear" "$collection" "$speech" "$work"
status=$?
echo "--- what Orca said:"; cat "$speech"
if [ "$status" -ne 0 ]; then
  echo "--- Orca's own output:" >&2; tail -20 "$work/orca.log" >&2
fi
if [ -n "${ZIDODI_ORCA_KEEP:-}" ]; then cp "$work/orca-debug.log" "$speech" "$ZIDODI_ORCA_KEEP/"; fi
exit $status
