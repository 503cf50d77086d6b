#!/usr/bin/env bash
# The end-to-end run against a real VLC (run by tests/e2e/run-e2e with
# MTC_E2E_SCENARIO=follow-vlc.sh): VLC plays a generated tone with its web
# interface on 127.0.0.1, the program's test build follows it on the loopback
# MIDI output, and the test samples VLC on its own (vlcprobe) while it plays,
# seeks forward and back, pauses and resumes in the player, runs at rate
# 1.001 and stops. The time code decoded from the loopback log must match the
# player's position less the delay. Prints one line per check and ends with
# "e2e: N passed, N failed".
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
# shellcheck source=tests/e2e/lib.sh
source "$here/lib.sh"
# shellcheck source=tests/e2e/window.sh
source "$here/window.sh"
# shellcheck source=tests/vlc/vlc.sh
source "$root/tests/vlc/vlc.sh"

MIDI_LOG=$RUN_DIR/mtc_e2e.midi.log
INI=$DRIVE_C/mtc.ini
FIGURES=$OUT_DIR/follow-figures.txt
SAMPLES=$OUT_DIR/follow-vlc.polls
DELAY_MS=${MTC_FOLLOW_DELAY_MS:-200}
# The bench stretches the run with MTC_FOLLOW_RATE_SECONDS.
RATE_SECONDS=${MTC_FOLLOW_RATE_SECONDS:-20}
PROBE=${MTC_VLCPROBE:-$root/build/linux/tools/vlcprobe}
FOLLOWCHECK=${MTC_FOLLOWCHECK:-$root/build/linux/tools/followcheck}
: >"$FIGURES"

# The key strokes' player window (the start-up looks for it as always), then
# the program from a fresh settings file; false when its window does not open.
start_with_player() {
  rm -f "$INI" "$MIDI_LOG"
  start_program vlc_standin.exe --log "$RUN_DIR_WIN\\player.log" "tone.wav"
  wait_until 20 bash -c "[[ -n \$(xdotool search --name 'VLC media player' 2>/dev/null) ]]"
  start_program mtc_e2e.exe
  program=$started_pid
  wait_until 40 main_window_open
}
close_program_window() {
  click_control "$MAIN" "${DELAY[@]}" && sleep 0.2 && xdotool key alt+F4
}
status_line() {
  child_text "$MAIN" "${VLC_STATUS[@]}"
}
status_is() {
  [[ $(status_line) == "$1" ]]
}
vlc_state() {
  vlc_status | python3 -c 'import json, sys; print(json.load(sys.stdin)["state"])'
}
vlc_state_is() {
  [[ $(vlc_state) == "$1" ]]
}
finish() {
  echo "e2e: $checks_passed passed, $checks_failed failed"
  ((checks_failed == 0))
  exit
}

for tool in "$PROBE" "$FOLLOWCHECK"; do
  if [[ ! -x $tool ]]; then
    not_ok "follow: the tool $tool is built (the linux preset)"
    finish
  fi
done

prepare_prefix
if ! vlc_start; then
  not_ok "follow: a real VLC starts with its web interface"
  finish
fi
trap vlc_stop EXIT
ok "follow: a real VLC answers on 127.0.0.1:$VLC_PORT"

# MTC_FOLLOW_FREE=1: the time code runs free as without following, while the
# player runs at rate 1.001 for RATE_SECONDS; the benchmark reads the drift.
if [[ ${MTC_FOLLOW_FREE:-0} == 1 ]]; then
  if ! start_with_player; then
    not_ok "free: the main window opens"
    finish
  fi
  "$PROBE" --poll-ms 0 --seconds $((RATE_SECONDS + 4)) --at 1000 pl_play --at 1100 "rate&val=1.001" \
    --at $((RATE_SECONDS * 1000 + 2000)) pl_stop >"$SAMPLES" 2>"$OUT_DIR/vlcprobe.err" &
  probe=$!
  sleep 1
  click_control "$MAIN" "${PLAY[@]}"
  wait "$probe"
  click_control "$MAIN" "${STOP[@]}"
  sleep 1
  if "$FOLLOWCHECK" --midi "$MIDI_LOG" --player "$SAMPLES" --delay-ms 0 \
    >"$OUT_DIR/followcheck.txt" 2>&1; then
    ok "free: followcheck reads the logs"
  else
    not_ok "free: followcheck reads the logs" "$(tail -5 "$OUT_DIR/followcheck.txt")"
  fi
  figure "free_offset_drift_ms_per_min: $(sed -n 's/^free_offset_drift_ms_per_min: //p' \
    "$OUT_DIR/followcheck.txt")"
  close_program_window
  wait_until 20 gone "$program"
  xdotool key --window "$(x_window 'VLC media player')" alt+F4 2>/dev/null
  finish
fi

echo "# 1. following turned on in the window"
if ! start_with_player; then
  not_ok "follow: the main window opens"
  finish
fi
type_into "$MAIN" "${DELAY[@]}" "$DELAY_MS"
xdotool key Tab
click_control "$MAIN" "${VLC_BUTTON[@]}"
if wait_until 15 vlc_dialog_open; then
  click_control "$VLC_DIALOG" "${VLC_FOLLOW[@]}"
  type_into "$VLC_DIALOG" "${VLC_HOST[@]}" "127.0.0.1"
  type_into "$VLC_DIALOG" "${VLC_PORT_FIELD[@]}" "$VLC_PORT"
  type_into "$VLC_DIALOG" "${VLC_PASSWORD_FIELD[@]}" "$VLC_PASSWORD"
  xdotool key Return
  check "follow: the dialog closes" wait_until 10 vlc_dialog_closed
