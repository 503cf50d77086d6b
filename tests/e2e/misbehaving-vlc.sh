#!/usr/bin/env bash
# The end-to-end run against peers of the tests' own on VLC's port (run by
# tests/e2e/run-e2e with MTC_E2E_SCENARIO=misbehaving-vlc.sh): one that
# accepts and never answers, one that drips a byte a second, one that
# redirects elsewhere, and a player whose reports misbehave while it plays.
# The window's line must say so within two seconds, OK in the VLC dialog and
# closing the program must not wait for the peer, and no request may reach a
# redirect's target. Against the player, decoded from the loopback MIDI log:
# a position that jumps at every poll gives at most four full frames a
# second and the line "VLC-Web: Position springt"; rates 2, 4 and 32 give no
# quarter frames, a full frame about every 250 ms; a report that stands
# while the player says it plays holds the time code where the player stands
# within 1.5 s, and it goes on when the player does; the player lost and
# back; and over all of it no cycle is cut short or out of step without a
# full frame before it. Prints
# one line per check and ends with "e2e: N passed, N failed".
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=tests/e2e/lib.sh
source "$here/lib.sh"
# shellcheck source=tests/e2e/window.sh
source "$here/window.sh"

INI=$DRIVE_C/mtc.ini
MIDI_LOG=$RUN_DIR/mtc_e2e.midi.log
FIGURES=$OUT_DIR/misbehaving-figures.txt
: >"$FIGURES"
servers=()
stop_servers() {
  local pid
  for pid in "${servers[@]}"; do
    kill "$pid" 2>/dev/null
  done
}
trap stop_servers EXIT

# start_server NAME WAY [LOCATION]: a peer on a port of its own; sets
# server_port, its requests go to $OUT_DIR/NAME.requests.
start_server() {
  rm -f "$OUT_DIR/$1.port"
  python3 "$here/misbehaving-vlc.py" "$2" "$OUT_DIR/$1.port" "$OUT_DIR/$1.requests" "${3:-}" &
  servers+=($!)
  wait_until 10 test -s "$OUT_DIR/$1.port" || return 1
  server_port=$(cat "$OUT_DIR/$1.port")
}
requests_of() {
  line_count "$OUT_DIR/$1.requests"
}
now_ms() {
  date +%s%3N
}
# The program from a settings file that follows the port given, with no
# delay.
start_following() {
  rm -f "$INI" "$MIDI_LOG"
  printf '[SettingsInformation]\r\nClass=TMTCSettings\r\n[Integers]\r\nCount=4\r\n0=40\r\n1=40\r\n2=0\r\n3=0\r\n[Extensions]\r\nFollowVlc=1\r\nVlcHost=127.0.0.1\r\nVlcPort=%s\r\n' \
    "$1" >"$INI"
  start_program mtc_e2e.exe
  program=$started_pid
  wait_until 40 main_window_open
}
says_no_answer() {
  [[ $(status_line) == "VLC-Web antwortet nicht"* ]]
}
says_redirect() {
  [[ $(status_line) == *"Umleitung (HTTP 302) nicht gefolgt"* ]]
}
says() {
  [[ $(status_line) == "$1" ]]
}
not_says() {
  ! says "$1"
}
# The player's way, from now on; the MIDI log's line where it began.
player_mode() {
  mode_line=$(($(line_count "$MIDI_LOG") + 1))
  echo "$1" >"$OUT_DIR/player.mode"
}
# figures FROM TO [STANDS_AT]: midi-phases.py's figures of that stretch of the
# MIDI log, as shell variables of the same names.
figures() {
  local name value
  while IFS=': ' read -r name value; do
    printf -v "$name" '%s' "$value"
  done < <(python3 "$here/midi-phases.py" "$MIDI_LOG" "$@")
}
finish() {
  echo "e2e: $checks_passed passed, $checks_failed failed"
  ((checks_failed == 0))
  exit
}

prepare_prefix
# The key strokes' player window, which the start-up looks for as always.
start_player player.log tone.wav

step=1
for way in silent drip; do
  echo "# $step. a peer that $([[ $way == silent ]] && echo "never answers" || echo "drips a byte a second")"
  step=$((step + 1))
  if ! start_server "$way" "$way"; then
    not_ok "$way: the peer listens"
    continue
  fi
  if ! start_following "$server_port"; then
    not_ok "$way: the main window opens"
    continue
  fi
  wait_until 20 test "$(requests_of "$way")" -gt 0
  asked=$(head -1 "$OUT_DIR/$way.requests" | cut -d' ' -f1)
  if wait_until 10 says_no_answer; then
    seen=$(now_ms)
    figure "${way}_line_after_ms: $((seen - asked))"
    check "$way: the line says \"VLC-Web antwortet nicht\" within 2 s of the request" \
      test $((seen - asked)) -le 2000
  else
    not_ok "$way: the line says \"VLC-Web antwortet nicht\"" "line: '$(status_line)'"
  fi
  if click_control "$MAIN" "${VLC_BUTTON[@]}" && wait_until 15 vlc_dialog_open; then
    before=$(now_ms)
    xdotool key Return
    wait_until 10 vlc_dialog_closed
    closed=$(now_ms)
    figure "${way}_ok_closes_after_ms: $((closed - before))"
    check "$way: OK in the dialog does not wait for the request" test $((closed - before)) -le 2000
    check "$way: the window answers after OK" wait_until 3 says_no_answer
  else
    not_ok "$way: \"VLC$(printf '\xe2\x80\xa6')\" opens the dialog"
  fi
  before=$(now_ms)
  close_program_window
  wait_until 15 gone "$program"
  ended=$(now_ms)
  figure "${way}_close_after_ms: $((ended - before))"
  check "$way: the program ends without waiting for the request" test $((ended - before)) -le 3000
