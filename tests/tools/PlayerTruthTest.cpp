// The player's truth from its polls alone, on synthetic players whose real
// seconds are known: media whose position is time over length, with the
// demuxer's times on a grid through the whole seconds (WAV) or beside them
// (AAC in MP4), and a byte position past a tag (MP3). Whatever the medium,
// the truth's bound must hold at every moment; where the reports allow it,
// the truth is sharp.
#if !defined(_WIN32)

#include "followcheck/PlayerTruth.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "followcheck/BandFit.h"

namespace {

using namespace followcheck;

constexpr std::int64_t kStartUs = 7'000'000'000;

std::int64_t Us(double seconds) {
  return kStartUs + std::llround(seconds * 1e6);
}

struct Medium {
  const char* Name;
  double Length;
  // The demuxer's times lie on this grid, shifted by the phase.
  double GridSeconds;
  double GridPhase;
  // Position = (seconds + TagSeconds) / (Length + TagSeconds): a byte offset
  // with a tag of that many seconds' worth of bytes before the sound.
  double TagSeconds;
  // How close the truth must be where it is sharp.
  double SharpMs;
};

// Plays from `from` for `seconds` at `rate` after a seek (its reply shows the
// target exactly), then seeks to `second` and plays on: updates each time the
// demuxer's time passes a grid point at least 250 ms after the last update,
// polls 21 to 24 ms apart, each read 1 ms after its request was sent (VLC
// then waits 20 ms before it answers).
struct PlayPiece {
  double From;
  double StartAt;
  double EndAt;
};

std::vector<PlayerSample> Polls(const Medium& m, double rate, const std::vector<PlayPiece>& runs,
                                double updateSeconds = 0.25) {
  std::vector<PlayerSample> samples;
  int i = 0;
  for (const PlayPiece& run : runs) {
    double reported = run.From;
    double lastUpdateAt = run.StartAt;
    auto trueSeconds = [&](double t) { return run.From + rate * (t - run.StartAt); };
    for (double t = run.StartAt; t < run.EndAt; t += 0.021 + 0.001 * (++i * 7 % 4)) {
      const double read = t + 0.001;
      // The update comes when the demuxer's time reaches the first grid
      // point 250 ms or more after the last update.
      const double due = trueSeconds(lastUpdateAt + updateSeconds);
      const double point =
          std::ceil((due - m.GridPhase) / m.GridSeconds - 1e-9) * m.GridSeconds + m.GridPhase;
      const double pointAt = run.StartAt + (point - run.From) / rate;
      if (pointAt <= read) {
        reported = point;
        lastUpdateAt = pointAt;
      }
      PlayerSample s;
      s.SentUs = Us(t);
      s.ReceivedUs = Us(t + 0.021);
      s.State = TPlayerState::Playing;
      s.TimeSeconds = static_cast<std::int64_t>(std::floor(reported + 1e-9));
      s.LengthSeconds = static_cast<std::int64_t>(m.Length);
      s.Position = (reported + m.TagSeconds) / (m.Length + m.TagSeconds);
      s.Rate = rate;
      s.Title = m.Name;
      samples.push_back(s);
    }
  }
  return samples;
}

double TrueAt(const std::vector<PlayPiece>& runs, double rate, double t) {
  for (const PlayPiece& run : runs) {
    if (t >= run.StartAt && t < run.EndAt) {
      return run.From + rate * (t - run.StartAt);
    }
  }
  return -1.0;
}

TEST(PlayerTruthTest, TheBoundHoldsOnEveryMediumAndIsSharpWhereTheReportsAllow) {
  const std::vector<Medium> media{
      {"wav: a 50 ms grid through the whole seconds", 300.5, 0.05, 0.0, 0.0, 5.0},
      {"m4a: a 250 ms grid 150 ms past them", 300.3, 0.25, 0.15, 0.0, 5.0},
      {"mp3: frames of 26.12 ms, a tag of 30 s", 600.45, 1152.0 / 44100.0, 0.0, 30.0, 25.0},
  };
  const std::vector<PlayPiece> runs{{0.0, 0.0, 20.0}, {150.0, 20.0, 45.0}, {30.0, 45.0, 70.0}};
  for (const Medium& m : media) {
    for (double rate : {1.0, 1.001001, 1.501502}) {
      SCOPED_TRACE(std::string(m.Name) + " at rate " + std::to_string(rate));
      const PlayerTruth truth(Polls(m, rate, runs));
      ASSERT_EQ(truth.Runs().size(), runs.size());
      int checked = 0;
      double worstMs = 0.0;
      for (double t = 0.5; t < 70.0; t += 0.0371) {
        const auto seconds = truth.PositionAt(Us(t));
        if (!seconds) {
          continue;
        }
        const double error = std::abs(*seconds - TrueAt(runs, rate, t));
        EXPECT_LE(error, *truth.BoundAt(Us(t)) + 0.0005) << t;
        worstMs = std::max(worstMs, error * 1000.0);
        ++checked;
      }
      EXPECT_GT(checked, 1500);
      EXPECT_LE(worstMs, m.SharpMs);
    }
  }
}

// Picked up mid-file with no seek, AAC's reports never land near a whole
// second: the lowest length they allow is 150 ms short at 200 s, and the
// position's speed tells the length instead.
TEST(PlayerTruthTest, WhereNoReportLandsAtAWholeSecondTheSpeedTellsTheLength) {
  const Medium m4a{"m4a", 300.3, 0.25, 0.15, 0.0, 0.0};
  const std::vector<PlayPiece> pickup{{200.15, 0.0, 20.0}};
  const PlayerTruth truth(Polls(m4a, 1.0, pickup));
  ASSERT_EQ(truth.Runs().size(), 1u);
  EXPECT_NEAR(truth.Map().Scale, 300.3, 0.05);
  for (double t = 1.0; t < 20.0; t += 0.5) {
    const auto seconds = truth.PositionAt(Us(t));
    ASSERT_TRUE(seconds) << t;
    const double real = TrueAt(pickup, 1.0, t);
    EXPECT_LE(std::abs(*seconds - real), *truth.BoundAt(Us(t)) + 0.0005) << t;
    EXPECT_LE(std::abs(*seconds - real), 0.02) << t;
  }
}

// On two cores VLC updates some 310 ms apart, and picked up mid-file no
// report of the first run lands at a whole second: only the seek's reply
// pins the length, whose highest bound stays loose. The map through the
// origin is then off by its scale's spread times the position, so the run
// near the start is known far sharper than the band at 150 s, and takes the
// whole medium's exact map, not its own, 0.8 s short one.
TEST(PlayerTruthTest, AMapThroughTheOriginIsBoundedAtEachRunsOwnPositions) {
  const Medium wav{"wav", 300.5, 0.05, 0.0, 0.0, 0.0};
  const std::vector<PlayPiece> segment{{18.1, 0.0, 3.0}, {150.0, 3.0, 6.5}, {30.0, 6.5, 9.0}};
  const PlayerTruth truth(Polls(wav, 1.0, segment, 0.31));
  ASSERT_EQ(truth.Runs().size(), segment.size());
  ASSERT_GT(truth.Map().BandSeconds, 0.1);
  EXPECT_NEAR(truth.Map().Scale, 300.5, 0.001);
  const PlayRun& nearStart = truth.Runs()[0];
  EXPECT_LT(nearStart.BoundSeconds, 0.25 * truth.Map().BandSeconds);
  EXPECT_LT(nearStart.BoundSeconds, truth.Runs()[1].BoundSeconds);
  for (double t = 0.31; t < 9.0; t += 0.05) {
    const auto seconds = truth.PositionAt(Us(t));
    if (!seconds) {
      continue;
    }
    const double error = std::abs(*seconds - TrueAt(segment, 1.0, t));
    EXPECT_LE(error, *truth.BoundAt(Us(t)) + 0.0005) << t;
    EXPECT_LE(error, 0.010) << t;
  }
}

TEST(PlayerTruthTest, ABytePositionPastATagIsNoTimeOverLength) {
  const Medium mp3{"mp3", 600.45, 1152.0 / 44100.0, 0.0, 30.0, 0.0};
  const PlayerTruth truth(Polls(mp3, 1.0, {{0.0, 0.0, 30.0}, {300.0, 30.0, 60.0}}));
  // The map crosses zero seconds at the tag's end, not at position 0.
  const double tagEnd = 30.0 / (600.45 + 30.0);
  EXPECT_NEAR(truth.Map().Offset + truth.Map().Scale * tagEnd, 0.0, 0.05);
  EXPECT_NEAR(truth.Map().Scale, 630.45, 1.0);
}

// The next medium of a playlist maps its position through a map of its own:
// one map for both would put one of them far off.
TEST(PlayerTruthTest, EachMediumOfALogHasItsOwnMap) {
  const Medium wav{"wav", 300.5, 0.05, 0.0, 0.0, 0.0};
  const Medium mp3{"mp3", 600.45, 1152.0 / 44100.0, 0.0, 30.0, 0.0};
  const std::vector<PlayPiece> first{{0.0, 0.0, 20.0}, {150.0, 20.0, 40.0}};
  const std::vector<PlayPiece> second{{0.0, 40.0, 60.0}, {300.0, 60.0, 80.0}};
  std::vector<PlayerSample> samples = Polls(wav, 1.0, first);
  for (const PlayerSample& s : Polls(mp3, 1.0, second)) {
    samples.push_back(s);
  }
  const PlayerTruth truth(samples);
  ASSERT_EQ(truth.Runs().size(), 4u);
  for (double t = 1.0; t < 80.0; t += 0.5) {
    const auto seconds = truth.PositionAt(Us(t));
    ASSERT_TRUE(seconds) << t;
    const double real = TrueAt(t < 40.0 ? first : second, 1.0, t);
    EXPECT_LE(std::abs(*seconds - real), *truth.BoundAt(Us(t)) + 0.0005) << t;
    EXPECT_LE(std::abs(*seconds - real), 0.03) << t;
  }
}

TEST(PlayerTruthTest, RunsSplitAtSeeksRatesAndPausesButNotAtARatesLastDigit) {
  std::vector<PlayerSample> samples;
  auto add = [&](double t, TPlayerState state, double seconds, double rate) {
    PlayerSample s;
    s.SentUs = Us(t);
    s.ReceivedUs = Us(t + 0.021);
    s.State = state;
    s.TimeSeconds = static_cast<std::int64_t>(std::floor(seconds));
    s.LengthSeconds = 600;
    s.Position = seconds / 600.5;
    s.Rate = rate;
    samples.push_back(s);
  };
  double seconds = 10.0;
  double t = 0.0;
  auto play = [&](double until, double rate) {
    for (; t < until; t += 0.25) {
      add(t, TPlayerState::Playing, seconds, rate);
      seconds += 0.25 * rate;
    }
  };
  play(5.0, 1.0);
  // VLC shows a new rate as 1.001000 first and as 1.001001 after.
  add(t, TPlayerState::Playing, seconds, 1.001);
  play(10.0, 1.001001);
  seconds = 300.0;  // a seek forward
  play(15.0, 1.001001);
  add(t, TPlayerState::Paused, seconds, 1.001001);
  t += 1.0;
  play(20.0, 1.001001);
  seconds = 100.0;  // a seek back
  play(25.0, 1.001001);
  const PlayerTruth truth(samples);
  ASSERT_EQ(truth.Runs().size(), 5u);
  const std::vector<bool> jumped{true, false, true, false, true};
  for (std::size_t i = 0; i < jumped.size(); ++i) {
    EXPECT_EQ(truth.Runs()[i].Jumped, jumped[i]) << i;
  }
  ASSERT_EQ(truth.Pauses().size(), 1u);
  EXPECT_TRUE(truth.Pauses()[0].ResumedUs);
}

// The real VLC on every medium of the library: each seek of a recording
// starts a run of play at its target, as far as the run's bound says, and
// the length of a medium whose position is time over length comes out as
// the file's.
TEST(PlayerTruthTest, TheRecordedSeeksOfEveryMediumStartRunsAtTheirTargets) {
  struct Recording {
    const char* Name;
    double Length;  // 0: the position is no time over length
  };
  for (const Recording& r : {Recording{"media-wav", 300.5}, Recording{"media-flac", 600.25},
                             Recording{"media-mp3-cbr", 0.0}, Recording{"media-mp3-vbr", 0.0},
                             Recording{"media-m4a", 300.3}, Recording{"media-mp4", 600.4},
                             Recording{"media-mkv", 10800.48}, Recording{"media-mov", 20.4},
                             Recording{"media-avi", 300.0}}) {
    SCOPED_TRACE(r.Name);
    std::ifstream in(std::string(MTC_TEST_DATA) + "/player/polls/" + r.Name + ".polls");
    ASSERT_TRUE(in);
    const PlayerLog log = ReadPlayerLog(in);
    const PlayerTruth truth(log);
    if (r.Length > 0.0) {
      EXPECT_NEAR(truth.Map().Scale, r.Length, 0.01);
      EXPECT_EQ(truth.Map().Offset, 0.0);
    }
    int seeks = 0;
    for (const PlayerCommand& command : log.Commands) {
      if (command.Command.rfind("seek&val=", 0) != 0) {
        continue;
      }
      const double target = std::stod(command.Command.substr(9));
      const PlayRun* run = nullptr;
      for (const PlayRun& candidate : truth.Runs()) {
        if (candidate.Jumped && candidate.StartUs >= command.SentUs - 50'000 && run == nullptr) {
          run = &candidate;
        }
      }
      ASSERT_NE(run, nullptr) << target;
      EXPECT_GE(run->Updates, 5) << target;
      // VLC has read a little ahead by the time the reply goes out; FLAC's
      // decoder lands up to a quarter second past the target.
      const double start = run->SecondsAt(run->StartUs);
      EXPECT_GE(start, target - 0.02 - run->BoundSeconds) << target;
      EXPECT_LE(start, target + 0.3 + run->BoundSeconds) << target;
      EXPECT_LT(run->BoundSeconds, 0.15) << target;
      ++seeks;
    }
    EXPECT_EQ(seeks, 2);
  }
}

TEST(BandFitTest, TheWidestBandsSlopeAndItsIntercepts) {
  // y = 2 + 0.5 x, each value known to +-0.1 at an exact x.
  std::vector<BandObservation> points;
  for (double x : {0.0, 4.0, 10.0}) {
    points.push_back({x, x, 2.0 + 0.5 * x - 0.1, 2.0 + 0.5 * x + 0.1});
  }
  const BandLine line = FitBand(points, 0.0, 2.0, 1.0);
  EXPECT_NEAR(line.Slope, 0.5, 1e-6);
  EXPECT_NEAR(line.Low, 1.9, 1e-6);
  EXPECT_NEAR(line.High, 2.1, 1e-6);
  // Contradicting values: a band of negative width says by how much.
  points.push_back({5.0, 5.0, 5.0, 5.0});
  EXPECT_LT(FitBand(points, 0.0, 2.0, 1.0).Width(), 0.0);
  // Exact values at uncertain moments: the band is the moments' spread.
  const BandLine timed = FitBand({{0.0, 0.01, 1.0, 1.0}, {1.0, 1.01, 2.0, 2.0}}, 0.9, 1.1, 1.0);
  EXPECT_NEAR(timed.Slope, 1.0, 1e-6);
  EXPECT_NEAR(timed.Width(), 0.01, 1e-6);
}

}  // namespace

#endif
