#!/usr/bin/env python3
"""Each Art-Net packet against the MIDI quarter frame 0 of the same frame.

    artnet-vs-midi.py MIDI_LOG PACKETS

MIDI_LOG is the loopback output's log, PACKETS the desk's lines "<us> <hex>",
both stamped on the same clock (Wine's performance counter is the Linux
CLOCK_MONOTONIC_RAW in microseconds). Prints name: value lines: the packets
matched and the p50, p90 and largest of (packet - quarter frame 0) in ms.
"""
import sys


def quarter_frame_zeros(path):
    zeros = {}
    pieces = []
    for line in open(path):
        fields = line.split()
        if line.startswith("#") or len(fields) != 2:
            pieces = []
            continue
        us, message = int(fields[0]), int(fields[1], 16)
        data = (message >> 8) & 0x7F
        if message & 0xFF != 0xF1 or data >> 4 != len(pieces):
            pieces = []
            if message & 0xFF != 0xF1 or data >> 4 != 0:
                continue
        pieces.append((us, data & 0x0F))
        if len(pieces) == 8:
            n = [nibble for _, nibble in pieces]
            frames, seconds = n[0] | n[1] << 4, n[2] | n[3] << 4
            minutes, hours = n[4] | n[5] << 4, n[6] | (n[7] & 1) << 4
            zeros[((hours * 60 + minutes) * 60 + seconds) * 25 + frames] = pieces[0][0]
            pieces = []
    return zeros


def main():
    zeros = quarter_frame_zeros(sys.argv[1])
    gaps = []
    for line in open(sys.argv[2]):
        us, data = line.split()
        b = bytes.fromhex(data)
        frame = ((b[17] * 60 + b[16]) * 60 + b[15]) * 25 + b[14]
        if frame in zeros and abs(int(us) - zeros[frame]) < 1_000_000:
            gaps.append((int(us) - zeros[frame]) / 1000)
    gaps.sort()
    print("artnet_matched: %d" % len(gaps))
    if gaps:
        print("artnet_vs_midi_p50_ms: %.3f" % gaps[len(gaps) // 2])
        print("artnet_vs_midi_p90_ms: %.3f" % gaps[int(len(gaps) * 0.9)])
        print("artnet_vs_midi_max_ms: %.3f" % gaps[-1])


main()
