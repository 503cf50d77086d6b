# The step of the settings of following the player (sourced by scenario.sh,
# with the main window open and the time code stopped): "VLC…" opens the
# dialog, Escape leaves it with nothing changed, a bad port is refused with a
# message, OK saves the section "Extensions" at once with the password
# protected, never in the clear; the status line says "VLC nicht gefunden"
# while nothing answers there and "folgt VLC" once a VLC (the stand-in with
# its web interface) appears on the port; following is turned off again at
# the end.
echo "# 9b. the settings of following VLC"
VLC_SECRET="e2e-Geheimnis"
# A port that no one holds on this shared machine.
WEB_PORT=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
ellipsis=$(printf '\xe2\x80\xa6')

# Clicks "VLC…" and waits for the dialog.
open_vlc_dialog() {
  click_control "$MAIN" "${VLC_BUTTON[@]}" && wait_until 15 vlc_dialog_open
}
# True when the file does not hold the clear password.
no_clear_password() {
  ! grep -qaF -- "$VLC_SECRET" "$1"
}
# True when the main window's status line reads $1.
status_is() {
  [[ $(child_text "$MAIN" "${VLC_STATUS[@]}") == "$1" ]]
}
# True when the main window's title line reads $1.
title_is() {
  [[ $(child_text "$MAIN" "${TITLE[@]}") == "$1" ]]
}

check_eq "vlc: the button reads VLC$ellipsis" "VLC$ellipsis" "$(child_text "$MAIN" "${VLC_BUTTON[@]}")"
check_eq "vlc: under it the button reads VLC starten$ellipsis" "VLC starten$ellipsis" \
  "$(child_text "$MAIN" "${VLC_START[@]}")"
check_eq "vlc: the status line reads aus" "aus" "$(child_text "$MAIN" "${VLC_STATUS[@]}")"
before=$(ini_sum)
if open_vlc_dialog; then
  check_eq "vlc: the dialog shows the default port" "8080" "$(child_text "$VLC_DIALOG" "${VLC_PORT_FIELD[@]}")"
  click_control "$VLC_DIALOG" "${VLC_FOLLOW[@]}"
  type_into "$VLC_DIALOG" "${VLC_PORT_FIELD[@]}" "$WEB_PORT"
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
  type_into "$VLC_DIALOG" "${VLC_PORT_FIELD[@]}" "$WEB_PORT"
  xdotool key Return
  check "vlc: OK closes the dialog" wait_until 10 vlc_dialog_closed
  if [[ -f $INI ]]; then
    cp "$INI" "$OUT_DIR/vlc-settings.ini"
    section=$(ini_lines "$INI" | sed -n '/^\[Extensions\]/,/^\[/p')
    check "vlc: the settings file has the section Extensions" grep -q '^\[Extensions\]' <<<"$section"
    check_eq "vlc: following is on" "FollowVlc=1" "$(grep '^FollowVlc=' <<<"$section")"
    check_eq "vlc: the host" "VlcHost=127.0.0.1" "$(grep '^VlcHost=' <<<"$section")"
    check_eq "vlc: the port" "VlcPort=$WEB_PORT" "$(grep '^VlcPort=' <<<"$section")"
    stored=$(grep '^VlcPassword=' <<<"$section" | cut -d= -f2-)
    check "vlc: a password is stored" test -n "$stored"
    check "vlc: the stored password is base64" grep -qE '^[A-Za-z0-9+/]+={0,2}$' <<<"$stored"
    check "vlc: the file never holds the clear password" no_clear_password "$INI"
    check "vlc: nor does the decoded stored text" no_clear_password <(base64 -d <<<"$stored")
  else
    not_ok "vlc: OK writes the settings file"
  fi
  # No player answers on that port: VLC is not there (yet).
  check "vlc: with nothing on the port the status line says VLC nicht gefunden" \
    wait_until 10 status_is "VLC nicht gefunden"
  figure "vlc: the status line with following on: $(child_text "$MAIN" "${VLC_STATUS[@]}")"
  # VLC comes up later, with its web interface there: the line follows it,
  # and the title comes from the web interface.
  start_program vlc_standin.exe --log "$RUN_DIR_WIN\\web-player.log" --start-paused \
    --extraintf http --http-host 127.0.0.1 --http-port "$WEB_PORT" --http-password "$VLC_SECRET" \
    "Web-Probe.mp4"
  check "vlc: a VLC that appears later is followed" wait_until 30 status_is "folgt VLC"
  check "vlc: the title comes from its web interface" wait_until 10 title_is "Web-Probe.mp4"
  figure "vlc: the status line with VLC there: $(child_text "$MAIN" "${VLC_STATUS[@]}")"
  # Ended as a crash would end it: a key to its window could reach ours on
  # Wine's one desktop.
  web_player=$started_pid
  kill "$web_player"
  check "vlc: the VLC with the web interface ends" wait_until 15 gone "$web_player"
  check "vlc: VLC gone, the line says so again" wait_until 15 status_is "VLC nicht gefunden"
else
  not_ok "vlc: \"VLC$ellipsis\" opens the dialog a second time"
fi

# Off again, so that the rest of the run works by key strokes as before.
if open_vlc_dialog; then
  check_eq "vlc: the dialog shows the saved port" "$WEB_PORT" "$(child_text "$VLC_DIALOG" "${VLC_PORT_FIELD[@]}")"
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
