#!/usr/bin/env bash
# The end-to-end run against peers of the tests' own on VLC's port (run by
# tests/e2e/run-e2e with MTC_E2E_SCENARIO=misbehaving-vlc.sh): one that
# accepts and never answers, one that drips a byte a second, and one that
# redirects elsewhere. The window's line must say so within two seconds, OK
# in the VLC dialog and closing the program must not wait for the peer, and
# no request may reach a redirect's target. Prints one line per check and
# ends with "e2e: N passed, N failed".
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=tests/e2e/lib.sh
source "$here/lib.sh"
# shellcheck source=tests/e2e/window.sh
source "$here/window.sh"

INI=$DRIVE_C/mtc.ini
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
# The program from a settings file that follows the port given.
start_following() {
  rm -f "$INI"
  printf '[SettingsInformation]\r\nClass=TMTCSettings\r\n[Integers]\r\nCount=4\r\n[Extensions]\r\nFollowVlc=1\r\nVlcHost=127.0.0.1\r\nVlcPort=%s\r\n' \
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

close_player
finish
