#!/usr/bin/env bash
# The end-to-end scenario, inside one X display (tests/e2e/run-e2e starts it
# under Xvfb): the program's test build with the loopback MIDI output, the
# stand-in player and real clicks and typing. Prints one line per check and
# ends with "e2e: N passed, N failed".
#
# MTC_E2E_SHORT=1 is the short run for a second build (the 32-bit one): the
# start-up failures, Play, Pause, Stop, Reset, the device dialog, closing and
# the second start, and the stream through the monitor; the VLC settings, the
# robustness rounds and the 30 fps run stay out unless asked for by their own
# switches below.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=tests/e2e/lib.sh
source "$here/lib.sh"
# shellcheck source=tests/e2e/window.sh
source "$here/window.sh"

MIDI_LOG=$RUN_DIR/mtc_e2e.midi.log
PLAYER_LOG=$RUN_DIR/player.log
# "\mtc.ini" lies at the root of the current drive; the run folder is on C:.
INI=$DRIVE_C/mtc.ini
MEDIA="Probe - Akt 1.mp4"
FIGURES=$OUT_DIR/figures.txt
: >"$FIGURES"
short=${MTC_E2E_SHORT:-0}
default_on=$((short ? 0 : 1))

# ---- helpers of this scenario --------------------------------------------

message_box_open() {
  [[ -n $(texts --class "#32770") ]]
}

# The text of the open message box (its static with text).
message_text() {
  texts --class "#32770" | awk -F'\t' '$1 == "child" && $3 == "Static" && $11 != "" { print $11; exit }'
}

# Presses the message box's OK button with a click.
press_ok() {
  local place
  place=$(texts --class "#32770" | awk -F'\t' '$1 == "child" && $3 == "Button" && $11 == "OK" {
    print int($5 + $7 / 2), int($6 + $8 / 2); exit }')
  [[ -n $place ]] || return 1
  # shellcheck disable=SC2086
  click_at $place
}

# Time code text "HH:MM:SS:FF" as frames.
frames_of() {
  awk -F: '{ print (($1 * 60 + $2) * 60 + $3) * 25 + $4 }' <<<"$1"
}

# Milliseconds from microsecond stamp $1 to $2, rounded.
ms_between() {
  echo $(((($2 - $1) + 500) / 1000))
}

first_line() {
  head -1
}

last_line() {
  tail -1
}

# Closes the main window with Alt+F4 pressed on it.
close_main_window() {
  click_control "$MAIN" "${TIME[@]}" || return 1
  sleep 0.2
  xdotool key alt+F4
}

# Reads an INI file without carriage returns and blank lines.
ini_lines() {
  tr -d '\r' <"$1" | sed '/^[[:space:]]*$/d'
}

# The checksum of the settings file, or "none".
ini_sum() {
  if [[ -f $INI ]]; then md5sum <"$INI"; else echo none; fi
}

# The four-slot store as the program has always written it: the file up to
# the section of the values that came later, which other steps check.
slot_lines() {
  ini_lines "$1" | sed '/^\[Extensions\]/,$d'
}

expected_ini() {
  printf '%s\n' "[SettingsInformation]" "Class=TMTCSettings" "[Integers]" "Count=4" \
    "0=$1" "1=$2" "2=$3" "3=$4" "[Strings]" "Count=0" "[Floats]" "Count=0"
}

prepare_prefix

# ---- 0. no MIDI output ----------------------------------------------------

# The released program itself, on the system's MIDI outputs: Wine here has
# none (unless the machine offers ALSA's sequencer).
echo "# 0. the released program's start without a MIDI output"
if [[ ! -f $RUN_DIR/mtc.exe || ! -f $RUN_DIR/midi_outputs.exe ]]; then
  not_ok "no MIDI output: the build has mtc.exe and tools/midi_outputs.exe"
elif (cd "$RUN_DIR" && wine "$RUN_DIR_WIN\\midi_outputs.exe") >>"$OUT_DIR/wine.log" 2>&1; then
  ok "no MIDI output: left out, Wine offers a MIDI output on this machine"
