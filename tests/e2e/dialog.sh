# The device dialog step of the end-to-end scenario (sourced by scenario.sh,
# with the main window open and the time code stopped): "Midi Ausgang" lists
# the devices, a double-click and "Über&nehmen" move the stream.
echo "# 9. the device dialog"
DIALOG=$DEVICE_DIALOG
dialog_open() {
  [[ -n $(window_line "$DIALOG") ]]
}
dialog_closed() {
  ! dialog_open
}

m5=$(($(line_count "$MIDI_LOG") + 1))
click_control "$MAIN" "${MIDI[@]}"
if wait_until 15 dialog_open; then
  check_eq "dialog: its caption" "MIDI Ger$(printf '\xc3\xa4')t" "$(window_line "$DIALOG" | cut -f10)"
  items=$(texts --title "$DIALOG" | awk -F'\t' '$1 == "item"')
  figure "dialog: devices listed: $(cut -f8 <<<"$items" | tr '\n' ',' | sed 's/,$//')"
  check_eq "dialog: the first entry is the loopback output" "Loopback" \
    "$(awk -F'\t' 'NR == 1 { print $8 }' <<<"$items")"
  check_eq "dialog: the device in use (0) is selected" "0" \
    "$(awk -F'\t' '$3 == 1 { print $2 }' <<<"$items")"
  check_eq "dialog: the chosen device's name is shown" "Loopback" "$(child_text "$DIALOG" "${DEVICE_CHOSEN[@]}")"
  screenshot device-dialog "$(x_window "$DIALOG")"
  # With other devices the last one is chosen, else the loopback once more.
  target=$(awk -F'\t' 'END { print $2 }' <<<"$items")
  place=$(awk -F'\t' -v i="$target" '$2 == i { print int($4 + $6 / 2), int($5 + $7 / 2) }' <<<"$items")
  # shellcheck disable=SC2086
  click_at $place 2
  sleep 0.3
  check_eq "dialog: the double-clicked device becomes the chosen one" \
    "$(awk -F'\t' -v i="$target" '$2 == i { print $8 }' <<<"$items")" "$(child_text "$DIALOG" "${DEVICE_CHOSEN[@]}")"
  if ! click_control "$DIALOG" "${DEVICE_TAKE[@]}"; then
    not_ok "dialog: the button \"Über&nehmen\" is there"
  fi
  check "dialog: it closes" wait_until 10 dialog_closed
  moved=$(lines_from "$MIDI_LOG" "$m5" | awk '$1 == "#" { printf "%s ", $3 }' | sed 's/ $//')
  if ((target == 0)); then
    check_eq "dialog: the loopback output is closed and opened again" "close open" "$moved"
    # The stream goes to the reopened output.
    m6=$(($(line_count "$MIDI_LOG") + 1))
    p6=$(($(line_count "$PLAYER_LOG") + 1))
    click_control "$MAIN" "${PLAY[@]}"
    wait_until 10 space_after "$p6"
    sleep 1
    check "dialog: the time code goes to the reopened output" \
      test "$(quarter_frames_from "$m6" | wc -l)" -gt 30
    click_control "$MAIN" "${STOP[@]}"
    sleep 1
  else
    check_eq "dialog: the stream leaves the loopback output" "close" "$moved"
  fi
else
  not_ok "dialog: \"Midi Ausgang\" opens the device dialog"
fi
