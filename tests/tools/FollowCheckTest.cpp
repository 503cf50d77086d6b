// The follow check on synthetic runs whose true offsets are known: a player
// with reports every 250 ms sampled every 21 to 30 ms, and a time code that
// follows it with a set offset, seek latency and pause latency, or runs free.
#if !defined(_WIN32)

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/FullFrame.h"
#include "engine/TimeCode.h"
#include "followcheck/FollowMetrics.h"
#include "followcheck/PlayerTruth.h"
#include "monitor/TimeCode.h"
#include "tools/LogBuilder.h"

namespace {

using namespace followcheck;

constexpr std::int64_t kStartUs = 5'000'000'000;
constexpr double kLength = 600.5;

std::int64_t Us(double seconds) {
  return kStartUs + std::llround(seconds * 1e6);
}

// The player's truth: pieces of play at a speed, each from a moment and place.
struct Piece {
  double FromSeconds;  // run time
  double Place;
  bool Playing;
};

struct Scenario {
  double Speed = 1.001;
  std::vector<Piece> Pieces;
  // Commands at run time.
  std::vector<std::pair<double, std::string>> Commands;
  double EndSeconds = 0.0;
  double UpdateSeconds = 0.25;

  const Piece& At(double t) const {
    const Piece* found = &Pieces.front();
    for (const Piece& piece : Pieces) {
      if (piece.FromSeconds <= t) {
        found = &piece;
      }
    }
    return *found;
  }
  double Position(double t) const {
    const Piece& piece = At(t);
    return piece.Playing ? piece.Place + Speed * (t - piece.FromSeconds) : piece.Place;
  }
  // What the player reports: its value at its last update, UpdateSeconds
  // apart from the start of each piece.
  double Reported(double t) const {
    const Piece& piece = At(t);
    if (!piece.Playing) {
      return piece.Place;
    }
    const double since = std::floor((t - piece.FromSeconds) / UpdateSeconds) * UpdateSeconds;
    return piece.Place + Speed * since;
  }