else
  rm -f "$INI"
  start_program mtc.exe
  program=$started_pid
  if wait_until 40 message_box_open; then
    check_eq "no MIDI output: the message box says so" \
      "Konnte das MIDI-Device nicht $(printf '\xc3\xb6')ffnen" "$(message_text)"
    press_ok
    check "no MIDI output: the program ends after OK" wait_until 15 gone "$program"
    wait "$program"
    check_eq "no MIDI output: the exit code says the start failed" 1 "$?"
  else
    not_ok "no MIDI output: a message box appears"
  fi
  check "no MIDI output: no settings file is written" test ! -e "$INI"
fi

# ---- 1. no player window ---------------------------------------------------

echo "# 1. a start without a player window"
rm -f "$INI" "$MIDI_LOG" "$PLAYER_LOG"
start_program mtc_e2e.exe
program=$started_pid
if wait_until 40 message_box_open; then
  check_eq "no player window: the message box says so" "Kein Fenster gefunden" "$(message_text)"
  screenshot no-player-message
  press_ok
  check "no player window: the program ends after OK" wait_until 15 gone "$program"
  wait "$program"
  check_eq "no player window: the exit code says the start failed" 1 "$?"
  check "no player window: the MIDI output was opened and closed again" \
    grep -qE '^# [0-9]+ close' "$MIDI_LOG"
else
  not_ok "no player window: a message box appears"
fi
check "no player window: no settings file is written" test ! -e "$INI"

# ---- 2. a settings file of another class ----------------------------------

echo "# 2. a start with the settings file of another class"
printf '[SettingsInformation]\r\nClass=TOtherSettings\r\n[Integers]\r\nCount=4\r\n0=40\r\n1=50\r\n2=0\r\n3=70\r\n' >"$INI"
cp "$INI" "$OUT_DIR/other-class.ini"
start_program mtc_e2e.exe
program=$started_pid
if wait_until 20 message_box_open; then
  check_eq "another class: the message names both classes" \
    "The Class which wrote the Settings-File was 'TOtherSettings' it is not equal to this one 'TMTCSettings'" \
    "$(message_text)"
  press_ok
  check "another class: the program ends after OK" wait_until 15 gone "$program"
  wait "$program"
  check_eq "another class: the exit code says the start failed" 1 "$?"
else
  not_ok "another class: a message box appears"
fi
check "another class: the settings file is left as it was" cmp -s "$INI" "$OUT_DIR/other-class.ini"
rm -f "$INI"

# ---- 3. first start ----------------------------------------------------------

echo "# 3. the first start without a settings file"
if ! start_player player.log "$MEDIA"; then
  not_ok "the stand-in player opens its window"
fi
start_program mtc_e2e.exe
program=$started_pid
check "first start: the main window opens" wait_until 30 main_window_open
read -r _ _ _ left top _ <<<"$(window_line "$MAIN")"
check_eq "first start: the window stands at 0, 0" "0 0" "$left $top"
check "first start: the MIDI output device 0 (Loopback) is open" \
  grep -qE '^# [0-9]+ open' "$MIDI_LOG"
check_eq "first start: the time shows 00:00:00:00" "00:00:00:00" "$(child_text "$MAIN" "${TIME[@]}")"
check_eq "first start: the delay field shows 0" "0" "$(child_text "$MAIN" "${DELAY[@]}")"
title_shown() {
  [[ $(child_text "$MAIN" "${TITLE[@]}") == "$MEDIA" ]]
}
if wait_until 10 title_shown; then
  ok "first start: the player's title is shown cut before the last ' - ' ($MEDIA)"
else
  not_ok "first start: the player's title is shown cut before the last ' - '" \
    "shown: '$(child_text "$MAIN" "${TITLE[@]}")'"
fi
screenshot main-window "$(x_window "$MAIN")"

# ---- 4. delay -200: time code first -----------------------------------------

