# Sourced by the end-to-end scenarios after lib.sh: the program's windows as
# they see them. Places of the controls are in the client area of their
# window, as the forms lay them out.

MAIN=DoviVoveVidi
PLAY=(8 8)
STOP=(89 8)
TITLE=(216 8)
RESET=(407 8)
TIME=(8 41)
DELAY=(325 39)
MIDI=(407 39)
FRAME_RATE=(56 73)
VLC_STATUS=(136 77)
VLC_BUTTON=(407 70)

# The dialog that "VLC…" opens.
VLC_DIALOG="VLC folgen"
VLC_FOLLOW=(8 8)
VLC_HOST=(72 35)
VLC_PORT_FIELD=(72 62)
VLC_PASSWORD_FIELD=(72 89)

main_window_open() {
  [[ -n $(window_line "$MAIN") ]]
}
vlc_dialog_open() {
  [[ -n $(window_line "$VLC_DIALOG") ]]
}
vlc_dialog_closed() {
  ! vlc_dialog_open
}

# The main window's line about following the player.
status_line() {
  child_text "$MAIN" "${VLC_STATUS[@]}"
}
# Closes the main window as a user does, with the focus in a field of it.
close_program_window() {
  click_control "$MAIN" "${DELAY[@]}" && sleep 0.2 && xdotool key alt+F4
}

# A figure for the closing note: printed and kept in $FIGURES.
figure() {
  echo "figure: $*" | tee -a "$FIGURES"
}
