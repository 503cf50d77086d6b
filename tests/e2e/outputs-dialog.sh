# The step of the outputs dialog (sourced by scenario.sh, with the main window
# open and the time code stopped): "Ausgänge…" opens the dialog with the
# values of the settings file, Escape leaves everything as it was, a bad
# offset or address is refused with a message and the dialog stays, OK saves
# the section "Extensions" at once; Art-Net is turned off again at the end so
# that the rest of the run sends MIDI alone.
echo "# 9c. the outputs dialog"
ellipsis=$(printf '\xe2\x80\xa6')

open_outputs_dialog() {
  click_control "$MAIN" "${OUTPUTS_BUTTON[@]}" && wait_until 15 window_open "$OUTPUTS_DIALOG"
}
# The line KEY=... of the settings file's section "Extensions".
extension_line() {
  ini_lines "$INI" | sed -n '/^\[Extensions\]/,/^\[/p' | grep "^$1="
}
# Presses Return (OK) and expects the message MESSAGE about WHAT, after which
# the dialog must still be open.
refused_with() {
  local what=$1 message=$2
  xdotool key Return
  if wait_until 15 message_box_open; then
    check_eq "outputs: $what is refused with a message" "$message" "$(message_text)"
    press_ok
    check "outputs: the dialog stays open after the message about $what" \
      wait_until 10 window_open "$OUTPUTS_DIALOG"
  else
    not_ok "outputs: $what shows a message"
  fi
}

before=$(ini_sum)
if open_outputs_dialog; then
  texts --title "$OUTPUTS_DIALOG" >"$OUT_DIR/outputs-dialog.txt"
  check_eq "outputs: the MIDI offset shows 0" "0" "$(child_text "$OUTPUTS_DIALOG" "${OUT_MIDI_OFFSET[@]}")"
  check_eq "outputs: the stream shows 0" "0" "$(child_text "$OUTPUTS_DIALOG" "${OUT_ARTNET_STREAM[@]}")"
  check_eq "outputs: the LTC level shows -18 dBFS" "-18" \
    "$(child_text "$OUTPUTS_DIALOG" "${OUT_LTC_LEVEL[@]}")"
  type_into "$OUTPUTS_DIALOG" "${OUT_ARTNET_STREAM[@]}" "9"
  xdotool key Escape
  check "outputs: Escape closes the dialog" wait_until 10 window_closed "$OUTPUTS_DIALOG"
  check_eq "outputs: after Escape the settings file is as it was" "$before" "$(ini_sum)"
else
  not_ok "outputs: \"Ausgänge$ellipsis\" opens the dialog"
fi

if open_outputs_dialog; then
  type_into "$OUTPUTS_DIALOG" "${OUT_MIDI_OFFSET[@]}" "zehn"
  refused_with "an offset that is no number" \
    "Der Versatz muss eine ganze Zahl von -60000 bis 60000 ms sein."
  type_into "$OUTPUTS_DIALOG" "${OUT_MIDI_OFFSET[@]}" "0"
  click_control "$OUTPUTS_DIALOG" "${OUT_ARTNET[@]}"
  type_into "$OUTPUTS_DIALOG" "${OUT_ARTNET_ADDRESS[@]}" "999.1.1.1"
  refused_with "an address that is no IPv4 address" \
    "Bitte eine IPv4-Adresse angeben: die des Pults oder die Broadcast-Adresse des Netzwerks, etwa 2.255.255.255."
  check_eq "outputs: nothing is saved while the dialog refuses" "$before" "$(ini_sum)"
  type_into "$OUTPUTS_DIALOG" "${OUT_ARTNET_ADDRESS[@]}" "127.0.0.1"
  type_into "$OUTPUTS_DIALOG" "${OUT_ARTNET_STREAM[@]}" "7"
  type_into "$OUTPUTS_DIALOG" "${OUT_ARTNET_OFFSET[@]}" "-12"
  type_into "$OUTPUTS_DIALOG" "${OUT_LTC_LEVEL[@]}" "-20"
  screenshot outputs-dialog "$(x_window "$OUTPUTS_DIALOG")"
  xdotool key Return
  check "outputs: OK closes the dialog" wait_until 10 window_closed "$OUTPUTS_DIALOG"
  cp "$INI" "$OUT_DIR/outputs-dialog.ini"
  check_eq "outputs: Art-Net is on" "ArtNet=1" "$(extension_line ArtNet)"
  check_eq "outputs: its address" "ArtNetAddress=127.0.0.1" "$(extension_line ArtNetAddress)"
  check_eq "outputs: its stream" "ArtNetStream=7" "$(extension_line ArtNetStream)"
  check_eq "outputs: its offset" "ArtNetOffset=-12" "$(extension_line ArtNetOffset)"
  check_eq "outputs: the LTC level" "LtcLevel=-20" "$(extension_line LtcLevel)"
  check_eq "outputs: the MIDI offset stays 0" "MidiOffset=0" "$(extension_line MidiOffset)"
  check_eq "outputs: LTC stays off" "Ltc=0" "$(extension_line Ltc)"
else
  not_ok "outputs: \"Ausgänge$ellipsis\" opens the dialog a second time"
fi

# Off again, as the run was before.
if open_outputs_dialog; then
  check_eq "outputs: the dialog shows the saved address" "127.0.0.1" \
    "$(child_text "$OUTPUTS_DIALOG" "${OUT_ARTNET_ADDRESS[@]}")"
  check_eq "outputs: the dialog shows the saved stream" "7" \
    "$(child_text "$OUTPUTS_DIALOG" "${OUT_ARTNET_STREAM[@]}")"
  click_control "$OUTPUTS_DIALOG" "${OUT_ARTNET[@]}"
  xdotool key Return
  check "outputs: OK closes the dialog again" wait_until 10 window_closed "$OUTPUTS_DIALOG"
  check_eq "outputs: Art-Net is off again" "ArtNet=0" "$(extension_line ArtNet)"
else
  not_ok "outputs: \"Ausgänge$ellipsis\" opens the dialog a third time"
fi
