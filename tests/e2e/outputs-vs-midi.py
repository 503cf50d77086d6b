#!/usr/bin/env python3
"""The Art-Net packets and the LTC played against the MIDI time code of the
same run, all on the clock of the MIDI log (CLOCK_MONOTONIC_RAW, us).

    outputs-vs-midi.py --midi LOG --artnet PACKETS --ltc FRAMES --growth GROWTH
                       [--artnet-offset-ms N] [--ltc-offset-ms N]

PACKETS: the desk's "<us> <hex>" lines (artnet-desk.py). FRAMES: mtc_ltcdecode's
lines "<sample> hh:mm:ss:ff <edge>" of the sound card's file. GROWTH: the
file's length over time (file-growth.py), the card's clock: a sample is heard
a constant time (the card's buffer, which the file cannot show) after the
line through the file's growth says it was written.

The show's clock, as the MIDI time code renders it: quarter frame 0 of each
cycle begins its frame; a run of cycles two frames apart with no gap is a
segment of the show, and the line through its quarter frames 0 is the
show's line there. Prints name: value lines:

  artnet_*: each packet (less its offset) against quarter frame 0 of the
            same frame, but for those within 150 ms of a full frame (a
            jump's): p50 signed, p99 and max of the size, in ms
  ltc_vs_midi_*: each LTC frame edge against quarter frame 0 of the same
            frame, less the median (the card's buffer, ltc_latency_ms);
            _steady_p99_ms: but for the 2 s after each full frame
  ltc_edge_p99_ms, ltc_drift_ms_per_min: the edges against the show's line
            of their segment, less the median, and their trend
  ltc_frames_*: decoded; expected (the frames the MIDI time code ran through
            in its segments); skipped and doubled as a desk sees them, but
            for the jumps of the show (a run of the LTC ends where it fell
            silent: at a jump of the show it falls silent and begins afresh
            at the next frame edge); ltc_restarts, ltc_restarts_in_phase (a
            run's first edge after a jump within 1 ms of the show's line);
            ltc_relocations_without_jump (runs that began where the MIDI
            time code did not jump nor the card stall), ltc_steps_not_one_in_runs
            (skips and doubles without silence)
  ltc_card_stalls: how often the sound path took nothing for over 250 ms
            (the file did not grow); the card's clock is a line for each
            piece between them, each with its own buffer; ltc_frames_in_stalls:
            the frames the show ran through meanwhile
  jump: <us> <frame> artnet <frame> ltc <frame> from <frame>: for each
            full frame that moved the time code, the first packet after it,
            the first frame of the LTC run heard after it, and the frame
            that run can begin with (the jump's, or the show's when the
            sound path went on after a stall around the jump)
"""
import argparse
import os
import statistics
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from midilog import frame_number, full_frames, nearest, quarter_frame_zeros  # noqa: E402

SAMPLE_RATE = 48000
SAMPLES_PER_FRAME = SAMPLE_RATE // 25
BYTES_PER_SAMPLE = 4  # 16-bit stereo
# The file's growth is looked at every 5 ms and comes in writes of 10 ms.
STALL_US = 250_000


def percentile(values, share):
    values = sorted(values)
    return values[int(share * (len(values) - 1))] if values else float("nan")


def fit(points):
    """Least squares y = a + b x; (a, b)."""
    n = len(points)
    sx = sum(x for x, _ in points)
    sy = sum(y for _, y in points)
    sxx = sum(x * x for x, _ in points)
    sxy = sum(x * y for x, y in points)
    b = (n * sxy - sx * sy) / (n * sxx - sx * sx)
    return (sy - b * sx) / n, b


def card_pieces(growth):
    """The card's clock from the file's growth [(sample, us)]: a line for each
    piece between the sound path's stalls (no growth for over STALL_US),
    fitted again without the stamps far off it (a look that came late):
    (first sample, last sample, a, b, first us, last us), us = a + b sample."""
    runs, run = [], []
    for point in growth:
        if run and point[1] - run[-1][1] > STALL_US:
            runs.append(run)
            run = []
        run.append(point)
    runs.append(run)
    pieces = []
    for run in runs:
        if len(run) < 10:
            continue
        a, b = fit(run)
        kept = [(x, y) for x, y in run if abs(y - (a + b * x)) < 5000]
        a, b = fit(kept if len(kept) >= 10 else run)
        pieces.append((run[0][0], run[-1][0], a, b, run[0][1], run[-1][1]))
    return pieces


def segments(zeros):
    """Runs of cycles two frames apart with no gap, each with its line
    us = a + b frame: (first frame, last frame, first us, last us, a, b)."""
    runs, run = [], []
    for us, frame in zeros:
        if run and (frame - run[-1][1] != 2 or us - run[-1][0] > 150_000):
            runs.append(run)
            run = []
        run.append((us, frame))
    runs.append(run)
    result = []
    for run in runs:
        if len(run) >= 10:
            a, b = fit([(frame, us) for us, frame in run])
            result.append((run[0][1], run[-1][1] + 1, run[0][0], run[-1][0], a, b))
    return result