  std::string PlayerText() const {
    std::string text = "# sent received state time length position rate title\n";
    std::size_t next = 0;
    char line[200];
    // Back to back with a gap that wanders, as vlcprobe's polls come.
    int i = 0;
    for (double t = 0.0; t < EndSeconds; t += 0.021 + 0.001 * (++i * 7 % 10)) {
      auto sample = [&](double at) {
        // VLC reads the player as the request arrives, then waits to answer.
        const double value = Reported(at + 0.0005);
        std::snprintf(line, sizeof line, "%lld %lld %s %lld 600 %.9f %.3f tone.wav",
                      static_cast<long long>(Us(at)), static_cast<long long>(Us(at) + 21000),
                      At(at).Playing ? "playing" : "paused",
                      static_cast<long long>(std::floor(value)), value / kLength, Speed);
        return std::string(line);
      };
      while (next < Commands.size() && Commands[next].first <= t) {
        text += "# command " + Commands[next].second + " -> " + sample(Commands[next].first) + "\n";
        ++next;
      }
      text += sample(t) + "\n";
    }
    return text;
  }
};

// A time code that shows the player's position less the delay plus
// offsetMs, sent at the moments that make it so; it holds while the player
// pauses and takes up a jump latencyMs late with a full frame. Free: it runs
// from the first moment at our clock's pace instead.
std::string TimeCodeText(const Scenario& s, double delayMs, double offsetMs, double latencyMs,
                         double stopLatencyMs, bool free) {
  std::string text;
  char line[64];
  const double frame = 0.04;
  std::size_t piece = 0;
  for (std::size_t i = 0; i < s.Pieces.size(); ++i) {
    const Piece& p = s.Pieces[i];
    const double end = i + 1 < s.Pieces.size() ? s.Pieces[i + 1].FromSeconds : s.EndSeconds;
    if (!p.Playing && !free) {
      continue;
    }
    const double start = p.FromSeconds + (i > 0 && !free ? latencyMs / 1000.0 : 0.0);
    const double stop = end + (i + 1 < s.Pieces.size() && !free ? stopLatencyMs / 1000.0 : 0.0);
    // The time code's value at run time t.
    auto value = [&](double t) {
      if (free) {
        return s.Pieces.front().Place + t - delayMs / 1000.0 + offsetMs / 1000.0;
      }
      return p.Place + s.Speed * (t - p.FromSeconds) - delayMs / 1000.0 + offsetMs / 1000.0;
    };
    auto momentOf = [&](double v) {
      const double speed = free ? 1.0 : s.Speed;
      return start + (v - value(start)) / speed;
    };
    if (i > 0 && !free && p.Place != s.Position(p.FromSeconds - 1e-9)) {
      // A jump: announced with a full frame.
      const auto time = TimeOfFrameNumber(
          static_cast<std::int64_t>(std::ceil(value(start) / frame)), TFrameRate::fr25);
      text += std::to_string(Us(start));
      for (std::uint8_t byte : FullFrameMessage(time, TFrameRate::fr25)) {
        std::snprintf(line, sizeof line, " %02X", byte);
        text += line;
      }
      text += "\n";
    }
    // Whole cycles from the next whole frame on.
    auto cycleFrame = static_cast<std::int64_t>(std::ceil(value(start) / frame));
    for (;; cycleFrame += 2) {
      const TMTCTime time = TimeOfFrameNumber(cycleFrame, TFrameRate::fr25);
      bool done = false;
      for (int k = 0; k < 8; ++k) {
        const double at = momentOf(static_cast<double>(cycleFrame) * frame + k * frame / 4);
        if (at >= stop) {
          done = true;
          break;
        }
        std::snprintf(line, sizeof line, "%lld %08X\n", static_cast<long long>(Us(at)),
                      monitor::testing::PieceValue(time, k));
        text += line;
        ++piece;
      }
      if (done) {
        break;
      }
    }
    if (free) {
      break;
    }
  }
  return text;
}

Scenario SeekAndPause() {
  Scenario s;
  s.Pieces = {{0.0, 10.0, true}, {20.01, 300.05, true}, {35.005, 0.0, false}, {38.01, 0.0, true}};
  s.Pieces[2].Place = s.Pieces[1].Place + s.Speed * (35.005 - 20.01);
  s.Pieces[3].Place = s.Pieces[2].Place;
  s.Commands = {{20.0, "seek&val=300"}, {35.0, "pl_forcepause"}, {38.0, "pl_forceresume"}};
  s.EndSeconds = 48.0;
  return s;
}

FollowMetrics Measure(const Scenario& s, const std::string& midi, double delayMs) {
  std::istringstream player(s.PlayerText());
  std::istringstream timeCode(midi);
  return MeasureFollow(ReadPlayerLog(player), ReadTimeCodeLog(timeCode), delayMs);
}

TEST(FollowCheckTest, AFollowingTimeCodesOffsetSeekAndPauseAreMeasured) {
  const Scenario s = SeekAndPause();
  struct Case {
    double DelayMs, OffsetMs, SeekMs, PauseMs;
  };
  for (const Case& c : {Case{100.0, 3.0, 60.0, 30.0}, Case{-200.0, -8.0, 90.0, 70.0}}) {
    SCOPED_TRACE(c.DelayMs);
    const FollowMetrics m =
        Measure(s, TimeCodeText(s, c.DelayMs, c.OffsetMs, c.SeekMs, c.PauseMs, false), c.DelayMs);
    ASSERT_GT(m.Offsets, 3000);
    ASSERT_TRUE(m.OffsetP50Ms && m.OffsetP99Ms && m.OffsetMaxMs);
    EXPECT_NEAR(*m.OffsetP50Ms, std::abs(c.OffsetMs), 1.5);
    // The player's line, fitted from its reports, is good to a few ms.
    EXPECT_NEAR(*m.OffsetP99Ms, std::abs(c.OffsetMs), 3.0);
    EXPECT_NEAR(*m.OffsetMaxMs, std::abs(c.OffsetMs), 4.0);
    // From the command: the player moved 10 ms after it, and the time code's
    // first cycle begins at its next whole frame, up to a frame later.
    ASSERT_TRUE(m.SeekFollowMs);
    EXPECT_GE(*m.SeekFollowMs, c.SeekMs + 10.0 - 1.0);
    EXPECT_LE(*m.SeekFollowMs, c.SeekMs + 10.0 + 40.0 + 1.0);
    // The player paused 5 ms after the command, the stream stops within a
    // quarter frame of the latency after that.
    ASSERT_TRUE(m.PauseFollowMs);
    EXPECT_GE(*m.PauseFollowMs, c.PauseMs + 5.0 - 10.0 - 1.0);
    EXPECT_LE(*m.PauseFollowMs, c.PauseMs + 5.0 + 1.0);
    EXPECT_NEAR(*m.FreeDriftMsPerMin, 0.0, 1.0);
  }
}

// Where the truth is sharp, an offset beyond its bound is an error by what
// lies beyond, and a seek is followed or, with a time code that never comes
// near, missed.
TEST(FollowCheckTest, OffsetsCountByWhatLiesBeyondTheTruthsBound) {
  // At the player's own speed from a seek to a whole second its reports
  // land on whole seconds: the truth is known within a few ms.
  Scenario s = SeekAndPause();
  s.Speed = 1.0;
  s.Pieces[1].Place = 300.0;
  s.Pieces[2].Place = s.Pieces[3].Place = 300.0 + (35.005 - 20.01);
  struct Case {
    double OffsetMs;
    int Followed, Missed;
  };
  for (const Case& c : {Case{3.0, 1, 0}, Case{-25.0, 1, 0}, Case{150.0, 0, 1}}) {
    SCOPED_TRACE(c.OffsetMs);
    const FollowMetrics m =
        Measure(s, TimeCodeText(s, 200.0, c.OffsetMs, 60.0, 30.0, false), 200.0);
    ASSERT_TRUE(m.TruthBoundMs);
    ASSERT_LE(*m.TruthBoundMs, kDecidableBoundMs);
    EXPECT_EQ(m.DecidableOffsets, m.Offsets);
    ASSERT_TRUE(m.ExcessP99Ms && m.ExcessMaxMs);
    const double beyond = std::abs(c.OffsetMs) - *m.TruthBoundMs;
    if (beyond <= 0.0) {
      EXPECT_EQ(*m.ExcessMaxMs, 0.0);
    } else {
      // Each run has a bound of its own, none above the largest.
      EXPECT_GE(*m.ExcessP99Ms, beyond - 4.0);
      EXPECT_LE(*m.ExcessMaxMs, std::abs(c.OffsetMs) + 4.0);
    }
    EXPECT_EQ(m.SeeksFollowed, c.Followed);
    EXPECT_EQ(m.SeeksMissed, c.Missed);
    EXPECT_EQ(m.SeeksUndecided, 0);
    EXPECT_EQ(m.SeekFollowMs.has_value(), c.Followed > 0);
    // Missed: watched from the command to the run's end at the pause.
    EXPECT_EQ(m.SeekMissedWatchMs.has_value(), c.Missed > 0);
    if (m.SeekMissedWatchMs) {
      EXPECT_NEAR(*m.SeekMissedWatchMs, 15'000.0, 60.0);
    }
  }
}

// Updates a second apart leave the truth's bound wide: its offsets decide
// nothing at the tight limits, and say so.
TEST(FollowCheckTest, OffsetsWhereTheTruthIsLooseAreNotDecidable) {
  Scenario s;
  s.UpdateSeconds = 1.0;
  s.Pieces = {{0.0, 10.37, true}};
  s.EndSeconds = 12.0;
  const FollowMetrics m = Measure(s, TimeCodeText(s, 0.0, 5.0, 0.0, 0.0, false), 0.0);
  ASSERT_GT(m.Offsets, 500);
  ASSERT_TRUE(m.TruthBoundMs);
  ASSERT_GT(*m.TruthBoundMs, kDecidableBoundMs);
  EXPECT_EQ(m.DecidableOffsets, 0);
  EXPECT_FALSE(m.ExcessP99Ms);
  const std::string text = FormatMetrics(m);
  EXPECT_NE(text.find("follow_excess_p99_ms: none"), std::string::npos);
  EXPECT_NE(text.find("follow_decidable_samples: 0"), std::string::npos);
}

// A seek paused before the player's next update leaves its run without a
// line: undecided, neither followed nor missed.
TEST(FollowCheckTest, ASeekWhoseRunHasNoLineIsUndecided) {
  Scenario s;
  s.Pieces = {
      {0.0, 10.0, true}, {10.01, 300.0, true}, {10.15, 300.14, false}, {12.0, 300.14, true}};
  s.Commands = {{10.0, "seek&val=300"}, {10.14, "pl_forcepause"}, {11.99, "pl_forceresume"}};
  s.EndSeconds = 16.0;
  const FollowMetrics m = Measure(s, TimeCodeText(s, 0.0, 0.0, 20.0, 10.0, false), 0.0);
  EXPECT_EQ(m.SeeksUndecided, 1);
  EXPECT_EQ(m.SeeksFollowed + m.SeeksMissed, 0);
  EXPECT_FALSE(m.SeekFollowMs);
  EXPECT_NE(FormatMetrics(m).find("seeks_undecided: 1"), std::string::npos);
}

TEST(FollowCheckTest, AFreeRunningTimeCodeShowsTheDrift) {
  Scenario s;
  s.Pieces = {{0.0, 10.0, true}};
  s.EndSeconds = 60.0;
  for (double speed : {1.001, 0.999}) {
    s.Speed = speed;
    const FollowMetrics m = Measure(s, TimeCodeText(s, 0.0, 0.0, 0.0, 0.0, true), 0.0);
    ASSERT_TRUE(m.FreeDriftMsPerMin);
    // The player gains (speed - 1) * 60 s a minute on our clock.
    EXPECT_NEAR(*m.FreeDriftMsPerMin, -(speed - 1.0) * 60'000.0, 1.0);
    EXPECT_FALSE(m.SeekFollowMs);
  }
}

// A recording of the real VLC (its header names the seeks): each seek starts
// a run of play at its target (VLC reads a little ahead after a seek), and
// the length lies where the floored reports allow.
TEST(FollowCheckTest, TheRealPlayersSeeksAreRunsAtTheirTargets) {
  std::ifstream in(std::string(MTC_TEST_DATA) + "/player/polls/seek.polls");
  ASSERT_TRUE(in);
  const PlayerTruth truth(ReadPlayerLog(in));
  const std::vector<double> targets{0.0, 120.0, 30.0, 40.0, 38.0};
  ASSERT_EQ(truth.Runs().size(), targets.size());
  for (std::size_t i = 0; i < targets.size(); ++i) {
    const PlayRun& run = truth.Runs()[i];
    EXPECT_TRUE(run.Jumped);
    EXPECT_GE(run.Updates, 10);
    const double start = run.SecondsAt(run.StartUs);
    EXPECT_GE(start, targets[i] - 0.02) << i;
    EXPECT_LE(start, targets[i] + 0.12) << i;
  }
  // The medium lasts 600.5 s; a seek to whole seconds reports one exactly,
  // so the position maps to seconds through the origin with that length.
  EXPECT_NEAR(truth.Map().Scale, 600.5, 0.001);
  EXPECT_EQ(truth.Map().Offset, 0.0);
}

// A rate asked for in the middle of play bends the player's line there; the
// truth must bend with it, not average the two speeds.
TEST(FollowCheckTest, ANewRateStartsARunFromWhereThePlayerWas) {
  static constexpr double kBendSeconds = 20.0;
  auto truePosition = [](double t) {
    return 10.0 + std::min(t, kBendSeconds) + 1.001001 * std::max(0.0, t - kBendSeconds);
  };
  std::string text;
  char line[200];
  for (double t = 0.0; t < 60.0; t += 0.021) {
    // Reports every 250 ms, as the real player's, read as the request
    // arrives, 20 ms before the answer.
    const double value = truePosition(std::floor((t + 0.0005) / 0.25) * 0.25);
    std::snprintf(line, sizeof line, "%lld %lld playing %lld 600 %.9f %.6f tone.wav\n",
                  static_cast<long long>(Us(t)), static_cast<long long>(Us(t) + 21000),
                  static_cast<long long>(std::floor(value)), value / kLength,
                  t < kBendSeconds ? 1.0 : 1.001001);
    text += line;
  }
  std::istringstream in(text);
  const PlayerTruth truth(ReadPlayerLog(in));
  ASSERT_EQ(truth.Runs().size(), 2u);
  EXPECT_FALSE(truth.Runs()[1].Jumped);
  for (double t : {5.0, 19.0, 25.0, 45.0, 59.0}) {
    const auto position = truth.PositionAt(Us(t));
    ASSERT_TRUE(position) << t;
    // Reports every 250 ms give the line to a few ms; one line for both
    // speeds would be 20 ms off at the ends.
    EXPECT_NEAR(*position, truePosition(t), 0.004) << t;
  }
}

TEST(FollowCheckTest, LogsWithoutPlayOrTimeCodeMeasureNothing) {
  std::istringstream player("# nothing\n1 2 error connection refused\n");
  std::istringstream midi("# nothing\n");
  const FollowMetrics m = MeasureFollow(ReadPlayerLog(player), ReadTimeCodeLog(midi), 0.0);
  EXPECT_EQ(m.Offsets, 0);
  EXPECT_NE(FormatMetrics(m).find("follow_offset_p99_ms: none"), std::string::npos);
}

}  // namespace

#endif