else
  not_ok "follow: \"VLC…\" opens the dialog"
fi
check "follow: the line says folgt VLC" wait_until 15 status_is "folgt VLC"
screenshot follow-vlc "$(x_window "$MAIN")"

echo "# 2. the player plays, seeks, pauses, runs fast and stops"
# First the window's own buttons, each waited for: a click (a Wine tool finds
# the control) can take seconds on a busy machine, so they do not mix with the
# timed commands below. "Play" starts the player through its web interface,
# "Pause" pauses it, "Play" resumes it.
click_control "$MAIN" "${PLAY[@]}"
check "follow: Play in the window starts VLC" wait_until 10 vlc_state_is playing
sleep 2
click_control "$MAIN" "${PLAY[@]}"
check "follow: Pause in the window pauses VLC" wait_until 10 vlc_state_is paused
sleep 2
click_control "$MAIN" "${PLAY[@]}"
check "follow: Play in the window resumes VLC" wait_until 10 vlc_state_is playing
# Then the player's own commands, through the sampler, so that its log has
# them at their moments: seeks and pauses are measured from there.
rate_at=22000
stop_at=$((rate_at + RATE_SECONDS * 1000))
"$PROBE" --poll-ms 0 --seconds $((stop_at / 1000 + 4)) \
  --at 5000 "seek&val=120" --at 11000 "seek&val=30" --at 16000 pl_forcepause \
  --at 19000 pl_forceresume --at "$rate_at" "rate&val=1.001" --at "$stop_at" pl_stop \
  >"$SAMPLES" 2>"$OUT_DIR/vlcprobe.err"

echo "# 3. the time code against the player"
if "$FOLLOWCHECK" --midi "$MIDI_LOG" --player "$SAMPLES" --delay-ms "$DELAY_MS" >"$OUT_DIR/followcheck.txt" \
  2>&1; then
  ok "follow: the decoded time code and the samples line up"
else
  not_ok "follow: followcheck reads the logs" "$(tail -5 "$OUT_DIR/followcheck.txt")"
fi
value() {
  sed -n "s/^$1: //p" "$OUT_DIR/followcheck.txt" | head -1
}
while read -r name; do
  figure "$name: $(value "$name")"
done <<<"$(sed -n 's/^\([a-z_0-9]*\): .*/\1/p' "$OUT_DIR/followcheck.txt")"
# Looser than the benchmark's goals (bench/follow_vlc: p99 10 ms, max 40 ms,
# seek and pause 100 ms): this run's runs between seeks are a few seconds
# short, so the program's clock of the player has had little data, and the
# run shares the machine with whatever else runs. A time code that did not
# follow would be seconds off here.
below() {
  python3 -c 'import sys
try:
    sys.exit(0 if float(sys.argv[1]) <= float(sys.argv[2]) else 1)
except ValueError:
    sys.exit(1)' "$1" "$2"
}
check "follow: p99 of |time code - (player - delay)| <= 30 ms ($(value follow_offset_p99_ms))" \
  below "$(value follow_offset_p99_ms)" 30
check "follow: max of |time code - (player - delay)| <= 60 ms ($(value follow_offset_max_ms))" \
  below "$(value follow_offset_max_ms)" 60
check "follow: seeks followed within 500 ms ($(value seek_follow_ms))" \
  below "$(value seek_follow_ms)" 500
check "follow: pauses followed within 150 ms ($(value pause_follow_ms))" \
  below "$(value pause_follow_ms)" 150

# The player's stop: the eight zero pieces and the full frame 00:00:00:00 at
# the end of the log, as after "Stop" in the window.
# The messages from the player's stop (the sampler's stamp of its command) up
# to the first full frame after it: the last of them the eight zero pieces.
stop_us=$(sed -n 's/^# command pl_stop -> \([0-9]*\) .*/\1/p' "$SAMPLES")
tail_messages=$(grep -v '^#' "$MIDI_LOG" | awk -v from="${stop_us:-0}" '
  $1 >= from { line = $0; sub(/^[0-9]+ /, "", line); seen[n++] = line; if (line ~ /^F0/) exit }
  END { for (i = (n > 9 ? n - 9 : 0); i < n; i++) printf "%s ", seen[i] }')
check_eq "follow: the player's stop ends with the zero pieces and the full frame 00:00:00:00" \
  "000000F1 000010F1 000020F1 000030F1 000040F1 000050F1 000060F1 000072F1 F0 7F 7F 01 01 20 00 00 00 F7 " \
  "$tail_messages"

echo "# 4. following off again: key strokes as before"
click_control "$MAIN" "${VLC_BUTTON[@]}"
if wait_until 15 vlc_dialog_open; then
  click_control "$VLC_DIALOG" "${VLC_FOLLOW[@]}"
  xdotool key Return
  wait_until 10 vlc_dialog_closed
fi
check "follow: the line says aus" wait_until 10 status_is "aus"
close_program_window
check "follow: the program ends" wait_until 20 gone "$program"
xdotool key --window "$(x_window 'VLC media player')" alt+F4 2>/dev/null
finish
