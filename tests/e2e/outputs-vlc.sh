#!/usr/bin/env bash
# All three outputs of the program's test build under Wine, following a real
# VLC (tests/vlc/vlc.sh, web interface on 127.0.0.1): MIDI on the loopback
# output, Art-Net to a desk on 127.0.0.1 (with an offset of its own), LTC
# through the real waveOut path into ALSA's device, the clocked test card
# that records what it plays and when (tests/e2e/audio-sink.sh). The
# window's Play, a seek in the player, the window's Reset, Stop, Play again
# (a restart) and Stop; then the packets and
# the LTC decoded by libltc (mtc_ltcdecode) against the MIDI log's time code
# (tests/e2e/outputs-vs-midi.py). Run through tests/e2e/run-e2e with
# MTC_E2E_SCENARIO=outputs-vlc.sh; ends with "e2e: N passed, N failed".
#
# MTC_OUTPUTS_SEGMENT_SECONDS: how long each of the four runs plays
# (default 5); the benchmark (bench/outputs) makes them minutes long and
# reads the figures from $OUT_DIR/outputs-vs-midi.txt.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
# shellcheck source=tests/e2e/lib.sh
source "$here/lib.sh"
# shellcheck source=tests/e2e/window.sh
source "$here/window.sh"
# shellcheck source=tests/vlc/vlc.sh
source "$root/tests/vlc/vlc.sh"
# shellcheck source=tests/e2e/audio-sink.sh
source "$here/audio-sink.sh"

MIDI_LOG=$RUN_DIR/mtc_e2e.midi.log
PACKETS=$OUT_DIR/artnet.txt
FRAMES=$OUT_DIR/ltc-frames.txt
FIGURES=$OUT_DIR/outputs-vs-midi.txt
SEGMENT=${MTC_OUTPUTS_SEGMENT_SECONDS:-5}
ARTNET_OFFSET_MS=30
DECODER=${MTC_LTCDECODE:-$root/build/linux/tools/mtc_ltcdecode}
SEEK_SECONDS=300

finish() {
  [[ -n ${program:-} ]] && kill -0 "$program" 2>/dev/null && close_program_window
  [[ -n ${program:-} ]] && wait_until 20 gone "$program"
  [[ -n ${player:-} ]] && close_player
  vlc_stop
  [[ -n ${desk:-} ]] && kill "$desk" 2>/dev/null
  echo "e2e: $checks_passed passed, $checks_failed failed"
  ((checks_failed == 0))
  exit
}
value() {
  sed -n "s/^$1: //p" "$FIGURES" | head -1
}
# at_most LIMIT VALUE, at_least LIMIT VALUE: numbers, "nan" is neither.
at_most() {
  python3 -c 'import sys; sys.exit(0 if float(sys.argv[2]) <= float(sys.argv[1]) else 1)' "$@" 2>/dev/null
}
at_least() {
  python3 -c 'import sys; sys.exit(0 if float(sys.argv[2]) >= float(sys.argv[1]) else 1)' "$@" 2>/dev/null
}
follows_vlc() {
  [[ $(status_line) == "folgt VLC" ]]
}
vlc_state_is() {
  [[ $(vlc_status | python3 -c 'import json, sys; print(json.load(sys.stdin)["state"])') == "$1" ]]
}

if [[ ! -x $DECODER ]]; then
  not_ok "outputs: the decoder $DECODER is built (the linux preset)"
  finish
fi
prepare_prefix
wine_audio_alsa
if ! audio_sink_start "$OUT_DIR/audio"; then
  not_ok "outputs: the clocked test card for Wine (the linux preset builds it)"
  finish
fi
if ! vlc_start; then
  not_ok "outputs: a real VLC starts with its web interface"
  finish
fi
ok "outputs: a real VLC answers on 127.0.0.1:$VLC_PORT"

