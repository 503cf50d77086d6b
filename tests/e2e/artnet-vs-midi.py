#!/usr/bin/env python3
"""Each Art-Net packet against the MIDI quarter frame 0 of the same frame.

    artnet-vs-midi.py MIDI_LOG PACKETS

MIDI_LOG is the loopback output's log, PACKETS the desk's lines "<us> <hex>",
both stamped on the same clock (Wine's performance counter is the Linux
CLOCK_MONOTONIC_RAW in microseconds). Prints name: value lines: the packets
matched and the p50, p90 and largest of (packet - quarter frame 0) in ms.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from midilog import frame_number, nearest, quarter_frame_zeros  # noqa: E402


def main():
    zeros = {}
    for us, frame in quarter_frame_zeros(sys.argv[1]):
        zeros.setdefault(frame, []).append(us)
    gaps = []
    for line in open(sys.argv[2]):
        us, data = line.split()
        b = bytes.fromhex(data)
        zero = nearest(zeros.get(frame_number(b[17], b[16], b[15], b[14]), []), int(us), 1_000_000)
        if zero is not None:
            gaps.append((int(us) - zero) / 1000)
    gaps.sort()
    print("artnet_matched: %d" % len(gaps))
    if gaps:
        print("artnet_vs_midi_p50_ms: %.3f" % gaps[len(gaps) // 2])
        print("artnet_vs_midi_p90_ms: %.3f" % gaps[int(len(gaps) * 0.9)])
        print("artnet_vs_midi_max_ms: %.3f" % gaps[-1])


main()
