// The map from the player's position to seconds, fed with the reports a
// player makes: pairs of a position and the whole seconds it falls in.
#include "player/MediaMap.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

namespace {

// A player whose time is `seconds` reports the position `offset + seconds` /
// `scale` (an MP3's byte offset past its tag; 0 and the length for a plain
// medium), and its time floored, twice (confirmed).
struct TMedium {
  double Offset = 0.0;
  double Scale = 600.5;

  double PositionOf(double seconds) const { return (seconds + Offset) / Scale; }
  double SecondsAt(double position) const { return position * Scale - Offset; }
  void ReportAt(TMediaMap& map, double seconds) const {
    map.Report(PositionOf(seconds), static_cast<std::int64_t>(std::floor(seconds)));
    map.Confirm();
  }
};

// Updates every 0.26 s from `from` on: their phase against the whole seconds
// wanders, as an MP3's frames do.
void PlayFrom(const TMedium& medium, TMediaMap& map, double from, double seconds) {
  for (double at = from; at < from + seconds; at += 0.26) {
    medium.ReportAt(map, at);
  }
}

// A medium of 600 s and a bit whose position runs at `medium`'s scale, as
// its speed shows, played for a while from its start.
TMediaMap PlayedFromTheStart(const TMedium& medium, double seconds) {
  TMediaMap map;
  map.Reset(600);
  map.SetFromSpeed(medium.Scale, 0.01);
  map.StartRun();
  PlayFrom(medium, map, 0.05, seconds);
  return map;
}

void ExpectRangeHoldsTheTruth(const TMediaMap& map, const TMedium& medium, double seconds) {
  const double position = medium.PositionOf(seconds);
  const TInterval range = map.RangeAt(position);
  EXPECT_LE(range.Low, seconds) << "at " << seconds << " s";
  EXPECT_GE(range.High, seconds) << "at " << seconds << " s";
  EXPECT_GE(map.SecondsAt(position), range.Low);
  EXPECT_LE(map.SecondsAt(position), range.High);
}

TEST(MediaMap, APlainMediumIsTheTimeOverTheLength) {
  const TMedium wav;
  TMediaMap map;
  map.Reset(600);
  map.StartRun();
  PlayFrom(wav, map, 0.05, 20.0);
  EXPECT_TRUE(map.Proportional());
  for (const double seconds : {3.3, 10.0, 19.9}) {
    ExpectRangeHoldsTheTruth(map, wav, seconds);
  }
  EXPECT_NEAR(map.SecondsAt(wav.PositionOf(10.0)), 10.0, 0.02);
}

TEST(MediaMap, AnOffsetOfItsOwnIsFoundFromTheWholeSecondsInEachRun) {
  const TMedium mp3{0.3, 601.3};
  TMediaMap map = PlayedFromTheStart(mp3, 20.0);
  // The reports refute the time over the length at once.
  EXPECT_FALSE(map.Proportional());
  ExpectRangeHoldsTheTruth(map, mp3, 20.1);
  // ...and pin the place to far less than the offset.
  const TInterval range = map.RangeAt(mp3.PositionOf(20.1));
  EXPECT_LT(range.High - range.Low, 0.1);
  EXPECT_NEAR(map.SecondsAt(mp3.PositionOf(20.1)), 20.1, 0.05);
  // A seek moves the offset a little: the new run finds its own, the place
  // of the seek itself (its first pair) left out.
  const TMedium sought{0.32, 601.3};
  map.StartRun();
  sought.ReportAt(map, 300.0);
  PlayFrom(sought, map, 300.1, 20.0);
  ExpectRangeHoldsTheTruth(map, sought, 320.2);
}

TEST(MediaMap, ANewRunWithNothingOfItsOwnYetSaysItsWholeSecond) {
  const TMedium mp3{0.3, 601.3};
  TMediaMap map = PlayedFromTheStart(mp3, 10.0);
  map.StartRun();
  map.Report(mp3.PositionOf(120.0), 120);
  const TInterval range = map.RangeAt(mp3.PositionOf(120.0));
  EXPECT_LE(range.Low, 120.0);
  EXPECT_GE(range.High, 121.0 - 1e-9);
}

TEST(MediaMap, WhereNoLineMeetsARunsReportsTheOldestGo) {
  // A variable bit rate: the position's offset against the time changes
  // in the middle of a run by a third of a second.
  TMediaMap map = PlayedFromTheStart(TMedium{0.3, 601.3}, 15.0);
  const TMedium later{0.65, 601.3};
  PlayFrom(later, map, 15.05, 15.0);
  ExpectRangeHoldsTheTruth(map, later, 30.1);
}

TEST(MediaMap, AReportThatMayRefuteTheTimeOverTheLengthWidensTheRangeNotThePlace) {
  // An MP3 at its start: the byte offset runs 90 ms ahead of the time, which
  // the first reports do not show yet.
  const TMedium mp3{0.09, 480.5};
  TMediaMap map;
  map.Reset(480);
  map.StartRun();
  PlayFrom(mp3, map, 0.05, 0.6);
  ASSERT_TRUE(map.Proportional());
  const double position = mp3.PositionOf(0.93);
  const double placeBefore = map.SecondsAt(position);
  // Position times the length is past 1 s, its time still 0: either the two
  // were read from two updates, or the position is no time over the length.
  map.Report(position, 0);
  EXPECT_TRUE(map.ProportionInDoubt());
  ExpectRangeHoldsTheTruth(map, mp3, 0.93);
  EXPECT_DOUBLE_EQ(map.SecondsAt(position), placeBefore);
  map.Confirm();
  EXPECT_FALSE(map.Proportional());
  EXPECT_FALSE(map.ProportionInDoubt());
  ExpectRangeHoldsTheTruth(map, mp3, 0.93);
}

TEST(MediaMap, ARunWhosePositionRunsAtASpeedOfItsOwnTakesItsScale) {
  // A variable bit rate: the speed read at the start says 601.3 s per unit
  // of position; where the seek went, the position runs 2 % faster.
  TMediaMap map = PlayedFromTheStart(TMedium{0.3, 601.3}, 15.0);
  const TMedium sought{-4.0, 590.0};
  map.StartRun();
  sought.ReportAt(map, 300.0);
  map.SetRunSpeed(590.0, 0.05);
  PlayFrom(sought, map, 300.1, 20.0);
  ExpectRangeHoldsTheTruth(map, sought, 320.2);
}

TEST(MediaMap, WhereASeekShowsWhereItWentTheLikeliestPlacePassesThere) {
  TMediaMap map = PlayedFromTheStart(TMedium{0.3, 601.3}, 15.0);
  // A variable bit rate: where the seek went, the position runs 0.7 s ahead
  // of the time over the scale, which the length alone puts 0.3 s on.
  const TMedium sought{0.7, 601.3};
  for (const bool anchored : {false, true}) {
    SCOPED_TRACE(anchored ? "anchored" : "not anchored");
    TMediaMap run = map;
    if (anchored) {
      run.StartRunAt(sought.PositionOf(300.0), 300);
    } else {
      run.StartRun();
    }
    sought.ReportAt(run, 300.0);
    ExpectRangeHoldsTheTruth(run, sought, 300.1);
    const double error = std::abs(run.SecondsAt(sought.PositionOf(300.1)) - 300.1);
    if (anchored) {
      EXPECT_LT(error, 0.01);
    } else {
      EXPECT_GT(error, 0.1);
    }
  }
}

}  // namespace
