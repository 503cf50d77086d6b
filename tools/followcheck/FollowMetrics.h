#pragma once
// How well the time code followed the player:
//   offset = time code - (player position - delay), at each quarter frame's
//   stamp inside a run of play, outside the 100 ms after a jump (the run's
//   start or a full-frame message);
//   seek follow = from a seek command to the first quarter frame within a
//   frame of the new run's line;
//   pause follow = from a pause (its command, else the middle of the samples
//   around it) to the last quarter frame before the player played again;
//   drift = the offset's slope over the longest run, for the free-running
//   mode, where the time code does not follow;
//   truth bound = how far the player's truth itself can be off there;
//   excess = how far an offset goes beyond the truth's bound at its moment,
//   over the decidable quarter frames only: those where the truth is known
//   within kDecidableBoundMs (elsewhere it cannot tell a good time code
//   from a bad one at the limits checked);
//   seeks: followed (the time code came within a frame, widened by the
//   truth's bound, of the new run's line), missed (it never did while the
//   run lasted, which says nothing of a limit longer than the run: the
//   longest such run, from its command, is the missed seeks' watch),
//   undecided (the run has no line to compare with).
#include <optional>
#include <string>
#include <vector>

#include "followcheck/PlayerLog.h"
#include "followcheck/PlayerTruth.h"
#include "followcheck/TimeCodeLog.h"

namespace followcheck {

// One quarter frame judged against the truth: its offset and how far the
// truth itself can be off there.
struct OffsetSample {
  std::int64_t Us = 0;
  double OffsetMs = 0.0;
  double BoundMs = 0.0;
};

struct FollowMetrics {
  std::optional<double> OffsetP50Ms;
  std::optional<double> OffsetP99Ms;
  std::optional<double> OffsetMaxMs;
  int Offsets = 0;
  std::optional<double> SeekFollowMs;
  std::optional<double> PauseFollowMs;
  std::optional<double> FreeDriftMsPerMin;
  // The largest bound of the player's truth where offsets were measured:
  // offsets below it say little.
  std::optional<double> TruthBoundMs;
  std::vector<OffsetSample> Samples;
  std::optional<double> ExcessP99Ms;
  std::optional<double> ExcessMaxMs;
  int DecidableOffsets = 0;
  int SeeksFollowed = 0;
  int SeeksMissed = 0;
  int SeeksUndecided = 0;
  std::optional<double> SeekMissedWatchMs;
};

inline constexpr double kDecidableBoundMs = 60.0;

inline constexpr std::int64_t kSettleUs = 100'000;
inline constexpr double kFrameSeconds = 0.040;

FollowMetrics MeasureFollow(const PlayerLog& player, const TimeCodeLog& timeCode, double delayMs);

// "name: value" lines; "none" for what the run gave nothing to measure.
std::string FormatMetrics(const FollowMetrics& metrics);

// The truth for a reader: "map: scale S offset O band B", then per run
// "run <start_us> <end_us> jumped|resumed <reported rate> <rate> <start s> <bound ms> <updates>".
std::string FormatTruth(const PlayerTruth& truth);

}  // namespace followcheck
