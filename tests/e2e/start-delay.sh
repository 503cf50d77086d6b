#!/usr/bin/env bash
# The start delay as the program keeps it under Wine: repeated starts with a
# delay of -200 ms and of 300 ms, each measured from the loopback MIDI log
# and the stand-in player's log. Run by bench/start_delay_wine through
# tests/e2e/run-e2e; prints "name: value" lines. MTC_STARTS sets the number
# of starts per delay (default 10).
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=tests/e2e/lib.sh
source "$here/lib.sh"
# shellcheck source=tests/e2e/window.sh
source "$here/window.sh"

MIDI_LOG=$RUN_DIR/mtc_e2e.midi.log
PLAYER_LOG=$RUN_DIR/player.log
starts=${MTC_STARTS:-10}

prepare_prefix
rm -f "$DRIVE_C/mtc.ini" "$MIDI_LOG" "$PLAYER_LOG"
start_player player.log "Messung.mp4"
start_program mtc_e2e.exe
program=$started_pid
if ! wait_until 30 main_window_open; then
  echo "start_delay_wine: the main window did not open" >&2
  exit 1
fi
read -r play_x play_y <<<"$(control_center "$MAIN" "${PLAY[@]}")"
read -r stop_x stop_y <<<"$(control_center "$MAIN" "${STOP[@]}")"

key_after() {
  [[ -n $(player_keys_from "$1" "$2") ]]
}
frame_after() {
  [[ -n $(quarter_frames_from "$1") ]]
}

status=0
for delay in -200 300; do
  type_into "$MAIN" "${DELAY[@]}" "$delay"
  gaps=()
  for ((i = 0; i < starts; i++)); do
    m=$(($(line_count "$MIDI_LOG") + 1))
    p=$(($(line_count "$PLAYER_LOG") + 1))
    click_at "$play_x" "$play_y"
    wait_until 10 key_after 20 "$p" && wait_until 10 frame_after "$m"
    sleep 0.3
    first_qf=$(quarter_frames_from "$m" | head -1 | cut -d' ' -f1)
    key=$(player_keys_from 20 "$p" | head -1)
    p=$(($(line_count "$PLAYER_LOG") + 1))
    click_at "$stop_x" "$stop_y"
    wait_until 10 key_after 53 "$p"
    sleep 0.3
    if [[ -z $first_qf || -z $key ]]; then
      echo "start_delay_wine: start $i with delay $delay: no key or no quarter frame" >&2
      status=1
      continue
    fi
    # The measured delay, signed as the program's: time code after the key > 0.
    gaps+=($(((first_qf - key) / 1000)))
  done
  name=delay_${delay/-/minus}
  printf '%s\n' "${gaps[@]}" | sort -n | awk -v name="$name" -v delay="$delay" '
    { v[NR] = $1; sum += $1; e = $1 - delay; if (e < 0) e = -e; if (e > worst) worst = e }
    END {
      if (NR == 0) exit 1
      printf "%s_starts: %d\n", name, NR
      printf "%s_median_ms: %d\n", name, v[int((NR + 1) / 2)]
      printf "%s_min_ms: %d\n%s_max_ms: %d\n", name, v[1], name, v[NR]
      printf "%s_mean_ms: %.1f\n", name, sum / NR
      printf "%s_worst_error_ms: %d\n", name, worst
    }' || status=1
done

xdotool key --window "$(x_window "$MAIN")" alt+F4 2>/dev/null
wait_until 10 gone "$program" || true
close_player
exit $status
