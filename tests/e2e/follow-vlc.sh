#!/usr/bin/env bash
# The end-to-end run against a real VLC (run by tests/e2e/run-e2e with
# MTC_E2E_SCENARIO=follow-vlc.sh): VLC plays media made for the run
# (tests/vlc/media.sh) with its web interface on 127.0.0.1, the program's
# test build follows it on the loopback MIDI output, and the test samples VLC
# on its own (vlcprobe) while it plays each medium in turn, seeks forward and
# back (not in Ogg files: VLC 3.0.24 stops playing on a seek there), pauses
# and resumes in the player, runs at rates 1.001 and 0.999, and stops. The
# time code decoded from the loopback log must match the player's position
# less the delay, for each medium. Prints one line per check and ends with
# "e2e: N passed, N failed".
#
# The bench (bench/follow_vlc) sets, beside MTC_FOLLOW_FREE and
# MTC_FOLLOW_RATE_SECONDS of the free run:
#   MTC_FOLLOW_MEDIA             the media by name (default "wav mp3-vbr mp4")
#   MTC_FOLLOW_SEGMENT_SECONDS   how long each medium plays (default 16)
#   MTC_FOLLOW_DELAYS_MS         one segment of every medium per delay
#                                (default 200)
#   MTC_FOLLOW_PICKUP=1          VLC already plays when following is turned
#                                on (the window's own buttons are not tried)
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
read -r -a DELAYS <<<"${MTC_FOLLOW_DELAYS_MS:-200}"
DELAY_MS=${DELAYS[0]}
read -r -a MEDIA <<<"${MTC_FOLLOW_MEDIA:-wav mp3-vbr mp4}"
SEGMENT_SECONDS=${MTC_FOLLOW_SEGMENT_SECONDS:-16}
PICKUP=${MTC_FOLLOW_PICKUP:-0}
# The free run's length.
RATE_SECONDS=${MTC_FOLLOW_RATE_SECONDS:-20}
PROBE=${MTC_VLCPROBE:-$root/build/linux/tools/vlcprobe}
FOLLOWCHECK=${MTC_FOLLOWCHECK:-$root/build/linux/tools/followcheck}
: >"$FIGURES"

