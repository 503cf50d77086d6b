#!/usr/bin/env python3
"""Figures of one stretch of the loopback MIDI log, for the misbehaving peer's
checks:

    midi-phases.py LOG FROM TO [STANDS_AT]

FROM and TO are line numbers (1-based, TO excluded; 0 for the end). The log's
lines are "<us> <packed short message, hex>" (a quarter frame: 0000DDF1) and
"<us> F0 7F 7F 01 01 hh mm ss ff F7" (a full frame). Prints "name: value"
lines: quarter_frames, full_frames, min_full_gap_ms and max_full_gap_ms (0
with fewer than two), most_full_in_a_second, first_cycle_s (what the first
whole quarter-frame cycle spells, seconds; -1 when none). With STANDS_AT (seconds the
player stands at): hold_s, the time of the first full frame that takes the
time code back from where its cycles ran on to (-1 when none), ran_past_s,
how far those cycles ran past it, and quarter_frames_after_hold.
"""
import sys

FPS = 25


def read(path, first, end):
    quarters, fulls = [], []
    with open(path) as log:
        for number, line in enumerate(log, 1):
            if number < first or (end and number >= end):
                continue
            fields = line.split()
            if len(fields) < 2 or not fields[0].isdigit():
                continue
            us = int(fields[0])
            if len(fields) == 2 and fields[1].upper().endswith("F1"):
                quarters.append((us, int(fields[1][-4:-2], 16)))
            elif len(fields) == 11 and fields[1:6] == ["F0", "7F", "7F", "01", "01"]:
                hours, minutes, seconds, frames = (int(f, 16) for f in fields[6:10])
                fulls.append((us, ((hours & 0x1F) * 60 + minutes) * 60 + seconds + frames / FPS))
    return quarters, fulls


def cycles(quarters):
    """(us of piece 7, seconds the cycle spells) for every whole cycle in order."""
    found, pieces = [], {}
    for us, data in quarters:
        piece, value = data >> 4, data & 0xF
        if piece == 0:
            pieces = {}
        pieces[piece] = value
        if piece == 7 and len(pieces) == 8:
            frames = pieces[0] | pieces[1] << 4
            seconds = pieces[2] | pieces[3] << 4
            minutes = pieces[4] | pieces[5] << 4
            hours = pieces[6] | (pieces[7] & 1) << 4
            found.append((us, (hours * 60 + minutes) * 60 + seconds + frames / FPS))
    return found


def main():
    path, first, end = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
    quarters, fulls = read(path, first, end)
    print(f"quarter_frames: {len(quarters)}")
    print(f"full_frames: {len(fulls)}")
    gaps = [(b[0] - a[0]) / 1000 for a, b in zip(fulls, fulls[1:])]
    print(f"min_full_gap_ms: {min(gaps) if gaps else 0:.0f}")
    print(f"max_full_gap_ms: {max(gaps) if gaps else 0:.0f}")
    most = max((sum(1 for other, _ in fulls if us <= other < us + 1_000_000) for us, _ in fulls),
               default=0)
    print(f"most_full_in_a_second: {most}")
    spelled = cycles(quarters)
    print(f"first_cycle_s: {spelled[0][1] if spelled else -1:.3f}")
    if len(sys.argv) > 4:
        stands_at = float(sys.argv[4])
        # The hold: the first full frame that takes the time code back from
        # where its cycles had run on to.
        hold_us, hold_s, ran_to = -1, -1.0, stands_at
        for us, seconds in fulls:
            before = [cycle for cycle in spelled if cycle[0] < us]
            if before and max(s for _, s in before) - seconds > 0.5:
                hold_us, hold_s, ran_to = us, seconds, max(s for _, s in before)
                break
        print(f"hold_s: {hold_s:.3f}")
        print(f"ran_past_s: {ran_to - hold_s if hold_us >= 0 else 0:.3f}")
        after = sum(1 for us, _ in quarters if us > hold_us) if hold_us >= 0 else -1
        print(f"quarter_frames_after_hold: {after}")

if __name__ == "__main__":
    main()
