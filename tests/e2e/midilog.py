"""The loopback MIDI output's log as the outputs' checks read it.

Lines "<us> <packed short message, hex>" or "<us> <long message bytes, hex>",
stamped on Wine's performance counter (the Linux CLOCK_MONOTONIC_RAW in
microseconds); "#" lines are notes. Frame numbers count frames since
00:00:00:00 at 25 frames per second.
"""

FPS = 25


def frame_number(hours, minutes, seconds, frames):
    return ((hours * 60 + minutes) * 60 + seconds) * FPS + frames


def quarter_frame_zeros(path):
    """(us, frame) of quarter frame 0 of every whole cycle, in log order: the
    moment the MIDI time code began that frame."""
    zeros = []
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
            zeros.append((pieces[0][0], frame_number(n[6] | (n[7] & 1) << 4, n[4] | n[5] << 4,
                                                     n[2] | n[3] << 4, n[0] | n[1] << 4)))
            pieces = []
    return zeros


def full_frames(path):
    """(us, frame) of every full-frame message: where the time code jumped."""
    frames = []
    for line in open(path):
        fields = line.split()
        if len(fields) == 11 and fields[1] == "F0" and fields[10] == "F7":
            hours = int(fields[6], 16) & 0x1F
            frames.append((int(fields[0]), frame_number(hours, *(int(f, 16) for f in fields[7:10]))))
    return frames


def nearest(moments, us, within):
    """The moment of the list nearest us, if one is within that many us."""
    best = min(moments, key=lambda m: abs(m - us), default=None)
    return best if best is not None and abs(best - us) <= within else None