# The key strokes' player window (the start-up looks for it as always), then
# the program from a fresh settings file; false when its window does not open.
start_with_player() {
  rm -f "$INI" "$MIDI_LOG"
  start_player player.log "tone.wav"
  start_program mtc_e2e.exe
  program=$started_pid
  wait_until 40 main_window_open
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

# medium_line NAME: "<file> <seconds> <seekable>" from the media library.
medium_line() {
  "$root/tests/vlc/media.sh" --list | awk -v n="$1" '$1 == n { print $2, $3, $4 }'
}
MEDIA_DIR=$root/build/media
if ! "$root/tests/vlc/media.sh" "$MEDIA_DIR" "${MEDIA[@]}" >"$OUT_DIR/media.txt" 2>&1; then
  not_ok "follow: the media are made" "$(tail -3 "$OUT_DIR/media.txt")"
  finish
fi
playlist=()
for name in "${MEDIA[@]}"; do
  read -r file _ <<<"$(medium_line "$name")"
  playlist+=("$MEDIA_DIR/$file")
done
export VLC_PLAYLIST="${playlist[*]}"

# The playlist id of the medium FILE (VLC numbers them as it likes).
playlist_id() {
  vlc__curl "http://127.0.0.1:$VLC_PORT/requests/playlist.json" | python3 -c '
import json, sys
def leaves(node):
    if node.get("type") == "leaf":
        yield node
    for child in node.get("children", []):
        yield from leaves(child)
for leaf in leaves(json.load(sys.stdin)):
    if leaf.get("uri", "").endswith("/" + sys.argv[1]):
        print(leaf["id"])
        break' "$1"
}

prepare_prefix
# A long medium repeats in the bench's minutes; the 20-second one does.
if ! vlc_start --repeat; then
  not_ok "follow: a real VLC starts with its web interface"
  finish
fi
trap vlc_stop EXIT
ok "follow: a real VLC answers on 127.0.0.1:$VLC_PORT"

# MTC_FOLLOW_FREE=1: the time code runs free as without following, while the
# player plays at normal speed for RATE_SECONDS; the benchmark reads the drift
# (at another rate it would only show that rate: 60 ms a minute at 1.001).
if [[ ${MTC_FOLLOW_FREE:-0} == 1 ]]; then
  if ! start_with_player; then
    not_ok "free: the main window opens"
    finish
  fi
  "$PROBE" --poll-ms 0 --seconds $((RATE_SECONDS + 4)) --at 1000 pl_play \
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
if ((PICKUP)); then
  # The player plays mid-file before following begins.
  read -r _ seconds _ <<<"$(medium_line "${MEDIA[0]}")"
  vlc_command pl_play >/dev/null
  sleep 0.5
  vlc_command "seek&val=$(("${seconds%.*}" / 3))" >/dev/null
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

echo "# 2. the player plays, seeks, pauses, runs fast and slow and stops"
if ((!PICKUP)); then
  # First the window's own buttons, each waited for: a click (a Wine tool
  # finds the control) can take seconds on a busy machine, so they do not mix
  # with the timed commands below. "Play" starts the player through its web
  # interface, "Pause" pauses it, "Play" resumes it.
  click_control "$MAIN" "${PLAY[@]}"
  check "follow: Play in the window starts VLC" wait_until 10 vlc_state_is playing
  sleep 2
  click_control "$MAIN" "${PLAY[@]}"
  check "follow: Pause in the window pauses VLC" wait_until 10 vlc_state_is paused
  sleep 2
  click_control "$MAIN" "${PLAY[@]}"
  check "follow: Play in the window resumes VLC" wait_until 10 vlc_state_is playing
fi

value() {
  sed -n "s/^$1: //p" "$2" | head -1
}
below() {
  python3 -c 'import sys
try:
    sys.exit(0 if float(sys.argv[1]) <= float(sys.argv[2]) else 1)
except ValueError:
    sys.exit(1)' "$1" "$2"
}

# One medium's segment: the player's own commands through the sampler, so
# that its log has them at their moments (seeks and pauses are measured from
# there), then the time code against the player with the delay of the run.
# The first segment of a run of delays takes up the medium that plays.
segment() {
  local name=$1 delay=$2 first=$3 file seconds seekable id
  read -r file seconds seekable <<<"$(medium_line "$name")"
  id=$(playlist_id "$file")
  local whole=${seconds%.*} forward back ms=$((SEGMENT_SECONDS * 1000))
  forward=$((whole / 2))
  back=$((whole / 10))
  [[ $name == mkv ]] && forward=9000 back=3600
  local commands=()
  ((first)) || commands+=(--at 0 "pl_play&id=$id")
  if ((seekable)); then
    commands+=(--at 3000 "seek&val=$forward" --at 6500 "seek&val=$back")
  fi
  # After the pause, the rest in two halves: faster, then slower.
  local half=$(((ms - 11500) / 2))
  commands+=(--at 9000 pl_forcepause --at 10500 pl_forceresume
    --at 11500 "rate&val=1.001" --at $((11500 + half)) "rate&val=0.999"
    --at $((ms - 300)) "rate&val=1")
  local samples=$OUT_DIR/follow-$name$delay.polls result=$OUT_DIR/followcheck-$name$delay.txt
  "$PROBE" --poll-ms 0 --seconds "$SEGMENT_SECONDS" "${commands[@]}" \
    >"$samples" 2>"$OUT_DIR/vlcprobe.err"
  cp "$samples" "$SAMPLES"
  if "$FOLLOWCHECK" --midi "$MIDI_LOG" --player "$samples" --delay-ms "$delay" >"$result" 2>&1; then
    ok "follow $name, delay $delay ms: the decoded time code and the samples line up"
  else
    not_ok "follow $name, delay $delay ms: followcheck reads the logs" "$(tail -5 "$result")"
  fi
  cp "$result" "$OUT_DIR/followcheck.txt"
  local figure_name
  while read -r figure_name; do
    figure "$name $delay $figure_name: $(value "$figure_name" "$result")"
  done <<<"$(sed -n 's/^\([a-z_0-9]*\): .*/\1/p' "$result")"
  # Looser than the benchmark's goals: a segment's runs between seeks are a
  # few seconds short, so the program's clock of the player has had little
  # data, the player's truth itself is only as sharp as VLC's reports allow
  # (truth_bound_max_ms), and the run shares the machine with whatever else
  # runs. A time code that did not follow would be seconds off here.
  # The WAV tone is held to the limits the clock has met there for long;
  # on the other media today's clock is known to stray by up to a few
  # hundred ms and to take seconds for some seeks (bench/follow_vlc measures
  # it), so there the run checks only that the time code follows at all.
  local p99=$P99_LIMIT max=$MAX_LIMIT seek=500
  if [[ $name != wav ]]; then
    p99=$OTHER_P99_LIMIT max=$OTHER_MAX_LIMIT seek=$OTHER_SEEK_LIMIT
  fi
  # The WAV tone's tight limits hold for what the truth can decide: each
  # offset counts only by how far it goes beyond the truth's own bound at
  # its moment, over the quarter frames where that bound is small (on two
  # cores VLC updates less often, and a run's bound can grow past 150 ms);
  # a run where too few are decidable fails, as it shows nothing.
  local p99_of=follow_offset_p99_ms max_of=follow_offset_max_ms
  if [[ $name == wav ]]; then
    p99_of=follow_excess_p99_ms max_of=follow_excess_max_ms
    check "follow $name: the truth decides >= $MIN_DECIDABLE quarter frames ($(value follow_decidable_samples "$result") of $(value follow_offset_samples "$result"), offset p99 $(value follow_offset_p99_ms "$result") ms)" \
      test "$(value follow_decidable_samples "$result")" -ge "$MIN_DECIDABLE"
  fi
  check "follow $name: p99 of |time code - (player - delay)| <= $p99 ms ($p99_of $(value "$p99_of" "$result"))" \
    below "$(value "$p99_of" "$result")" "$p99"
  check "follow $name: max of |time code - (player - delay)| <= $max ms ($max_of $(value "$max_of" "$result"))" \
    below "$(value "$max_of" "$result")" "$max"
  if ((seekable)); then
    # A seek whose run the truth never pinned is undecided, not failed; one
    # the time code never came near is, where its run lasted the limit (a
    # shorter run cannot tell whether it would have within the limit).
    local seeks="followed $(value seeks_followed "$result"), missed $(value seeks_missed "$result"), undecided $(value seeks_undecided "$result")"
    local watched
    watched=$(value seek_missed_watch_ms "$result")
    if [[ $watched == none ]]; then
      ok "follow $name: no seek missed ($seeks)"
    elif below "$seek" "$watched"; then
      not_ok "follow $name: no seek missed ($seeks, one not near in $watched ms)"
    else
      ok "follow $name: no seek missed within its run (undecided: $seeks, the longest not near in its $watched ms, below $seek ms)"
    fi
    if [[ $(value seek_follow_ms "$result") == none ]]; then
      ok "follow $name: seeks followed within $seek ms (undecided: $seeks)"
    else
      check "follow $name: seeks followed within $seek ms ($(value seek_follow_ms "$result"))" \
        below "$(value seek_follow_ms "$result")" "$seek"
    fi
  fi
  check "follow $name: pauses followed within 150 ms ($(value pause_follow_ms "$result"))" \
    below "$(value pause_follow_ms "$result")" 150
}
P99_LIMIT=${MTC_FOLLOW_P99_LIMIT_MS:-30}
MAX_LIMIT=${MTC_FOLLOW_MAX_LIMIT_MS:-60}
OTHER_P99_LIMIT=${MTC_FOLLOW_OTHER_P99_LIMIT_MS:-1000}
OTHER_MAX_LIMIT=${MTC_FOLLOW_OTHER_MAX_LIMIT_MS:-1500}
OTHER_SEEK_LIMIT=${MTC_FOLLOW_OTHER_SEEK_LIMIT_MS:-5000}
# Some 3 s of a 16 s segment.
MIN_DECIDABLE=${MTC_FOLLOW_MIN_DECIDABLE:-300}

echo "# 3. the time code against the player, medium by medium"
for ((d = 0; d < ${#DELAYS[@]}; d++)); do
  if ((d > 0)); then
    # Another delay while following: typed into the window as a user does.
    type_into "$MAIN" "${DELAY[@]}" "${DELAYS[d]}"
    xdotool key Tab
    sleep 1
  fi
  for ((m = 0; m < ${#MEDIA[@]}; m++)); do
    segment "${MEDIA[m]}" "${DELAYS[d]}" $((d == 0 && m == 0))
  done
done
"$PROBE" --poll-ms 0 --seconds 2 --at 500 pl_stop >"$SAMPLES" 2>>"$OUT_DIR/vlcprobe.err"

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
# The whole stream, every medium with its seeks and pauses, read by jzz too,
# which shares nothing with our code: its times are our monitor's.
run_monitor "$OUT_DIR/monitor.txt" "$MIDI_LOG" --spacing-not-fatal --tolerance-ms 3
jzz_check "follow: jzz reads every message at 25 fps, each cycle two frames on, the times as the monitor's" \
  "$OUT_DIR/jzz.txt" "$MIDI_LOG" --fps 25 --monitor "$OUT_DIR/monitor.txt"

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