def jumps_of(zeros, full):
    """The full frames (us, frame) where the stream, running on from its
    quarter frame 0 of 200 ms before (the eight zero pieces of a stop come
    right before its full frame), would not be: a start, a seek, a stop."""
    jumps = []
    for us, frame in full:
        before = [(u, f) for u, f in zeros if u < us - 200_000]
        if not before or abs(frame - (before[-1][1] + (us - before[-1][0]) / 40_000)) > 3:
            jumps.append((us, frame))
    return jumps


def print_value(name, value, form="%.3f"):
    print(("%s: " + form) % (name, value))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--midi", required=True)
    parser.add_argument("--artnet", required=True)
    parser.add_argument("--ltc", required=True)
    parser.add_argument("--growth", required=True)
    parser.add_argument("--artnet-offset-ms", type=float, default=0)
    parser.add_argument("--ltc-offset-ms", type=float, default=0)
    args = parser.parse_args()

    zeros = quarter_frame_zeros(args.midi)
    by_frame = {}
    for us, frame in zeros:
        by_frame.setdefault(frame, []).append(us)
    shows = segments(zeros)

    packets = []
    for line in open(args.artnet):
        us, data = line.split()
        b = bytes.fromhex(data)
        packets.append((int(us) - args.artnet_offset_ms * 1000,
                        frame_number(b[17], b[16], b[15], b[14])))
    # A packet of a jump goes at once, where the MIDI time code tells it with
    # a full frame (a stop: after its 80 ms of zero pieces): those are left
    # out here, the jumps' frames are compared below.
    full = full_frames(args.midi)
    artnet = []
    for us, frame in packets:
        if nearest([u for u, _ in full], us, 150_000) is not None:
            continue
        zero = nearest(by_frame.get(frame, []), us, 1_000_000)
        if zero is not None:
            artnet.append((us - zero) / 1000)
    print_value("artnet_packets", len(packets), "%d")
    print_value("artnet_matched", len(artnet), "%d")
    print_value("artnet_vs_midi_p50_ms", percentile(artnet, 0.5))
    print_value("artnet_vs_midi_p99_ms", percentile([abs(g) for g in artnet], 0.99))
    print_value("artnet_vs_midi_max_ms", max((abs(g) for g in artnet), default=float("nan")))

    # The file is made when the device opens, its samples come later; the
    # last write at the close comes at once. So the line goes through the
    # lengths once it grows, fitted again without the stamps far off it (a
    # look that came late).
    growth = []
    for line in open(args.growth):
        us, size = map(int, line.split())
        if size > 0:
            growth.append((size / BYTES_PER_SAMPLE, us))
    pieces = card_pieces(growth)
    if not pieces:
        print("ltc: the card's file did not grow")
        return
    longest = max(pieces, key=lambda piece: piece[1] - piece[0])
    print_value("ltc_card_ppm", (1e6 / SAMPLE_RATE / longest[3] - 1) * 1e6, "%.1f")
    # Where the sound path took nothing for a while: the LTC that follows
    # starts afresh on the card's clock from there, as after a jump.
    # (last us before, first us after) of each stall
    stall_spans = [(pieces[i - 1][5], pieces[i][4]) for i in range(1, len(pieces))]
    stalls = [after for _, after in stall_spans]
    print_value("ltc_card_stalls", len(stalls), "%d")

    def piece_of(edge):
        return next(i for i in reversed(range(len(pieces))) if pieces[i][0] <= edge or i == 0)

    ltc = []  # (heard us less the offset, frame, edge sample)
    for line in open(args.ltc):
        fields = line.split()
        if len(fields) == 3 and ":" in fields[1]:
            hours, minutes, seconds, frames = map(int, fields[1].split(":"))
            edge = float(fields[2])
            _, _, a, b, _, _ = pieces[piece_of(edge)]
            ltc.append((a + b * edge - args.ltc_offset_ms * 1000,
                        frame_number(hours, minutes, seconds, frames), edge))
    # The card's buffer (what the file cannot show: the time from a write to
    # hearing it) is constant between stalls; a stall fills it anew, to
    # another length. So each piece's edges are taken at the longest
    # piece's buffer, by the median against the MIDI time code.
    buffers = {}
    for us, frame, edge in ltc:
        zero = nearest(by_frame.get(frame, []), us, 1_000_000)
        if zero is not None:
            buffers.setdefault(piece_of(edge), []).append(us - zero)
    if len(buffers) > 1:
        reference = statistics.median(buffers[pieces.index(longest)]
                                      if pieces.index(longest) in buffers
                                      else max(buffers.values(), key=len))
        shift = {i: reference - statistics.median(g) for i, g in buffers.items()}
        ltc = [(us + shift.get(piece_of(edge), 0), frame, edge) for us, frame, edge in ltc]

    to_midi = []  # (us, gap ms)
    for us, frame, _ in ltc:
        zero = nearest(by_frame.get(frame, []), us, 1_000_000)
        if zero is not None:
            to_midi.append((zero, (us - zero) / 1000))
    latency = statistics.median(g for _, g in to_midi) if to_midi else float("nan")
    print_value("ltc_matched", len(to_midi), "%d")
    print_value("ltc_latency_ms", latency)
    print_value("ltc_vs_midi_p50_ms", percentile([g - latency for _, g in to_midi], 0.5))
    print_value("ltc_vs_midi_p99_ms", percentile([abs(g - latency) for _, g in to_midi], 0.99))
    # Away from the full frames: after one the MIDI time code's own cycle
    # begins where the full frame went (not on a frame edge), and the
    # follower's first corrections of the player's line come then, which the
    # MIDI time code takes up at 7 % of speed and the LTC at 1 %.
    steady = [abs(g - latency) for us, g in to_midi
              if not any(0 <= us - u < 2_000_000 for u in [u for u, _ in full] + stalls)]
    print_value("ltc_vs_midi_steady_p99_ms", percentile(steady, 0.99))

    def against_show(us, frame):
        for first, last, from_us, to_us, a, b in shows:
            if first <= frame <= last and from_us - 1e6 <= us - latency * 1000 <= to_us + 1e6:
                return (us - (a + b * frame)) / 1000
        return None

    errors = []
    for us, frame, _ in ltc:
        error = against_show(us, frame)
        if error is not None:
            errors.append((us, error))
    middle = statistics.median(e for _, e in errors) if errors else float("nan")
    print_value("ltc_edge_p99_ms", percentile([abs(e - middle) for _, e in errors], 0.99))
    drift = float("nan")
    if len(errors) > 2:
        drift = fit([(us / 60e6, e) for us, e in errors])[1]
    print_value("ltc_drift_ms_per_min", drift, "%.4f")

    # A frame lasts at most 1 % longer than its 1920 samples (the writer's
    # pull): a longer step has silence in it, where a run ends. A run that
    # begins where the MIDI time code did not jump within a second: the LTC
    # fell silent and started afresh on its own (its card's clock seemed to
    # move by more than half a frame); the frames it left out or played
    # again there count as skipped or doubled for a desk too.
    jumps = [us for us, frame in jumps_of(zeros, full)]
    skipped = doubled = restarts = in_phase = relocations = in_runs = 0
    run_starts = [0] if ltc else []
    for i in range(1, len(ltc)):
        step = ltc[i][1] - ltc[i - 1][1]
        if ltc[i][2] - ltc[i - 1][2] > 1.02 * SAMPLES_PER_FRAME:
            run_starts.append(i)
            if (nearest(jumps + stalls, ltc[i][0] - latency * 1000, 1_000_000) is None
                    and abs(step) < 100):
                relocations += 1
                skipped += step - 1 if step > 1 else 0
                doubled += step < 1
                continue
            restarts += 1
            error = against_show(ltc[i][0], ltc[i][1])
            in_phase += error is not None and abs(error - middle) < 1.0
            continue
        in_runs += step != 1
        skipped += step - 1 if step > 1 else 0
        doubled += step < 1
    print_value("ltc_frames_decoded", len(ltc), "%d")
    print_value("ltc_frames_expected", sum(last - first + 1 for first, last, *_ in shows), "%d")
    # What the show ran through while the sound path took nothing: no card
    # plays it.
    in_stalls = 0
    for before, after in stall_spans:
        for _, _, from_us, to_us, _, _ in shows:
            overlap = min(after, to_us) - max(before, from_us)
            in_stalls += max(0, overlap) // 40_000
    print_value("ltc_frames_in_stalls", in_stalls, "%d")
    print_value("ltc_frames_skipped", skipped, "%d")
    print_value("ltc_frames_doubled", doubled, "%d")
    print_value("ltc_restarts", restarts, "%d")
    print_value("ltc_restarts_in_phase", in_phase, "%d")
    print_value("ltc_relocations_without_jump", relocations, "%d")
    print_value("ltc_steps_not_one_in_runs", in_runs, "%d")

    for us, frame in jumps_of(zeros, full):
        packet = next((f for u, f in packets if u >= us), None)
        run = next((ltc[i][1] for i in run_starts if ltc[i][0] - latency * 1000 >= us - 100_000),
                   None)
        # The frame the LTC can begin with: the jump's, or, where the sound
        # path stood still then, the one the show had reached when it went on.
        begins = frame
        for before, after in stall_spans:
            if before <= us + 500_000 and after >= us - 100_000:
                begins = frame + max(0, (after - us) // 40_000)
        print("jump: %d %d artnet %s ltc %s from %d" % (us, frame, packet, run, begins))


main()
