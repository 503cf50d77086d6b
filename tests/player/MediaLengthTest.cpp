// The length of the media from floored reports and from the fraction's speed.
#include "player/MediaLength.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr double kTrue = 600.9;

// A report of the player at `seconds` into a medium of the true length.
void ReportAt(TMediaLength& length, double seconds) {
  length.Report(seconds / kTrue, static_cast<std::int32_t>(std::floor(seconds)));
}

TEST(MediaLength, IsTheFlooredLengthAndUpToOneSecondMore) {
  TMediaLength length;
  length.Reset(600);
  EXPECT_EQ(length.Lowest(), 600.0);
  EXPECT_EQ(length.Highest(), 601.0);
  EXPECT_EQ(length.Seconds(), 600.5);
  EXPECT_EQ(length.Spread(), 0.5);
}

TEST(MediaLength, ConfirmedReportsNarrowItAroundTheTruth) {
  TMediaLength length;
  length.Reset(600);
  // Just past a whole second the floor pins the length from below, just
  // before one from above.
  for (const double seconds : {5.0002, 7.95, 12.0004, 30.98}) {
    ReportAt(length, seconds);
    length.Confirm();
  }
  EXPECT_LE(length.Lowest(), kTrue);
  EXPECT_GE(length.Highest(), kTrue);
  EXPECT_LT(length.Highest() - length.Lowest(), 0.5);
  EXPECT_NEAR(length.Seconds(), kTrue, length.Spread());
}

TEST(MediaLength, AProvisionalReportCountsUntilTheNextReplacesIt) {
  TMediaLength length;
  length.Reset(600);
  // The time of the update before paired with the fraction of this one.
  length.Report(13.0003 / kTrue, 12);
  EXPECT_LT(length.Highest(), kTrue);
  ReportAt(length, 13.2);
  EXPECT_GE(length.Highest(), kTrue);
  EXPECT_LE(length.Lowest(), kTrue);
}

TEST(MediaLength, ReportsThatContradictEachOtherCountNoMore) {
  TMediaLength length;
  length.Reset(600);
  ReportAt(length, 12.0004);
  length.Confirm();
  length.Report(12.0004 / kTrue, 10);
  length.Confirm();
  EXPECT_EQ(length.Lowest(), 600.0);
  EXPECT_EQ(length.Highest(), 601.0);
  ReportAt(length, 5.0002);
  length.Confirm();
  EXPECT_EQ(length.Lowest(), 600.0);
}

struct TFromRate {
  double Lowest;
  double Highest;
  double Likeliest;
  double Seconds;
  double Spread;
};

TEST(MediaLength, TheRateNarrowsWhatTheReportsAllow) {
  const TFromRate kCases[] = {
      // Inside: the likeliest from the rate.
      {600.7, 601.2, 600.95, 600.95, 0.25},
      // The likeliest beyond the reports: their nearest end.
      {600.7, 601.5, 601.2, 601.0, 0.3},
      // Nothing in common: the reports are the truth.
      {598.0, 599.0, 598.5, 600.0, 1.0},
      {602.0, 603.0, 602.5, 601.0, 1.0},
  };
  for (const TFromRate& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.Lowest << ".." << c.Highest);
    TMediaLength length;
    length.Reset(600);
    length.AddFromRate(c.Lowest, c.Highest, c.Likeliest);
    EXPECT_DOUBLE_EQ(length.Seconds(), c.Seconds);
    EXPECT_NEAR(length.Spread(), c.Spread, 1e-9);
  }
}

TEST(MediaLength, RatesNarrowEachOtherAndTheNewestWinsADisagreement) {
  TMediaLength length;
  length.Reset(600);
  length.AddFromRate(600.2, 600.9, 600.5);
  length.AddFromRate(600.6, 601.0, 600.8);
  EXPECT_DOUBLE_EQ(length.Seconds(), 600.8);
  EXPECT_NEAR(length.Spread(), 0.2, 1e-9);
  length.AddFromRate(600.0, 600.1, 600.05);
  EXPECT_DOUBLE_EQ(length.Seconds(), 600.05);
}

}  // namespace
