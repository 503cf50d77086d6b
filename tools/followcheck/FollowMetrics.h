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
//   truth bound = how far the player's truth itself can be off there.
#include <optional>
#include <string>
#include <vector>

#include "followcheck/PlayerLog.h"
#include "followcheck/PlayerTruth.h"
#include "followcheck/TimeCodeLog.h"

namespace followcheck {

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
};

inline constexpr std::int64_t kSettleUs = 100'000;
inline constexpr double kFrameSeconds = 0.040;

FollowMetrics MeasureFollow(const PlayerLog& player, const TimeCodeLog& timeCode, double delayMs);

// "name: value" lines; "none" for what the run gave nothing to measure.
std::string FormatMetrics(const FollowMetrics& metrics);

// The truth for a reader: "map: scale S offset O band B", then per run
// "run <start_us> <end_us> jumped|resumed <reported rate> <rate> <start s> <bound ms> <updates>".
std::string FormatTruth(const PlayerTruth& truth);

}  // namespace followcheck
