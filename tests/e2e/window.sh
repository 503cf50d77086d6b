# Sourced by the end-to-end scenarios after lib.sh: the program's windows as
# they see them. A control is named by its caption where that never changes
# (the fixed buttons), else by its control id, which a form hands out in the
# order it makes its controls (from 100 on); both as the pair that lib.sh's
# control functions take: "${PLAY[@]}".

MAIN=DoviVoveVidi
PLAY=(id 100) # reads "Play" or "Pause"
RESET=(caption Reset)
STOP=(caption Stop)
TIME=(id 105)
MIDI=(caption "Midi Ausgang")
DELAY=(id 108)
TITLE=(id 111)
FRAME_RATE=(id 113)
VLC_STATUS=(id 114)
VLC_BUTTON=(id 115) # "VLC…"
STATUS=(id 116)
VLC_START=(id 118) # "VLC starten…", after "Ausgänge…"

# The device dialog that "Midi Ausgang" opens.
DEVICE_DIALOG="MIDI Ger"
DEVICE_TAKE=(caption "$(printf '\xc3\x9c')ber&nehmen")
DEVICE_CHOSEN=(id 103) # the chosen device's name

# The dialog that "VLC…" opens.
VLC_DIALOG="VLC folgen"
VLC_FOLLOW=(caption "VLC folgen")
VLC_HOST=(id 102)
VLC_PORT_FIELD=(id 104)
VLC_PASSWORD_FIELD=(id 106)

# The dialog that "Ausgänge…" opens; a form numbers its controls from 100 in
# the order it makes them, a label before its field.
OUTPUTS_DIALOG="Ausg$(printf '\xc3\xa4')nge"
OUTPUTS_BUTTON=(caption "$OUTPUTS_DIALOG$(printf '\xe2\x80\xa6')")
OUT_MIDI_OFFSET=(id 101)
OUT_ARTNET=(caption "Art-Net")
OUT_ARTNET_ADDRESS=(id 104)
OUT_ARTNET_STREAM=(id 107)
OUT_ARTNET_OFFSET=(id 109)
OUT_LTC_LEVEL=(id 116)

# window_open TITLE: a window whose title contains TITLE is shown.
window_open() {
  [[ -n $(window_line "$1") ]]
}
window_closed() {
  ! window_open "$1"
}
main_window_open() {
  window_open "$MAIN"
}
vlc_dialog_open() {
  window_open "$VLC_DIALOG"
}
vlc_dialog_closed() {
  window_closed "$VLC_DIALOG"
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

# follow_vlc_on PORT PASSWORD: turns following on in "VLC…" for the web
# interface on 127.0.0.1:PORT, as a user does; false when the dialog does not
# open or close.
follow_vlc_on() {
  click_control "$MAIN" "${VLC_BUTTON[@]}"
  wait_until 15 vlc_dialog_open || return 1
  click_control "$VLC_DIALOG" "${VLC_FOLLOW[@]}"
  type_into "$VLC_DIALOG" "${VLC_HOST[@]}" "127.0.0.1"
  type_into "$VLC_DIALOG" "${VLC_PORT_FIELD[@]}" "$1"
  type_into "$VLC_DIALOG" "${VLC_PASSWORD_FIELD[@]}" "$2"
  xdotool key Return
  wait_until 10 vlc_dialog_closed
}
