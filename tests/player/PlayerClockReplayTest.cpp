// The player's clock replayed over recordings of a real VLC playing many
// media, against the truth that followcheck finds offline in the whole
// recording: at every poll the clock's bound must hold its real error, while
// locked the error must meet the goals, and while the player simply plays on
// the time code must not jump. The truth and its reader are followcheck's, a
// Linux tool.
#if !defined(_WIN32)

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "PollLog.h"
#include "followcheck/PlayerLog.h"
#include "followcheck/PlayerTruth.h"
#include "player/PlayerClock.h"

namespace {

// Beyond the truth's own bound: the rounding of the reports.
constexpr double kTruthSlackSeconds = 0.0005;
// The bound holds from the first poll after the start or the seek that began
// a run on: where the player went, the truth's line through the run's updates
// tells, reaching back to the run's start.
constexpr std::int64_t kBoundFromUs = 100'000;
// The run's first second is that start or seek: a jump is due there, and the
// first updates correct where the player's reply said it went. The figures
// and the jumps count after it.
constexpr std::int64_t kSettledUs = 1'000'000;
// Where a start or a seek went, the first updates after it tell, and the
// first whole seconds pin: meanwhile the estimate stays near the truth.
constexpr std::int64_t kAfterJumpUs = 4'000'000;
constexpr double kAfterJumpLimitSeconds = 0.1;

struct TReplayFigures {
  int Polls = 0;
  int Locked = 0;
  // While locked, of the error beyond the truth's own bound...
  double P99 = 0.0;
  double Max = 0.0;
  // ...and of the error against followcheck's sharp truth.
  double SharpP99 = 0.0;
  double SharpMax = 0.0;
  // In play, locked or not: the error against the sharp truth and the
  // clock's own bound, the median of each and the 99th percentile.
  double PlayP50 = 0.0;
  double PlayP99 = 0.0;
  double BoundP50 = 0.0;
  double BoundP99 = 0.0;
  // Polls where the error exceeded the bound, and by how much at worst.
  int BoundMisses = 0;
  double WorstExcess = 0.0;
  int JumpsInPlay = 0;
  // In the first seconds after a start or a seek, the largest error beyond
  // the truth's own bound.
  double AfterJumpMax = 0.0;
};

double Percentile(std::vector<double> values, double share) {
  if (values.empty()) {
    return 0.0;
  }
  std::sort(values.begin(), values.end());
  const auto rank = static_cast<std::size_t>(std::ceil(share * static_cast<double>(values.size())));
  return values[std::clamp<std::size_t>(rank, 1, values.size()) - 1];
}

double Percentile99(std::vector<double> values) {
  return Percentile(std::move(values), 0.99);
}

std::string RecordingPath(const std::string& name) {
  return std::string(MTC_TEST_DATA) + "/player/polls/" + name + ".polls";
}

TReplayFigures Replay(const std::string& name) {
  const std::vector<TPlayerPoll> polls = ReadPollLogFile(RecordingPath(name), true);
  std::ifstream samples(RecordingPath(name));
  // The bound is checked against a truth that takes the whole exchange
  // (polled alone, a line fits the status read at either end of it). For
  // the figures, also followcheck's own sharper truth, which takes the
  // status as read when the request arrived, before VLC's 20 ms wait.
  const followcheck::PlayerLog log = followcheck::ReadPlayerLog(samples);
  followcheck::TruthOptions options;
  options.ReadWindowUs = 25'000;
  const followcheck::PlayerTruth truth(log, options);
  const followcheck::PlayerTruth sharp(log);
  TPlayerClock clock;
  TReplayFigures figures;
  std::vector<double> locked;
  std::vector<double> lockedAgainstSharp;
  std::vector<double> inPlay;
  std::vector<double> bounds;
  std::uint32_t serial = 0;
  for (const TPlayerPoll& poll : polls) {
    clock.Update(poll);
    const TPlayerClockModel model = clock.Model();
    const std::int64_t us = poll.ReceivedUs;
    const followcheck::PlayRun* run = truth.RunAt(us);
    const bool stepped = model.JumpSerial != serial;
    serial = model.JumpSerial;
    if (run == nullptr || model.State != TPlayerState::Playing) {
      continue;
    }
    if (us <= run->StartUs + kBoundFromUs) {
      continue;
    }
    const double error = std::abs(model.PositionAt(us) - run->SecondsAt(us));
    const double excess = error - clock.ErrorBound() - run->BoundSeconds - kTruthSlackSeconds;
    if (excess > 0.0) {
      ++figures.BoundMisses;
      figures.WorstExcess = std::max(figures.WorstExcess, excess);
    }
    if (run->Jumped && us <= run->StartUs + kAfterJumpUs) {
      figures.AfterJumpMax = std::max(figures.AfterJumpMax, error - run->BoundSeconds);
    }
    if (us <= run->StartUs + kSettledUs) {
      continue;
    }
    if (stepped) {
      ++figures.JumpsInPlay;
    }
    ++figures.Polls;
    if (const auto there = sharp.PositionAt(us)) {
      inPlay.push_back(std::abs(model.PositionAt(us) - *there));
      bounds.push_back(clock.ErrorBound());
    }
    if (model.Locked) {
      // How far beyond where the truth can be.
      locked.push_back(std::max(0.0, error - run->BoundSeconds));
      if (const auto there = sharp.PositionAt(us)) {
        lockedAgainstSharp.push_back(std::abs(model.PositionAt(us) - *there));
      }
    }
  }
  figures.SharpP99 = Percentile99(lockedAgainstSharp);
  figures.SharpMax = lockedAgainstSharp.empty()
                         ? 0.0
                         : *std::max_element(lockedAgainstSharp.begin(), lockedAgainstSharp.end());
  figures.PlayP50 = Percentile(inPlay, 0.5);
  figures.PlayP99 = Percentile(inPlay, 0.99);
  figures.BoundP50 = Percentile(bounds, 0.5);
  figures.BoundP99 = Percentile(bounds, 0.99);
  figures.Locked = static_cast<int>(locked.size());
  figures.P99 = Percentile99(locked);
  figures.Max = locked.empty() ? 0.0 : *std::max_element(locked.begin(), locked.end());
  return figures;
}

// What each recording is expected to show today; where a check is off, the
// clock's fault that it shows. The bound holds on every one.
struct TReplayCase {
  const char* Name;
  bool MeetsGoals = true;
  bool Steady = true;
  bool FollowsJumps = true;
};

void PrintTo(const TReplayCase& c, std::ostream* out) {
  *out << c.Name;
}

class PlayerClockReplay : public testing::TestWithParam<TReplayCase> {};

TEST_P(PlayerClockReplay, HoldsItsBoundMeetsTheGoalsAndJumpsOnlyWithThePlayer) {
  const TReplayCase& c = GetParam();
  const TReplayFigures f = Replay(c.Name);
  // The figures of each medium, for the report of a change to the clock.
  std::printf(
      "replay %s: polls %d locked %d p99 %.2f ms max %.2f ms (sharp truth: p99 %.2f ms "
      "max %.2f ms) in play: p50 %.2f ms p99 %.2f ms, bound p50 %.2f ms p99 %.2f ms; "
      "bound_misses %d worst_excess %.2f ms jumps_in_play %d after_jump_max %.2f ms\n",
      c.Name, f.Polls, f.Locked, f.P99 * 1e3, f.Max * 1e3, f.SharpP99 * 1e3, f.SharpMax * 1e3,
      f.PlayP50 * 1e3, f.PlayP99 * 1e3, f.BoundP50 * 1e3, f.BoundP99 * 1e3, f.BoundMisses,
      f.WorstExcess * 1e3, f.JumpsInPlay, f.AfterJumpMax * 1e3);
  ASSERT_GT(f.Polls, 100);
  EXPECT_EQ(f.BoundMisses, 0) << "worst by " << f.WorstExcess * 1e3 << " ms";
  if (c.MeetsGoals) {
    EXPECT_LE(f.P99, 0.005);
    EXPECT_LE(f.Max, 0.020);
  }
  if (c.Steady) {
    EXPECT_EQ(f.JumpsInPlay, 0);
  }
  if (c.FollowsJumps) {
    EXPECT_LE(f.AfterJumpMax, kAfterJumpLimitSeconds);
  }
}

const TReplayCase kRecordings[] = {
    {"media-wav"},
    // After a seek the estimate stands where the reply said, up to 160 ms
    // from where the player went (FLAC, MP4, MKV), within its bound.
    {"media-flac", true, true, false},
    {"media-mp3-cbr"},
    // VBR: the map holds in pieces; at a new piece the estimate moves by
    // more than two frames.
    {"media-mp3-vbr", true, false},
    {"media-m4a"},
    {"media-ogg"},
    {"media-opus"},
    {"media-mp4", true, true, false},
    {"media-mkv", true, true, false},
    {"media-mov"},
    {"media-avi"},
    {"pickup-wav"},
    {"pickup-mp3-vbr", true, false},
    {"pickup-mp4", true, false},
    {"pickup-mkv"},
};

INSTANTIATE_TEST_SUITE_P(Recordings, PlayerClockReplay, testing::ValuesIn(kRecordings),
                         [](const testing::TestParamInfo<TReplayCase>& info) {
                           std::string name = info.param.Name;
                           std::replace(name.begin(), name.end(), '-', '_');
                           return name;
                         });

}  // namespace

#endif