echo "# 4. Play with a delay of -200 ms"
type_into "$MAIN" "${DELAY[@]}" "-200"
m0=$(($(line_count "$MIDI_LOG") + 1))
p0=$(($(line_count "$PLAYER_LOG") + 1))
click_control "$MAIN" "${PLAY[@]}"
space_after() {
  [[ -n $(player_keys_from 20 "$1") ]]
}
wait_until 10 space_after "$p0"
sleep 2
check_eq "delay -200: the field keeps -200" "-200" "$(child_text "$MAIN" "${DELAY[@]}")"
check_eq "delay -200: the button reads Pause" "Pause" "$(child_text "$MAIN" "${PLAY[@]}")"
first_qf=$(quarter_frames_from "$m0" | first_line | cut -d' ' -f1)
key=$(player_keys_from 20 "$p0" | first_line)
if [[ -n $first_qf && -n $key ]]; then
  gap=$(ms_between "$first_qf" "$key")
  figure "delay -200: first quarter frame to the player's key: $gap ms"
  check_near "delay -200: the key follows the first quarter frame" 200 60 "$gap"
else
  not_ok "delay -200: a quarter frame and a key arrive" "quarter frame: '$first_qf' key: '$key'"
fi

echo "# 5. Pause"
p1=$(($(line_count "$PLAYER_LOG") + 1))
click_control "$MAIN" "${PLAY[@]}"
wait_until 10 space_after "$p1"
sleep 1.7
key=$(player_keys_from 20 "$p1" | first_line)
last_qf=$(quarter_frames_from "$m0" | last_line | cut -d' ' -f1)
if [[ -n $key && -n $last_qf ]]; then
  check "pause: no quarter frame after the player's key" test "$last_qf" -le "$((key + 2000))"
  check "pause: the stream ran until the click (last quarter frame within 50 ms of the key)" \
    test "$((key - last_qf))" -le 50000
else
  not_ok "pause: the player gets its key" "key: '$key' last quarter frame: '$last_qf'"
fi
check_eq "pause: the button reads Play" "Play" "$(child_text "$MAIN" "${PLAY[@]}")"
paused_time=$(child_text "$MAIN" "${TIME[@]}")
check "pause: the time stays where it stopped (shown $paused_time)" \
  test "$(frames_of "$paused_time")" -gt 25

# ---- 6. delay 300: player first -------------------------------------------------

echo "# 6. Play with a delay of 300 ms"
type_into "$MAIN" "${DELAY[@]}" "300"
m2=$(($(line_count "$MIDI_LOG") + 1))
p2=$(($(line_count "$PLAYER_LOG") + 1))
click_control "$MAIN" "${PLAY[@]}"
wait_until 10 space_after "$p2"
sleep 2
check_eq "delay 300: the button reads Pause" "Pause" "$(child_text "$MAIN" "${PLAY[@]}")"
first_qf=$(quarter_frames_from "$m2" | first_line | cut -d' ' -f1)
key=$(player_keys_from 20 "$p2" | first_line)
if [[ -n $first_qf && -n $key ]]; then
  gap=$(ms_between "$key" "$first_qf")
  figure "delay 300: player's key to the first quarter frame: $gap ms"
  check_near "delay 300: the time code follows the key" 300 60 "$gap"
else
  not_ok "delay 300: a key and a quarter frame arrive" "quarter frame: '$first_qf' key: '$key'"
fi

# ---- 7. Reset while running -------------------------------------------------------

echo "# 7. Reset while the time code runs"
before=$(frames_of "$(child_text "$MAIN" "${TIME[@]}")")
m3=$(($(line_count "$MIDI_LOG") + 1))
p3=$(($(line_count "$PLAYER_LOG") + 1))
clicked_ns=$(date +%s%N)
click_control "$MAIN" "${RESET[@]}"
sleep 1
after=$(frames_of "$(child_text "$MAIN" "${TIME[@]}")")
# Counted from zero at the click, the time can at most have run for as long
# as the click and the reading took (a frame is 40 ms); a busy machine makes
# that longer than the second slept.
since_click=$((($(date +%s%N) - clicked_ns) / 40000000 + 1))
check "reset: the shown time starts again from zero ($before frames before, $after after, at most $since_click)" \
  test "$after" -lt "$before" -a "$after" -le "$since_click"