port=$(python3 -c 'import socket; s=socket.socket(socket.AF_INET, socket.SOCK_DGRAM); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
rm -f "$MIDI_LOG" "$PACKETS"
printf '[SettingsInformation]\r\nClass=TMTCSettings\r\n[Integers]\r\nCount=4\r\n0=40\r\n1=40\r\n2=0\r\n3=0\r\n[Extensions]\r\nArtNet=1\r\nArtNetAddress=127.0.0.1\r\nArtNetPort=%s\r\nArtNetStream=0\r\nArtNetOffset=%s\r\nLtc=1\r\nLtcChannel=0\r\nLtcOffset=0\r\n' \
  "$port" "$ARTNET_OFFSET_MS" >"$DRIVE_C/mtc.ini"
"$here/artnet-desk.py" listen "$port" "$PACKETS" 120 &
desk=$!

start_player player.log tone.wav
# The program plays its LTC into the run's ALSA device.
HOME=$AUDIO_HOME start_program mtc_e2e.exe
program=$started_pid
check "outputs: the main window opens" wait_until 40 main_window_open || finish
check "outputs: following turned on in the window" follow_vlc_on "$VLC_PORT" "$VLC_PASSWORD"
check "outputs: the line says folgt VLC" wait_until 15 follows_vlc

# The LTC is silent until the card's clock is known, and a sound path may
# take a while to play on steadily after it opened (Wine's over PulseAudio
# stands still for some 1.7 s); the LTC then starts afresh. A Play in that
# time would make that restart look like a skip: the show starts once the
# card has played for a while.
check "outputs: the sound card plays the LTC output's samples" wait_until 30 audio_sink_played 5
echo "# Play, a seek in the player, Reset, Stop, Play again, Stop"
click_control "$MAIN" "${PLAY[@]}"
check "outputs: Play in the window starts VLC" wait_until 10 vlc_state_is playing
sleep "$SEGMENT"
vlc_command "seek&val=$SEEK_SECONDS" >/dev/null
sleep "$SEGMENT"
click_control "$MAIN" "${RESET[@]}"
sleep "$SEGMENT"
click_control "$MAIN" "${STOP[@]}"
check "outputs: Stop in the window stops VLC" wait_until 10 vlc_state_is stopped
sleep 2
click_control "$MAIN" "${PLAY[@]}"
check "outputs: Play again starts VLC again" wait_until 10 vlc_state_is playing
sleep "$SEGMENT"
click_control "$MAIN" "${STOP[@]}"
check "outputs: Stop again stops VLC" wait_until 10 vlc_state_is stopped
last_packet_is_zero() {
  [[ $("$here/artnet-desk.py" frames "$PACKETS" | tail -1 | cut -d' ' -f1) == 00:00:00:00 ]]
}
check "outputs: the Stop's packet is 00:00:00:00" wait_until 5 last_packet_is_zero
check "outputs: the LTC output has no problem to show" \
  bash -c '[[ $1 != *LTC* && $1 != *Art-Net* ]]' _ "$(child_text "$MAIN" "${STATUS[@]}")"
close_program_window
check "outputs: the program ends" wait_until 20 gone "$program"

"$DECODER" --channels 2 --channel 0 --fps 25 "$AUDIO_FILE" >"$FRAMES" 2>&1
"$here/outputs-vs-midi.py" --midi "$MIDI_LOG" --artnet "$PACKETS" --ltc "$FRAMES" \
  --card "$AUDIO_LOG" --artnet-offset-ms "$ARTNET_OFFSET_MS" | tee "$FIGURES"

# Room for a shared machine: the goals (Art-Net 2 ms, LTC edges 1 ms) are the
# benchmark's to measure; a time code out of step would be frames off here.
check "outputs: Art-Net packets matched to the MIDI log's frames ($(value artnet_matched))" \
  at_least $((SEGMENT * 25)) "$(value artnet_matched)"
check "outputs: Art-Net less its offset, median against MIDI within 3 ms ($(value artnet_vs_midi_p50_ms))" \
  at_most 3 "$(python3 -c 'import sys; print(abs(float(sys.argv[1])))' "$(value artnet_vs_midi_p50_ms)" 2>/dev/null || echo nan)"
check "outputs: Art-Net p99 against MIDI within 20 ms ($(value artnet_vs_midi_p99_ms))" \
  at_most 20 "$(value artnet_vs_midi_p99_ms)"
check "outputs: Art-Net went back a frame only where the show jumped ($(value artnet_steps_back) times else)" \
  at_most 0 "$(value artnet_steps_back)"
# Less what the show ran through while the card ran dry.
total=$(value ltc_frames_expected)
dry=$(value ltc_frames_while_dry)
expected=$((${total:-999999} - ${dry:-0}))
check "outputs: LTC decoded, 90 % of the MIDI time code's frames ($(value ltc_frames_decoded) of $expected)" \
  at_least "$((${expected:-999999} * 9 / 10))" "$(value ltc_frames_decoded)"
check_eq "outputs: within a run the LTC steps by one frame" 0 "$(value ltc_steps_not_one_in_runs)"
check "outputs: LTC frames matched to the MIDI log's frames ($(value ltc_matched) of $(value ltc_frames_decoded))" \
  at_least "$(($(value ltc_frames_decoded) * 45 / 100))" "$(value ltc_matched)"
# The sound path's delay that the program is not told of: Wine's waveOut
# reports the samples it handed on to ALSA, not those heard, 50 to 70 ms
# ahead (a whole second off would be a wrong card clock).
check "outputs: the LTC heard within 100 ms of the MIDI time code ($(value ltc_latency_ms))" \
  at_most 100 "$(python3 -c 'import sys; print(abs(float(sys.argv[1])))' "$(value ltc_latency_ms)" 2>/dev/null || echo nan)"
# The same frame at the same moment, less that delay. Closer is not this
# rig's to show: Wine's reported position moves on in steps of a 10 ms
# period on our clock, not on the card's, and shifts by a period against
# what the card plays as the two part; the LTC's edges follow that reported
# clock (bench/outputs prints the figures). Right after a jump the MIDI time
# code takes up the follower's first corrections at once and the LTC at up
# to 5 % of speed, so there a frame's length; else half a frame.
check "outputs: LTC edges against MIDI, p99 within a frame of their median ($(value ltc_vs_midi_p99_ms))" \
  at_most 40 "$(value ltc_vs_midi_p99_ms)"
check "outputs: and 2 s after the jumps within half a frame ($(value ltc_vs_midi_steady_p99_ms))" \
  at_most 20 "$(value ltc_vs_midi_steady_p99_ms)"
# A shift of that reported clock by more than two frames makes the LTC
# start afresh, a frame left out or played twice: none in ten minutes of
# bench/outputs, which counts them against a goal of none; this run plays
# some 25 s and allows three. Where the card ran dry (ltc_card_underruns:
# the sound path gave it nothing in time; with PulseAudio behind it for
# some 2 s now and then), the LTC starts afresh on the show's clock after
# it, as after a jump, and is not counted here.
check "outputs: the LTC began afresh without a jump of the show at most three times ($(value ltc_relocations_without_jump))" \
  at_most 3 "$(value ltc_relocations_without_jump)"
check "outputs: a frame skipped or doubled only there ($(value ltc_frames_skipped) skipped, $(value ltc_frames_doubled) doubled)" \
  at_most "$((3 * $(value ltc_relocations_without_jump)))" "$(($(value ltc_frames_skipped) + $(value ltc_frames_doubled)))"
# The seek: Art-Net and LTC take up the frame the MIDI time code jumped to.
seek=$(awk -v at=$((SEEK_SECONDS * 25)) '$1 == "jump:" && $3 > at - 100 && $3 < at + 100' "$FIGURES" | head -1)
echo "the seek: ${seek:-none}"
check "outputs: after the seek Art-Net sends the MIDI time code's frame" \
  python3 -c 'import sys; f = sys.argv[1].split(); sys.exit(0 if len(f) == 9 and abs(int(f[4]) - int(f[2])) <= 1 else 1)' "$seek"
check "outputs: after the seek the LTC plays the MIDI time code's frame" \
  python3 -c 'import sys; f = sys.argv[1].split(); sys.exit(0 if len(f) == 9 and f[6] != "None" and 0 <= int(f[6]) - int(f[8]) <= 10 else 1)' "$seek"
finish
