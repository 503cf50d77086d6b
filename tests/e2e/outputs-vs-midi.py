#!/usr/bin/env python3
"""The Art-Net packets and the LTC played against the MIDI time code of the
same run, all on the clock of the MIDI log (CLOCK_MONOTONIC_RAW, us).

    outputs-vs-midi.py --midi LOG --artnet PACKETS --ltc FRAMES --card CARDLOG
                       [--artnet-offset-ms N] [--ltc-offset-ms N]

PACKETS: the desk's "<us> <hex>" lines (artnet-desk.py). FRAMES: mtc_ltcdecode's
lines "<sample> hh:mm:ss:ff <edge>" of what the sound card recorded. CARDLOG:
that card's log (tools/clockcard): it records one sample per sample time
since its origin, so each edge's moment of hearing is exact.

The show's clock, as the MIDI time code renders it: quarter frame 0 of each
cycle begins its frame; a run of cycles two frames apart with no gap is a
segment of the show, and the line through its quarter frames 0 within a
second of a moment is the show's line then. Prints name: value lines:

  artnet_*: each packet (less its offset) against quarter frame 0 of the
            same frame, but for those within 150 ms of a full frame (a
            jump's): p50 signed, p99 and max of the size, in ms;
            artnet_steps_back: packets naming a frame before the last one
            sent, but for one at each jump
  ltc_latency_ms: how much later than the MIDI time code's the LTC's frame
            edges were heard, the median (the sound path's own delay that the
            program is not told of: Wine reports the samples it handed on)
  ltc_vs_midi_*: each LTC frame edge against quarter frame 0 of the same
            frame, less that median; _steady_p99_ms: but for the 2 s after
            each full frame
  ltc_edge_p99_ms, ltc_drift_ms_per_min: the edges against the show's line
            near them, less the median, and their trend within the segments
  ltc_frames_*: decoded; expected (the frames the MIDI time code ran through
            in its segments); skipped and doubled as a desk sees them, but
            for the jumps of the show (a run of the LTC ends where it fell
            silent: at a jump of the show it falls silent and begins afresh
            at the next frame edge); ltc_restarts, ltc_restarts_in_phase (a
            run's first edge after a jump within 1 ms of the show's line);
            ltc_relocations_without_jump (runs that began where the MIDI
            time code did not jump nor the card run dry),
            ltc_steps_not_one_in_runs (skips and doubles without silence)
  ltc_card_ppm: how fast the card ran against our clock
  ltc_card_underruns: how often the sound path gave the card nothing in time
            (it played silence until it was started again);
            ltc_frames_while_dry: the frames the show ran through meanwhile
  jump: <us> <frame> artnet <frame> ltc <frame> from <frame>: for each
            full frame that moved the time code, the first packet after it,
            the first frame of the LTC run heard after it, and the frame
            that run can begin with (the jump's, or the show's when the
            card ran dry around the jump)
"""
import argparse
import os
import statistics
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from midilog import frame_number, full_frames, nearest, quarter_frame_zeros  # noqa: E402

SAMPLE_RATE = 48000
SAMPLES_PER_FRAME = SAMPLE_RATE // 25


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


def card_of(log):
    """The card's clock from its log (tools/clockcard): recorded sample k was
    heard at origin + k / rate; and the spans (us from, us to) in which it
    ran dry and played silence until the writer started it again."""
    origin = rate = None
    dry, since = [], None
    for line in open(log):
        fields = line.split()
        if fields[0] == "origin":
            origin, rate = int(fields[1]), float(fields[2])
        elif fields[0] == "underrun":
            since = int(fields[2])
        elif fields[0] == "start" and since is not None:
            dry.append((since, int(fields[2])))
            since = None
    return origin, rate, dry


