#pragma once
// Checks a logged quarter-frame stream as a receiver experiences it. Every
// cycle gets the time that its pieces spell ("sent", latched when piece 0 went
// out) and the time a receiver shows when piece 7 arrives ("received", two
// frames on). A cycle is flagged when
//   - pieces:  its pieces do not describe one time (a piece missing, repeated
//              or out of order, a value out of range, a reserved bit, a rate
//              other than 25 frames per second, or a time that disagrees with
//              both neighbours while they agree with each other: a cycle
//              whose pieces were taken from two different times);
//   - step:    its time does not follow the one before by two frames;
//   - spacing: a piece does not come 10 ms after the one before, within the
//              tolerance.
// Lines that are not quarter frames are flagged as message.
//
// What the program does on purpose is noted, not flagged:
//   - a silence longer than the gap limit is a pause; the time goes on where
//     it stopped, also in the middle of a cycle;
//   - "Stop" sends the eight pieces of 00:00:00:00 and falls silent: the cycle
//     that it cuts short, the unevenly timed first piece of the burst and the
//     repeat of 00:00:00:00 when the time code starts again are all expected;
//   - "Reset" zeroes the running time: the next cycle spells a time of at
//     most two frames, depending on where in the cycle the reset came.
#include <array>
#include <cstdint>
#include <istream>
#include <optional>
#include <string>
#include <vector>

#include "monitor/TimeCode.h"

namespace monitor {

struct CheckOptions {
  // One quarter frame every 10 ms at 25 frames per second.
  std::int64_t periodMicroseconds = 10'000;
  // Half a period would put a piece nearer its neighbour's slot than its own;
  // 3 ms keeps each piece clearly in its slot and still passes the 1 ms or so
  // of jitter of a healthy multimedia timer.
  std::int64_t toleranceMicroseconds = 3'000;
  // Ten missed ticks: longer than any timer hiccup worth reporting as one,
  // shorter than a human's click on "Pause" and "Play".
  std::int64_t gapMicroseconds = 100'000;
};

enum class FlagKind { Pieces, Step, Spacing, Message };
inline constexpr std::size_t kFlagKinds = 4;
const char* FlagName(FlagKind kind);

struct Flag {
  FlagKind kind;
  std::string text;
};

enum class EntryKind { Cycle, LeadIn, Cut, Tail, Line };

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