check_eq "reset: the player gets no key" "" "$(lines_from "$PLAYER_LOG" "$p3" | grep WM_KEY)"
check "reset: the time code goes on (quarter frames after the click)" \
  test "$(quarter_frames_from "$m3" | wc -l)" -gt 50
check_eq "reset: the button still reads Pause" "Pause" "$(child_text "$MAIN" "${PLAY[@]}")"
check "reset: a full frame of 00:00:00:00 at 25 frames announces the jump" \
  bash -c "tail -n +$m3 '$MIDI_LOG' | grep -qE '^[0-9]+ F0 7F 7F 01 01 20 00 00 00 F7\s*$'"

# ---- 8. Stop -------------------------------------------------------------------------

echo "# 8. Stop"
m4=$(($(line_count "$MIDI_LOG") + 1))
p4=$(($(line_count "$PLAYER_LOG") + 1))
click_control "$MAIN" "${STOP[@]}"
wait_until 10 bash -c "tail -n +$p4 '$PLAYER_LOG' | grep -q 'WM_KEYDOWN 53'"
sleep 1.7
burst=$(quarter_frames_from "$m4" | tail -8)
check_eq "stop: the stream ends with the eight zero pieces" "00 10 20 30 40 50 60 72" \
  "$(cut -d' ' -f2 <<<"$burst" | tr '\n' ' ' | sed 's/ $//')"
spacing=$(awk 'NR > 1 { printf "%d ", ($1 - previous + 500) / 1000 } { previous = $1 }' <<<"$burst")
figure "stop: spacing of the zero pieces: $spacing ms"
check "stop: the zero pieces come about 10 ms apart (5 to 30 ms: $spacing)" \
  awk -v s="$spacing" 'BEGIN { n = split(s, a, " "); if (n != 7) exit 1;
    for (i = 1; i <= n; i++) if (a[i] < 5 || a[i] > 30) exit 1 }'
stop_key=$(player_keys_from 53 "$p4" | first_line)
last_piece=$(tail -1 <<<"$burst" | cut -d' ' -f1)
check "stop: the player gets S after the last zero piece" \
  test -n "$stop_key" -a -n "$last_piece" -a "${stop_key:-0}" -ge "${last_piece:-1}"
check_eq "stop: the player gets no space key" "" "$(player_keys_from 20 "$p4")"
full_frame=$(lines_from "$MIDI_LOG" "$m4" | awk '$2 == "F0" && $0 ~ / F0 7F 7F 01 01 20 00 00 00 F7\s*$/ { print $1 }' | tail -1)
check "stop: a full frame of 00:00:00:00 follows the last zero piece" \
  test -n "$full_frame" -a -n "$last_piece" -a "${full_frame:-0}" -ge "${last_piece:-1}"
check_eq "stop: the button reads Play" "Play" "$(child_text "$MAIN" "${PLAY[@]}")"
check_eq "stop: the time shows 00:00:00:00" "00:00:00:00" "$(child_text "$MAIN" "${TIME[@]}")"

# ---- 9. the device dialog ---------------------------------------------------------------

# MTC_E2E_DIALOG=0 leaves this step out.
if [[ ${MTC_E2E_DIALOG:-1} == 1 ]]; then
  # shellcheck source=tests/e2e/dialog.sh
  source "$here/dialog.sh"
fi

# MTC_E2E_VLC_SETTINGS=0 leaves this step out.
if [[ ${MTC_E2E_VLC_SETTINGS:-$default_on} == 1 ]]; then
  # shellcheck source=tests/e2e/vlc-settings.sh
  source "$here/vlc-settings.sh"
fi

# MTC_E2E_OUTPUTS_DIALOG=0 leaves this step out.
if [[ ${MTC_E2E_OUTPUTS_DIALOG:-$default_on} == 1 ]]; then
  # shellcheck source=tests/e2e/outputs-dialog.sh
  source "$here/outputs-dialog.sh"
fi

# ---- 10. closing saves, the second start restores -------------------------------------------

