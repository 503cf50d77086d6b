#pragma once
// Checks a logged quarter-frame stream as a receiver experiences it, at the
// frame rate the receiver expects. Every cycle gets the time that its pieces
// spell ("sent", latched when piece 0 went out) and the time a receiver shows
// when piece 7 arrives ("received", two frames on). A cycle is flagged when
//   - pieces:  its pieces do not describe one time (a piece missing, repeated
//              or out of order, a value out of range, a frame number that
//              drop-frame counting skips, a reserved bit, a rate other than
//              the expected one, or a time that disagrees with both
//              neighbours while they agree with each other: a cycle whose
//              pieces were taken from two different times);
//   - step:    its time does not follow the one before by two frames, nor
//              the full frame before it;
//   - spacing: a piece does not come one quarter-frame period (10 ms at 25
//              frames per second) after the one before, within the tolerance.
// Lines that are neither quarter frames nor full frames of the expected rate
// are flagged as message.
//
// What the program does on purpose is noted, not flagged:
//   - a silence longer than the gap limit is a pause; the time goes on where
//     it stopped, also in the middle of a cycle;
//   - "Stop" sends the eight pieces of 00:00:00:00, then a full frame of
//     00:00:00:00, and falls silent: the cycle that it cuts short, the
//     unevenly timed first piece of the burst and the repeat of 00:00:00:00
//     when the time code starts again are all expected;
//   - a full frame announces a jump: receivers locate to it at once, and the
//     next complete cycle spells its time or at most two frames after it,
//     depending on where in the cycle it came; a cycle that was under way
//     when it came still finishes with the time it latched before, or is
//     cut short by the full frame's new piece 0;
//   - "Reset" zeroes the running time: the next cycle spells a time of at
//     most two frames, depending on where in the cycle the reset came, with
//     or without a full frame before it.
#include <array>
#include <cstdint>
#include <istream>
#include <optional>
#include <string>
#include <vector>

#include "monitor/TimeCode.h"

namespace monitor {

struct CheckOptions {
  // The expected rate: four quarter frames a frame, evenly spaced.
  TFrameRate rate = TFrameRate::fr25;
  // Half a period would put a piece nearer its neighbour's slot than its own;
  // 3 ms keeps each piece clearly in its slot and still passes the 1 ms or so
  // of jitter of a healthy multimedia timer.
  std::int64_t toleranceMicroseconds = 3'000;
  // Ten missed ticks: longer than any timer hiccup worth reporting as one,
  // shorter than a human's click on "Pause" and "Play".
  std::int64_t gapMicroseconds = 100'000;
};

// The quarter-frame period of a rate to the nearest microsecond, for reports;
// the checks use the exact period.
std::int64_t RoundedPeriodMicroseconds(TFrameRate rate);

enum class FlagKind { Pieces, Step, Spacing, Message };
inline constexpr std::size_t kFlagKinds = 4;
const char* FlagName(FlagKind kind);

struct Flag {
  FlagKind kind;
  std::string text;
};

// A full frame is an entry of its own: a receiver shows its time at once.
enum class EntryKind { Cycle, LeadIn, Cut, Tail, FullFrame, Line };

struct Entry {
  EntryKind kind = EntryKind::Cycle;
  int line = 0;
  std::uint64_t firstMicroseconds = 0;
  std::uint64_t lastMicroseconds = 0;
  std::optional<TimeCode> sent;
  std::optional<TimeCode> received;
  std::vector<std::string> notes;
  std::vector<Flag> flags;

  bool Flagged(FlagKind kind) const;
};

struct IntervalStatistics {
  // Intervals between quarter frames, pauses and the start of a stop burst left out.
  long long count = 0;
  long long totalMicroseconds = 0;
  std::int64_t minMicroseconds = 0;
  std::int64_t maxMicroseconds = 0;
  long long outsideTolerance = 0;
};

struct Summary {
  long long lines = 0;
  long long quarterFrames = 0;
  long long cycles = 0;
  long long pauses = 0;
  long long resets = 0;
  long long stops = 0;
  long long fullFrames = 0;
  // Entries with at least one flag of each kind, indexed by FlagKind.
  std::array<long long, kFlagKinds> flagged{};
  IntervalStatistics intervals;
};

struct Analysis {
  std::vector<Entry> entries;
  Summary summary;

  bool Flagged() const;
  // Flagged, leaving spacing flags out unless they count.
  bool Failed(bool spacingCounts) const;
};

Analysis CheckLog(std::istream& log, const CheckOptions& options);

}  // namespace monitor
