#pragma once
// Where the player really was, from its own samples: the runs of play between
// pauses, stops and jumps, each a line fitted through the moments its
// reported fraction changed (each exact to a few ms, the values between
// changes stale). The fraction's seconds come from the length that the
// floored reports allow (the reported length itself is floored), or from
// the runs' speed against the rate the player was asked for where they
// allow nothing.
#include <cstdint>
#include <optional>
#include <vector>

#include "followcheck/PlayerLog.h"

namespace followcheck {

struct PlayRun {
  // Our clock, from the first sample of the run to its last.
  std::int64_t StartUs = 0;
  std::int64_t EndUs = 0;
  // Fraction = Intercept + Slope * (us - StartUs) / 1e6.
  double Intercept = 0.0;
  double Slope = 0.0;
  double Rate = 1.0;
  int Changes = 0;
  // Began with a jump of the position (a seek, a start), not a resume.
  bool Jumped = false;
};

struct PauseSpan {
  // The last sample that played and the first that did not.
  std::int64_t LastPlayingUs = 0;
  std::int64_t FirstPausedUs = 0;
  // The last sample that was still paused: the player played on after it,
  // if at all.
  std::int64_t LastPausedUs = 0;
  // The first sample that played again, or none.
  std::optional<std::int64_t> ResumedUs;
};

class PlayerTruth {
 public:
  explicit PlayerTruth(const PlayerLog& log);

  const std::vector<PlayRun>& Runs() const { return FRuns; }
  const std::vector<PauseSpan>& Pauses() const { return FPauses; }
  double LengthSeconds() const { return FLength; }
  // Seconds, inside a run of play only.
  std::optional<double> PositionAt(std::int64_t us) const;
  const PlayRun* RunAt(std::int64_t us) const;
  double SecondsOf(const PlayRun& run, std::int64_t us) const;

 private:
  std::vector<PlayRun> FRuns;
  std::vector<PauseSpan> FPauses;
  double FLength = 0.0;
};

}  // namespace followcheck