done

echo "# $step. a peer that redirects elsewhere"
if start_server target answer && target_port=$server_port &&
  start_server redirect redirect "http://127.0.0.1:$target_port/requests/status.json"; then
  if start_following "$server_port"; then
    check "redirect: the line names the redirect not followed" wait_until 10 says_redirect
    sleep 2
    check "redirect: the peer was asked" test "$(requests_of redirect)" -gt 0
    check_eq "redirect: no request reached the redirect's target" 0 "$(requests_of target)"
    close_program_window
    check "redirect: the program ends" wait_until 15 gone "$program"
  else
    not_ok "redirect: the main window opens"
  fi
else
  not_ok "redirect: the peers listen"
fi

step=$((step + 1))
echo "# $step. a player whose reports jump, stand and run fast"
echo "play 1" >"$OUT_DIR/player.mode"
if start_server player player "$OUT_DIR/player.mode" && start_following "$server_port" &&
  wait_until 10 says "folgt VLC"; then
  sleep 2

  player_mode jump
  check "jumps: the line says \"VLC-Web: Position springt\"" wait_until 3 says "VLC-Web: Position springt"
  sleep 2
  figures "$mode_line" 0
  figure "jumps_full_frames: $full_frames in 3 s, at most $most_full_in_a_second in a second, min gap $min_full_gap_ms ms"
  check "jumps: at most 4 full frames in any second" test "$most_full_in_a_second" -le 4
  check "jumps: full frames at least 250 ms apart" test "$full_frames" -lt 2 -o "$min_full_gap_ms" -ge 245
  player_mode "play 1"
  check "jumps: followed again once the jumps end" wait_until 5 says "folgt VLC"

  player_mode stall
  stalled_line=$mode_line
  stalled=$(now_ms)
  if wait_until 5 says "VLC-Web: Wiedergabe steht"; then
    figure "stall_line_after_ms: $(($(now_ms) - stalled))"
    ok "stall: the line says \"VLC-Web: Wiedergabe steht\""
  else
    not_ok "stall: the line says \"VLC-Web: Wiedergabe steht\"" "line: '$(status_line)'"
  fi
  sleep 2
  stands_at=$(awk '$2 == "mode" && $3 == "stall" { at = $4 } END { print at }' "$OUT_DIR/player.requests")
  player_mode "play 1"
  figures "$stalled_line" "$mode_line" "$stands_at"
  figure "stall: stands at $stands_at s, held at $hold_s s after running $ran_past_s s past, $quarter_frames_after_hold quarter frames since"
  # Held there to a frame, and to what the floored length leaves open: the
  # seconds of a position are known to within one in the length's.
  check "stall: the time code is held where the player stands" \
    python3 -c "import sys; sys.exit(not $stands_at - 0.05 <= $hold_s <= $stands_at * 601 / 600 + 0.05)"
  check "stall: held within 1.5 s of the stall" python3 -c "import sys; sys.exit(not 0 < $ran_past_s <= 1.7)"
  check_eq "stall: no quarter frames while held" 0 "$quarter_frames_after_hold"
  resumed_line=$mode_line
  check "stall: followed again when the player goes on" wait_until 5 says "folgt VLC"
  sleep 1
  figures "$resumed_line" 0
  figure "stall_goes_on: $quarter_frames quarter frames, the first cycle at $first_cycle_s s"
  check "stall: the quarter frames run again" test "$quarter_frames" -gt 40
  check "stall: the time code goes on from where the player stood" \
    python3 -c "import sys; sys.exit(not $hold_s <= $first_cycle_s <= $hold_s + 1)"

  player_mode drop
  check "lost: the line no longer says \"folgt VLC\"" wait_until 5 not_says "folgt VLC"
  sleep 1
  player_mode "play 1"
  check "lost: followed again when the player answers" wait_until 5 says "folgt VLC"
  sleep 1.5

  for rate in 2 4 32; do
    player_mode "play $rate"
    sleep 0.5
    from=$(($(line_count "$MIDI_LOG") + 1))
    sleep 2
    figures "$from" 0
    figure "rate_${rate}: $quarter_frames quarter frames, $full_frames full frames in 2 s, gaps $min_full_gap_ms to $max_full_gap_ms ms"
    check_eq "rate $rate: no quarter frames" 0 "$quarter_frames"
    check "rate $rate: a full frame about every 250 ms" \
      test "$full_frames" -ge 6 -a "$min_full_gap_ms" -ge 245 -a "$max_full_gap_ms" -le 400
    player_mode "play 1"
    sleep 1.5
  done

  run_monitor "$OUT_DIR/monitor.faults.txt" "$MIDI_LOG" --spacing-not-fatal
  check_eq "faults: no cycle cut short or out of step without a full frame before it" 0 "$?"
  grep -E '^(lines|intervals|flagged|result)' "$OUT_DIR/monitor.faults.txt" | sed 's/^/         /'
  before=$(now_ms)
  close_program_window
  check "player: the program ends" wait_until 15 gone "$program"
  figure "player_close_after_ms: $(($(now_ms) - before))"
else
  not_ok "player: followed" "line: '$(status_line)'"
fi

close_player
finish
