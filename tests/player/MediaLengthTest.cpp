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
  EXPECT_EQ(length.Seconds(), 600.0);
  EXPECT_EQ(length.Spread(), 1.0);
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

TEST(MediaLength, AProvisionalReportThatContradictsTheConfirmedIsInDoubtUntilTheNext) {
  TMediaLength length;
  length.Reset(600);
  ReportAt(length, 12.0004);
  length.Confirm();
  // Read from two updates, or a position that is no time over the length.
  length.Report(12.0004 / kTrue, 10);
  EXPECT_TRUE(length.Contradicted());
  EXPECT_TRUE(length.Agrees());
  // The next replaces it: it was read from two updates.
  ReportAt(length, 12.3);
  EXPECT_FALSE(length.Contradicted());
  length.Report(12.3 / kTrue, 10);
  length.Confirm();
  EXPECT_FALSE(length.Contradicted());
  EXPECT_FALSE(length.Agrees());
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

struct TFromSpeed {
  double RateLowest;
  double RateHighest;
  double Speed;
  double SpeedError;
  double Seconds;
};

TEST(MediaLength, TheLowerEndUnlessTheSpeedSaysClearlyMore) {
  const TFromSpeed kCases[] = {
      // The speed allows the lower end: it stays, being the sharp one.
      {0.0, 1e9, 600.2, 0.1, 600.0},
      // Clearly more: the speed's length.
      {0.0, 1e9, 600.45, 0.03, 600.45},
      // ...but never beyond what the reports allow.
      {0.0, 1e9, 601.7, 0.03, 601.0},
      // The rate's range narrows the reports' first.
      {600.3, 601.2, 600.35, 0.03, 600.3},
      {600.3, 601.2, 600.8, 0.03, 600.8},
      // A rate's range that allows nothing the reports allow: their end
      // nearest to it.
      {598.0, 599.0, 600.5, 0.03, 600.0},
  };
  for (const TFromSpeed& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.Speed << " +- " << c.SpeedError);
    TMediaLength length;
    length.Reset(600);
    if (c.RateLowest > 0.0) {
      length.AddFromRate(c.RateLowest, c.RateHighest);
    }
    length.SetFromSpeed(c.Speed, c.SpeedError);
    EXPECT_DOUBLE_EQ(length.Seconds(), c.Seconds);
  }
}

TEST(MediaLength, AReportJustPastAWholeSecondPinsIt) {
  TMediaLength length;
  length.Reset(600);
  length.SetFromSpeed(600.6, 0.2);
  ReportAt(length, 30.0003);
  length.Confirm();
  // Short of the truth by the report's 0.3 ms past the second, times the
  // length over 30 s.
  EXPECT_LE(length.Seconds(), kTrue);
  EXPECT_NEAR(length.Seconds(), kTrue, 0.007);
}

TEST(MediaLength, TheSharpestSpeedCounts) {
  TMediaLength length;
  length.Reset(600);
  length.SetFromSpeed(600.5, 0.01);
  // A new rate's first seconds: far less sure, and off.
  length.SetFromSpeed(600.9, 0.1);
  EXPECT_DOUBLE_EQ(length.Seconds(), 600.5);
  length.SetFromSpeed(600.52, 0.005);
  EXPECT_DOUBLE_EQ(length.Seconds(), 600.52);
}

TEST(MediaLength, RatesNarrowEachOtherAndTheNewestWinsADisagreement) {
  TMediaLength length;
  length.Reset(600);
  length.AddFromRate(600.2, 600.9);
  length.AddFromRate(600.6, 601.0);
  EXPECT_DOUBLE_EQ(length.Seconds(), 600.6);
  length.AddFromRate(600.0, 600.1);
  EXPECT_DOUBLE_EQ(length.Seconds(), 600.0);
}

}  // namespace