echo "# 10. closing writes the settings, a second start restores them"
drag_window "$MAIN" 210 160
read -r _ _ _ left top _ <<<"$(window_line "$MAIN")"
check_eq "the window is dragged by its caption to 210, 160" "210 160" "$left $top"
close_main_window
check "closing: the program ends" wait_until 20 gone "$program"
if [[ -f $INI ]]; then
  cp "$INI" "$OUT_DIR/mtc.ini"
  check_eq "closing: \\mtc.ini holds the class, the position, device 0 and the delay" \
    "$(expected_ini "$left" "$top" 0 300)" "$(slot_lines "$INI")"
else
  not_ok "closing: \\mtc.ini is written at the root of drive C:"
fi

# The second start empties the loopback log: the stream so far is kept.
cp "$MIDI_LOG" "$OUT_DIR/mtc_e2e.midi.log"
start_program mtc_e2e.exe
program=$started_pid
check "second start: the main window opens" wait_until 30 main_window_open
read -r _ _ _ left2 top2 _ <<<"$(window_line "$MAIN")"
check_eq "second start: the window stands at the saved place" "$left $top" "$left2 $top2"
check_eq "second start: the delay field shows the saved delay" "300" \
  "$(child_text "$MAIN" "${DELAY[@]}")"
close_main_window
check "second start: closing ends the program" wait_until 20 gone "$program"
check_eq "second start: the saved settings are written again unchanged" \
  "$(expected_ini "$left" "$top" 0 300)" "$(slot_lines "$INI")"

# MTC_E2E_ROBUST=0 leaves these steps out.
if [[ ${MTC_E2E_ROBUST:-$default_on} == 1 ]]; then
  cp "$MIDI_LOG" "$OUT_DIR/mtc_e2e.second-start.midi.log" 2>/dev/null
  # shellcheck source=tests/e2e/robust.sh
  source "$here/robust.sh"
  cp "$MIDI_LOG" "$OUT_DIR/mtc_e2e.robust.midi.log" 2>/dev/null
fi

# ---- the whole stream, as a receiver decodes it -----------------------------------------------

echo "# 11. the whole stream through the monitor"
close_player
cp "$PLAYER_LOG" "$OUT_DIR/" 2>/dev/null
[[ -f $OUT_DIR/mtc_e2e.second-start.midi.log ]] ||
  cp "$MIDI_LOG" "$OUT_DIR/mtc_e2e.second-start.midi.log" 2>/dev/null
run_monitor "$OUT_DIR/monitor.txt" "$OUT_DIR/mtc_e2e.midi.log" --spacing-not-fatal --tolerance-ms 3
status=$?
check_eq "monitor: every cycle has the right pieces, nibbles and steps" 0 "$status"
grep -E '^(lines|intervals|flagged|result)' "$OUT_DIR/monitor.txt" | sed 's/^/         /'
check "monitor: the stop is recognised" grep -q "stop: eight zero pieces" "$OUT_DIR/monitor.txt"
check "monitor: the reset is recognised" grep -q "reset to zero" "$OUT_DIR/monitor.txt"
# The same stream read by jzz, which shares nothing with our code: the times
# it reads are the monitor's, cycle by cycle; the reset and the stops are full
# frames of zero, and the time runs on from zero after each.
jzz_check "jzz: reads every message at 25 fps, each cycle two frames on, the times as the monitor's" \
  "$OUT_DIR/jzz.txt" "$OUT_DIR/mtc_e2e.midi.log" --fps 25 --monitor "$OUT_DIR/monitor.txt"
full_frames=$(awk '$4 == "full" { n++; if ($2 != "00:00:00:00") other = other " " $0 } END { printf "%d%s", n, other }' \
  "$OUT_DIR/jzz.txt")
check "jzz: the reset and the stops are full frames of 00:00:00:00 (read: $full_frames)" \
  awk -v v="$full_frames" 'BEGIN { exit !(v ~ /^[0-9]+$/ && v >= 2) }'
after_full=$(awk '$4 == "full" { want = 1; next } want && $4 == "cycle" { printf "%s%s", sep, $2; sep = " "; want = 0 }' \
  "$OUT_DIR/jzz.txt")
