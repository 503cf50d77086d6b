#!/usr/bin/env bash
# Art-Net from the program's test build under Wine to a desk that listens on
# 127.0.0.1 (a port of this run's own, set in the settings file): packets as
# the time code runs, each frame once and in order, the time code of the MIDI
# log, and the time held at once on Stop and Reset. Run through
# tests/e2e/run-e2e with MTC_E2E_SCENARIO=artnet.sh.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=tests/e2e/lib.sh
source "$here/lib.sh"
# shellcheck source=tests/e2e/window.sh
source "$here/window.sh"

MIDI_LOG=$RUN_DIR/mtc_e2e.midi.log
PACKETS=$OUT_DIR/artnet.txt
port=$(python3 -c 'import socket; s=socket.socket(socket.AF_INET, socket.SOCK_DGRAM); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')

prepare_prefix
rm -f "$MIDI_LOG" "$PACKETS"
printf '[SettingsInformation]\r\nClass=TMTCSettings\r\n[Integers]\r\nCount=4\r\n0=40\r\n1=40\r\n2=0\r\n3=0\r\n[Extensions]\r\nArtNet=1\r\nArtNetAddress=127.0.0.1\r\nArtNetPort=%s\r\nArtNetStream=5\r\n' \
  "$port" >"$DRIVE_C/mtc.ini"

# The desk: every datagram with the moment it came, on the clock of the MIDI log.
"$here/artnet-desk.py" listen "$port" "$PACKETS" &
desk=$!

start_player player.log Messung.mp4
start_program mtc_e2e.exe
program=$started_pid
check "artnet: the main window opens" wait_until 30 main_window_open

packets() { [[ -f $PACKETS ]] && wc -l <"$PACKETS" || echo 0; }
# The frames of the packets from line $1 on: "hh:mm:ss:ff stream type", each a line.
frames_from() { "$here/artnet-desk.py" frames "$PACKETS" "$1"; }

# The frame numbers of packets, and the steps between them as "count step".
numbers() { awk '{ split($1, t, ":"); print ((t[1] * 60 + t[2]) * 60 + t[3]) * 25 + t[4] }'; }
steps_of() { awk 'NR > 1 { print $1 - last } { last = $1 }' | sort -n | uniq -c; }

before=$(($(packets) + 1))
click_control "$MAIN" "${PLAY[@]}"
sleep 3
# Reset while running: 00:00:00:00 at once, and on from there.
click_control "$MAIN" "${RESET[@]}"
sleep 1.5
click_control "$MAIN" "${STOP[@]}"
sleep 1
sent=$(frames_from "$before")
count=$(grep -c . <<<"$sent")
check "artnet: a packet each frame while running ($count)" test "$count" -ge 90
check "artnet: every packet is an ArtTimeCode of stream 5 at 25 (type 1)" \
  bash -c "[[ -n \$1 ]] && ! grep -v ' 5 1\$' <<<\"\$1\" | grep -q ." _ "$sent"
steps=$(cut -d' ' -f1 <<<"$sent" | numbers | steps_of)
echo "$steps"
# Each frame once and in order: steps of one, but for the Reset's jump back
# and the Stop's rewind, which the MIDI time code tells with eight pieces of
# 00:00:00:00 in 80 ms: the desk follows with up to three packets (back to
# 00:00:00:01 as those pieces run, 00:00:00:00, and the stop itself).
forward=$(awk '$2 == 1 { print $1 }' <<<"$steps")
others=$(awk '$2 != 1 { n += $1 } END { print n + 0 }' <<<"$steps")
check "artnet: the frames step by one (${forward:-0} steps)" test "${forward:-0}" -ge 85
check "artnet: besides, only the Reset and the Stop jump ($others)" test "$others" -le 4
# The Reset's packet came at once: the frame after the jump is 00:00:00:00
# or the one after it.
after_reset=$(cut -d' ' -f1 <<<"$sent" | numbers | awk 'NR > 1 && $1 < last - 10 { print; exit } { last = $1 }')
check "artnet: Reset is sent at once (frame ${after_reset:-none})" test "${after_reset:-99}" -le 1
last_packet=$(tail -1 <<<"$sent" | cut -d' ' -f1)
check_eq "artnet: the Stop's packet is the window's time" "$(child_text "$MAIN" "${TIME[@]}")" \
  "$last_packet"
check_eq "artnet: the Stop rewinds the desk too" "00:00:00:00" "$last_packet"
# On the clock of the MIDI log: each packet as the MIDI time code begins the
# same frame (quarter frame 0): within a few ms, with room for a shared
# machine (the goal of 2 ms is a benchmark's to measure, not this check's).
"$here/artnet-vs-midi.py" "$MIDI_LOG" "$PACKETS" | tee "$OUT_DIR/artnet-vs-midi.txt"
matched=$(sed -n 's/^artnet_matched: //p' "$OUT_DIR/artnet-vs-midi.txt")
p50_us=$(awk '/^artnet_vs_midi_p50_ms/ { printf "%d", $2 * 1000 }' "$OUT_DIR/artnet-vs-midi.txt")
p90_us=$(awk '/^artnet_vs_midi_p90_ms/ { printf "%d", $2 * 1000 }' "$OUT_DIR/artnet-vs-midi.txt")
check "artnet: packets matched to the MIDI log's frames (${matched:-0})" test "${matched:-0}" -ge 40
check_near "artnet: the median packet against the MIDI frame, us" 0 5000 "${p50_us:-none}"
check_near "artnet: 90 % of packets against the MIDI frame, us" 0 10000 "${p90_us:-none}"

xdotool key --window "$(x_window "$MAIN")" alt+F4 2>/dev/null
wait_until 10 gone "$program" || true
close_player
kill "$desk" 2>/dev/null
echo "e2e: $checks_passed passed, $checks_failed failed"
((checks_failed == 0))
