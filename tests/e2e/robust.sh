# Robustness steps of the end-to-end scenario (sourced by scenario.sh, with the
# player open and no instance of the program running): the MIDI output lost and
# found again, and two instances closed at the same moment, round after round.

# ---- 12. the output pulled out and plugged in again --------------------------

echo "# 12. the MIDI output lost while running, and found again by its name"
UNPLUG=$MIDI_LOG.unplug
rm -f "$UNPLUG"
start_program mtc_e2e.exe
program=$started_pid
if wait_until 30 main_window_open; then
  check_eq "output: the status line is empty at start" "" "$(child_text "$MAIN" "${STATUS[@]}")"
  click_control "$MAIN" "${PLAY[@]}"
  sleep 1.5
  : >"$UNPLUG"
  lost_shown() {
    [[ $(child_text "$MAIN" "${STATUS[@]}") == "MIDI-Ausgang verloren: Loopback" ]]
  }
  check "output: a refused send shows \"MIDI-Ausgang verloren: Loopback\"" wait_until 5 lost_shown
  screenshot output-lost "$(x_window "$MAIN")"
  sleep 1
  rm -f "$UNPLUG"
  status_clear() {
    [[ -z $(child_text "$MAIN" "${STATUS[@]}") ]]
  }
  check "output: plugged in again, the message goes within seconds" wait_until 6 status_clear
  sleep 1
  check "output: the loopback log notes the loss" grep -q "unplugged" "$MIDI_LOG"
  after=$(awk '/plugged in/ { found = 1; next } found && $1 ~ /^[0-9]+$/ { n++ } END { print n + 0 }' \
    "$MIDI_LOG")
  figure "output: quarter frames logged in the second after it came back: $after"
  check "output: the stream goes on after the output is back ($after messages)" \
    test "$after" -ge 50
  close_main_window
  check "output: closing ends the program" wait_until 20 gone "$program"
  wait "$program"
  check_eq "output: the exit code of a normal run is 0" 0 "$?"
else
  not_ok "output: the main window opens"
fi
rm -f "$UNPLUG"

# ---- 13. two instances closed at the same moment -----------------------------

echo "# 13. two instances closed at the same moment, many rounds"
# A second name, so that its loopback log is a file of its own.
cp "$RUN_DIR/mtc_e2e.exe" "$RUN_DIR/mtc_e2e_b.exe"
main_windows() {
  texts | awk -F'\t' -v t="$MAIN" '$1 == "window" && index($0, t) { n++ } END { print n + 0 }'
}
two_open() {
  [[ $(main_windows) -ge 2 ]]
}
expected=$(ini_lines "$INI" | sed -n '/^\[Integers\]/,/^\[/p')
rounds=${MTC_E2E_CLOSE_ROUNDS:-6}
good=0
for ((round = 1; round <= rounds; round++)); do
  start_program mtc_e2e.exe
  first=$started_pid
  start_program mtc_e2e_b.exe
  second=$started_pid
  if ! wait_until 40 two_open; then
    not_ok "round $round: both instances open"
    kill "$first" "$second" 2>/dev/null
    continue
  fi
  # As at logoff: both get their close at once.
  (cd "$RUN_DIR" && wine taskkill /im mtc_e2e.exe /im mtc_e2e_b.exe) >>"$OUT_DIR/wine.log" 2>&1
  if ! wait_until 20 gone "$first" || ! wait_until 5 gone "$second"; then
    not_ok "round $round: both instances end" "message: $(message_text)"
    screenshot "close-round-$round"
    press_ok
    kill "$first" "$second" 2>/dev/null
    continue
  fi
  wait "$first"
  code_first=$?
  wait "$second"
  code_second=$?
  if ! grep -q "^Class=TMTCSettings" <(ini_lines "$INI"); then
    not_ok "round $round: the settings file keeps its class" "$(ini_lines "$INI" | head -3)"
  elif [[ $(ini_lines "$INI" | sed -n '/^\[Integers\]/,/^\[/p') != "$expected" ]]; then
    not_ok "round $round: the settings file holds the values both wrote"
  elif ((code_first != 0 || code_second != 0)); then
    not_ok "round $round: both end with exit code 0 ($code_first, $code_second)"
  else
    good=$((good + 1))
  fi
  ls "$DRIVE_C"/mtc.ini.~* >/dev/null 2>&1 && not_ok "round $round: no new file is left beside it"
done
check_eq "two instances: every round ends with both closed and a whole settings file" \
  "$rounds" "$good"