check "jzz: after a full frame the next cycle shows 00:00:00:02 to 04 (read: $after_full)" \
  awk -v v="$after_full" 'BEGIN { n = split(v, a, " "); if (n < 1) exit 1
    for (i = 1; i <= n; i++) if (a[i] !~ /^00:00:00:0[2-4]$/) exit 1 }'
# Spacing under Wine on a shared machine strays now and then; the bulk must
# still come every 10 ms.
spread=$(awk '$1 ~ /^[0-9]+$/ && toupper(substr($2, 7, 2)) == "F1" {
    if (seen) { d = $1 - previous; if (d < 100000) print d } previous = $1; seen = 1 }' \
  "$OUT_DIR/mtc_e2e.midi.log" | sort -n | awk '
    { v[NR] = $1; if ($1 >= 7000 && $1 <= 13000) near++ }
    END { if (NR == 0) { print "none"; exit }
          printf "%d %.2f %.2f %.1f", NR, v[int((NR + 1) / 2)] / 1000, v[int(NR * 0.99 + 0.5)] / 1000,
            100 * near / NR }')
read -r count median p99 share <<<"$spread"
figure "quarter-frame intervals while running: $count, median $median ms, p99 $p99 ms, within 10 +- 3 ms: $share %"
check "stream: the median interval is 10 ms (9 to 11: $median)" \
  awk -v m="${median:-0}" 'BEGIN { exit !(m >= 9 && m <= 11) }'
check "stream: at least 80 % of the intervals lie within 10 +- 3 ms ($share %)" \
  awk -v s="${share:-0}" 'BEGIN { exit !(s >= 80) }'

# ---- 12. 30 frames per second, chosen in the drop-down -----------------------------------

# MTC_E2E_30FPS=0 leaves this step out.
if [[ ${MTC_E2E_30FPS:-$default_on} == 1 ]]; then
echo "# 12. 30 frames per second chosen in the drop-down"
# The player was closed for the monitor; the program needs one to start.
start_player player.30fps.log "$MEDIA"
start_program mtc_e2e.exe
program=$started_pid
check "30 fps: the main window opens" wait_until 30 main_window_open
# The drop-down list takes the focus with the click; End chooses its last entry.
click_control "$MAIN" "${FRAME_RATE[@]}"
xdotool key --delay 80 Escape End
sleep 0.5
check_eq "30 fps: the drop-down shows 30" "30" "$(child_text "$MAIN" "${FRAME_RATE[@]}")"
click_control "$MAIN" "${PLAY[@]}"
sleep 3
click_control "$MAIN" "${PLAY[@]}"
sleep 0.5
close_main_window
check "30 fps: closing ends the program" wait_until 20 gone "$program"
cp "$MIDI_LOG" "$OUT_DIR/mtc_e2e.30fps.midi.log"
check "30 fps: the choice is saved in the settings' own section" grep -q "FrameRate=3" "$INI"
run_monitor "$OUT_DIR/monitor.30fps.txt" "$OUT_DIR/mtc_e2e.30fps.midi.log" --fps 30 \
  --spacing-not-fatal --tolerance-ms 3
check_eq "30 fps: the monitor finds every cycle right at 30 frames" 0 "$?"
grep -E '^(lines|intervals|flagged|result)' "$OUT_DIR/monitor.30fps.txt" | sed 's/^/         /'
check "30 fps: the rate chosen is announced with a full frame" \
  grep -qE '^[0-9]+ F0 7F 7F 01 01 60 00 00 00 F7' "$OUT_DIR/mtc_e2e.30fps.midi.log"
jzz_check "30 fps: jzz reads every message, each cycle two frames on, the times as the monitor's" \
  "$OUT_DIR/jzz.30fps.txt" "$OUT_DIR/mtc_e2e.30fps.midi.log" --monitor "$OUT_DIR/monitor.30fps.txt"
check_eq "30 fps: jzz reads the rate 30 in every full frame and cycle" "rates 30" \
  "$(grep '^rates' "$OUT_DIR/jzz.30fps.txt")"
close_player
fi

echo
echo "e2e: $checks_passed passed, $checks_failed failed"
((checks_failed == 0))
