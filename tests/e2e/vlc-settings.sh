# The step of the settings of following the player (sourced by scenario.sh,
# with the main window open and the time code stopped): "VLC…" opens the
# dialog, Escape leaves it with nothing changed, a bad port is refused with a
# message, OK saves the section "Extensions" at once with the password
# protected, never in the clear; following is turned off again at the end.
echo "# 9b. the settings of following VLC"
VLC_SECRET="e2e-Geheimnis"
ellipsis=$(printf '\xe2\x80\xa6')

# Clicks "VLC…" and waits for the dialog.
open_vlc_dialog() {
  click_control "$MAIN" "${VLC_BUTTON[@]}" && wait_until 15 vlc_dialog_open
}
# True when the file does not hold the clear password.
no_clear_password() {
  ! grep -qaF -- "$VLC_SECRET" "$1"
}
# The checksum of the settings file, or "none".
ini_sum() {
  if [[ -f $INI ]]; then md5sum <"$INI"; else echo none; fi
}

check_eq "vlc: the button reads VLC$ellipsis" "VLC$ellipsis" "$(child_text "$MAIN" "${VLC_BUTTON[@]}")"
check_eq "vlc: the status line reads aus" "aus" "$(child_text "$MAIN" "${VLC_STATUS[@]}")"
before=$(ini_sum)
if open_vlc_dialog; then
  check_eq "vlc: the dialog shows the default port" "8080" "$(child_text "$VLC_DIALOG" "${VLC_PORT_FIELD[@]}")"
  click_control "$VLC_DIALOG" "${VLC_FOLLOW[@]}"
  type_into "$VLC_DIALOG" "${VLC_PORT_FIELD[@]}" "8099"
  xdotool key Escape
  check "vlc: Escape closes the dialog" wait_until 10 vlc_dialog_closed
  check_eq "vlc: after Escape the settings file is as it was" "$before" "$(ini_sum)"
  check_eq "vlc: after Escape the status line still reads aus" "aus" \
    "$(child_text "$MAIN" "${VLC_STATUS[@]}")"
else
  not_ok "vlc: \"VLC$ellipsis\" opens the dialog"
fi

if open_vlc_dialog; then
  click_control "$VLC_DIALOG" "${VLC_FOLLOW[@]}"
  type_into "$VLC_DIALOG" "${VLC_HOST[@]}" "127.0.0.1"
  type_into "$VLC_DIALOG" "${VLC_PASSWORD_FIELD[@]}" "$VLC_SECRET"
  type_into "$VLC_DIALOG" "${VLC_PORT_FIELD[@]}" "70000"
  xdotool key Return
  if wait_until 15 message_box_open; then
    check_eq "vlc: a bad port is refused with a message" \
      "Der Port muss eine Zahl von 1 bis 65535 sein." "$(message_text)"
    press_ok
    sleep 0.5
    check "vlc: the dialog stays open after the message" vlc_dialog_open
  else
    not_ok "vlc: a bad port shows a message"
  fi
  check_eq "vlc: nothing is saved for a bad port" "$before" "$(ini_sum)"
  screenshot vlc-settings-dialog "$(x_window "$VLC_DIALOG")"
  type_into "$VLC_DIALOG" "${VLC_PORT_FIELD[@]}" "8099"
  xdotool key Return
  check "vlc: OK closes the dialog" wait_until 10 vlc_dialog_closed
  if [[ -f $INI ]]; then
    cp "$INI" "$OUT_DIR/vlc-settings.ini"
    section=$(ini_lines "$INI" | sed -n '/^\[Extensions\]/,/^\[/p')
    check "vlc: the settings file has the section Extensions" grep -q '^\[Extensions\]' <<<"$section"
    check_eq "vlc: following is on" "FollowVlc=1" "$(grep '^FollowVlc=' <<<"$section")"
    check_eq "vlc: the host" "VlcHost=127.0.0.1" "$(grep '^VlcHost=' <<<"$section")"
    check_eq "vlc: the port" "VlcPort=8099" "$(grep '^VlcPort=' <<<"$section")"
    stored=$(grep '^VlcPassword=' <<<"$section" | cut -d= -f2-)
    check "vlc: a password is stored" test -n "$stored"
    check "vlc: the stored password is base64" grep -qE '^[A-Za-z0-9+/]+={0,2}$' <<<"$stored"
    check "vlc: the file never holds the clear password" no_clear_password "$INI"
    check "vlc: nor does the decoded stored text" no_clear_password <(base64 -d <<<"$stored")
  else
    not_ok "vlc: OK writes the settings file"
  fi
  # No player answers on that port: the line tells about the web interface.
  status=$(child_text "$MAIN" "${VLC_STATUS[@]}")
  figure "vlc: the status line with following on: $status"
  check "vlc: the status line tells about VLC's web interface" test "${status#VLC-Web}" != "$status"
else
  not_ok "vlc: \"VLC$ellipsis\" opens the dialog a second time"
fi

# Off again, so that the rest of the run works by key strokes as before.
if open_vlc_dialog; then
  check_eq "vlc: the dialog shows the saved port" "8099" "$(child_text "$VLC_DIALOG" "${VLC_PORT_FIELD[@]}")"
  check_eq "vlc: the stored password is not put back into its field" "" \
    "$(child_text "$VLC_DIALOG" "${VLC_PASSWORD_FIELD[@]}")"
  click_control "$VLC_DIALOG" "${VLC_FOLLOW[@]}"
  xdotool key Return
  check "vlc: OK closes the dialog again" wait_until 10 vlc_dialog_closed
  check_eq "vlc: following is off again" "FollowVlc=0" "$(tr -d '\r' <"$INI" | grep '^FollowVlc=')"
  check_eq "vlc: the status line reads aus again" "aus" "$(child_text "$MAIN" "${VLC_STATUS[@]}")"
else
  not_ok "vlc: \"VLC$ellipsis\" opens the dialog a third time"
fi