def segments(zeros):
    """Runs of cycles two frames apart with no gap, each with its line
    us = a + b frame: (first frame, last frame, first us, last us, a, b,
    [(us, frame)] of its cycles)."""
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
            result.append((run[0][1], run[-1][1] + 1, run[0][0], run[-1][0], a, b, run))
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
    parser.add_argument("--card", required=True)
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
    # A desk must see the time code go back only where the show jumped: one
    # such packet per full frame of the MIDI time code, near it and naming its
    # frame. Any other is a fault (the frame before sent after a small
    # correction of the line, the stop's zero left and come back to). The
    # same frame again is a start or a stop where it stood.
    jumps_left = list(full)
    steps_back = 0
    for (_, before), (us, frame) in zip(packets, packets[1:]):
        if frame >= before:
            continue
        jump = next((j for j in jumps_left if j[1] == frame and abs(j[0] - us) <= 150_000), None)
        if jump is None:
            steps_back += 1
        else:
            jumps_left.remove(jump)
    print_value("artnet_steps_back", steps_back, "%d")

    origin, rate, dry = card_of(args.card)
    if origin is None:
        print("ltc: the card never played")
        return
    print_value("ltc_card_ppm", (rate / SAMPLE_RATE - 1) * 1e6, "%.1f")
    # Where the card ran dry (the sound path gave it nothing in time): the
    # LTC that follows starts afresh on the card's clock, as after a jump.
    dry_spans = [(before, after) for before, after in dry if after - before > 0]
    dry_ends = [after for _, after in dry_spans]
    print_value("ltc_card_underruns", len(dry_ends), "%d")

    ltc = []  # (heard us less the offset, frame, edge sample)
    for line in open(args.ltc):
        fields = line.split()
        if len(fields) == 3 and ":" in fields[1]:
            hours, minutes, seconds, frames = map(int, fields[1].split(":"))
            edge = float(fields[2])
            ltc.append((origin + edge * 1e6 / rate - args.ltc_offset_ms * 1000,
                        frame_number(hours, minutes, seconds, frames), edge))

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
    # MIDI time code takes up at once and the LTC at up to 5 % of speed.
    steady = [abs(g - latency) for us, g in to_midi
              if not any(0 <= us - u < 2_000_000 for u in [u for u, _ in full] + dry_ends)]
    print_value("ltc_vs_midi_steady_p99_ms", percentile(steady, 0.99))

    # The show's clock near an edge: the line through the MIDI quarter
    # frames 0 of its segment within a second either side. While following,
    # the show's line is the player's as the follower knows it, which moves
    # a little as that knowledge grows; one line through a whole segment
    # would count those moves against the LTC. The local line keeps them and
    # smooths the MIDI time code's own wakes (up to 1 ms late each).
    def against_show(us, frame):
        for first, last, from_us, to_us, _, _, run in shows:
            if first <= frame <= last and from_us - 1e6 <= us - latency * 1000 <= to_us + 1e6:
                here = us - latency * 1000
                near = [(f, u) for u, f in run if abs(u - here) <= 1_000_000]
                if len(near) < 10:
                    return None
                a, b = fit(near)
                return (us - (a + b * frame)) / 1000, first
        return None

    errors = []  # (us, error ms, segment)
    for us, frame, _ in ltc:
        found = against_show(us, frame)
        if found is not None:
            errors.append((us, found[0], found[1]))
    middle = statistics.median(e for _, e, _ in errors) if errors else float("nan")
    print_value("ltc_edge_p99_ms", percentile([abs(e - middle) for _, e, _ in errors], 0.99))
    # The trend within the segments (each against its own mean): a drift of
    # the card's clock that the LTC output did not take up.
    by_segment = {}
    for us, e, segment in errors:
        by_segment.setdefault(segment, []).append((us / 60e6, e))
    pooled = []
    for points in by_segment.values():
        if len(points) > 2:
            mean_x = sum(x for x, _ in points) / len(points)
            mean_y = sum(y for _, y in points) / len(points)
            pooled += [(x - mean_x, y - mean_y) for x, y in points]
    drift = fit(pooled)[1] if len(pooled) > 2 else float("nan")
    print_value("ltc_drift_ms_per_min", drift, "%.4f")

    # A frame lasts at most 5 % longer than its 1920 samples (the writer's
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
        if ltc[i][2] - ltc[i - 1][2] > 1.06 * SAMPLES_PER_FRAME:
            run_starts.append(i)
            if (nearest(jumps + dry_ends, ltc[i][0] - latency * 1000, 1_000_000) is None
                    and abs(step) < 100):
                relocations += 1
                skipped += step - 1 if step > 1 else 0
                doubled += step < 1
                continue
            restarts += 1
            found = against_show(ltc[i][0], ltc[i][1])
            in_phase += found is not None and abs(found[0] - middle) < 1.0
            continue
        in_runs += step != 1
        skipped += step - 1 if step > 1 else 0
        doubled += step < 1
    print_value("ltc_frames_decoded", len(ltc), "%d")
    print_value("ltc_frames_expected", sum(last - first + 1 for first, last, *_ in shows), "%d")
    # What the show ran through while the card ran dry: it played silence.
    while_dry = 0
    for before, after in dry_spans:
        for _, _, from_us, to_us, *_ in shows:
            overlap = min(after, to_us) - max(before, from_us)
            while_dry += max(0, overlap) // 40_000
    print_value("ltc_frames_while_dry", while_dry, "%d")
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
        # The frame the LTC can begin with: the jump's, or, where the card
        # ran dry then, the one the show had reached when it went on.
        begins = frame
        for before, after in dry_spans:
            if before <= us + 500_000 and after >= us - 100_000:
                begins = frame + max(0, (after - us) // 40_000)
        print("jump: %d %d artnet %s ltc %s from %d" % (us, frame, packet, run, begins))


main()
