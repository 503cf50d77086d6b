// The line through the brackets of the player's updates.
#include "player/PlayerLineFit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>

namespace {

// A player at `offset` seconds at our clock's zero, moving `slope` seconds a
// second, updating every 250 ms, seen by polls 20 to 40 ms apart.
class TPolledLine {
 public:
  TPolledLine(double offset, double slope, std::uint64_t seed)
      : FOffset(offset), FSlope(slope), FRandom(seed) {}

  double At(std::int64_t us) const { return FOffset + FSlope * static_cast<double>(us) * 1e-6; }

  // The bracket of the update at `us`: from the last poll before it to the
  // first after, the update anywhere in between.
  TUpdateBracket UpdateAt(std::int64_t us) {
    const std::int64_t period = std::uniform_int_distribution<std::int64_t>(20000, 40000)(FRandom);
    const std::int64_t before =
        us - std::uniform_int_distribution<std::int64_t>(0, period)(FRandom);
    return {{before, before + period}, {At(us), At(us)}};
  }

  void Feed(TPlayerLineFit& fit, std::int64_t fromUs, int updates) {
    for (int i = 0; i < updates; ++i) {
      fit.Add(UpdateAt(fromUs + i * 250000));
    }
  }

 private:
  double FOffset;
  double FSlope;
  std::mt19937_64 FRandom;
};

constexpr TSlopeRange kSearch{0.9, 1.1};

TEST(PlayerLineFit, FindsTheLineAndBoundsItFromTheBrackets) {
  TPolledLine line(12.0, 1.001, 1);
  TPlayerLineFit fit;
  fit.StartSegment();
  line.Feed(fit, 0, 40);
  fit.Refit(kSearch);
  fit.Choose(fit.DataSlope());
  ASSERT_TRUE(fit.DataSlopeConstrained());
  EXPECT_LE(fit.DataSlope().Low, 1.001);
  EXPECT_GE(fit.DataSlope().High, 1.001);
  const std::int64_t nowUs = 10000000;
  EXPECT_NEAR(fit.ValueAt(nowUs), line.At(nowUs), 0.003);
  const TPlayerLineFit::TBand band = fit.BandOf(1.001);
  EXPECT_LE(band.LowestAt(nowUs), line.At(nowUs));
  EXPECT_GE(band.HighestAt(nowUs), line.At(nowUs));
  EXPECT_EQ(fit.SegmentSize(), 40);
}

TEST(PlayerLineFit, SegmentsShareTheSlopeOfTheLongest) {
  TPolledLine first(0.0, 1.0, 2);
  TPolledLine second(300.0, 1.0, 3);
  TPlayerLineFit fit;
  fit.StartSegment();
  first.Feed(fit, 0, 120);
  fit.StartSegment();
  second.Feed(fit, 40000000, 3);
  fit.Refit(kSearch);
  fit.Choose(fit.DataSlope());
  EXPECT_EQ(fit.SegmentSize(), 3);
  // Three brackets alone hardly say the slope; with the first run's they
  // carry the second line ten seconds on.
  EXPECT_LT(fit.DataSlope().Width(), 0.002);
  const std::int64_t laterUs = 51000000;
  EXPECT_NEAR(fit.ValueAt(laterUs), second.At(laterUs), 0.02);
}

TEST(PlayerLineFit, TheLeastSquaresSlopeOfAllSegmentsOrOfTheNewestAlone) {
  // Positions of a variable bit rate: 2 % faster in the part a seek went to.
  TPolledLine first(0.1, 1.0 / 601.3, 7);
  TPolledLine second(0.5, 1.0 / 590.0, 8);
  TPlayerLineFit fit;
  fit.StartSegment();
  first.Feed(fit, 0, 60);
  fit.StartSegment();
  second.Feed(fit, 20000000, 20);
  const auto all = fit.LeastSquaresSlope();
  const auto newest = fit.LeastSquaresSlope(TPlayerLineFit::TSegments::Newest);
  ASSERT_TRUE(all && newest);
  EXPECT_NEAR(1.0 / newest->Slope, 590.0, 3 * 590.0 * newest->Error / newest->Slope);
  EXPECT_GT(1.0 / all->Slope, 595.0);
}

TEST(PlayerLineFit, DropsABracketNoLineMeets) {
  TPolledLine line(5.0, 1.0, 4);
  TPlayerLineFit fit;
  fit.StartSegment();
  line.Feed(fit, 0, 20);
  TUpdateBracket late = line.UpdateAt(5100000);
  late.Value.Low = late.Value.High = late.Value.Low + 0.05;
  fit.Add(late);
  line.Feed(fit, 5250000, 20);
  fit.Refit(kSearch);
  fit.Choose(fit.DataSlope());
  EXPECT_EQ(fit.SegmentSize(), 40);
  EXPECT_NEAR(fit.ValueAt(12000000), line.At(12000000), 0.003);
}

TEST(PlayerLineFit, TakesThePriorWhereTheDataSaysNothing) {
  TPolledLine line(5.0, 1.0, 5);
  TPlayerLineFit fit;
  fit.StartSegment();
  line.Feed(fit, 0, 1);
  fit.Refit(kSearch);
  fit.Choose({0.999, 1.001});
  EXPECT_FALSE(fit.DataSlopeConstrained());
  EXPECT_DOUBLE_EQ(fit.Slope(), 1.0);
}

TEST(PlayerLineFit, ForgetsTheOldestBracketsWhenFull) {
  TPolledLine line(0.0, 1.0, 6);
  TPlayerLineFit fit;
  fit.StartSegment();
  line.Feed(fit, 0, static_cast<int>(TPlayerLineFit::Capacity) + 10);
  fit.Refit(kSearch);
  fit.Choose(fit.DataSlope());
  EXPECT_EQ(fit.SegmentSize(), static_cast<int>(TPlayerLineFit::Capacity));
  const std::int64_t lastUs = 250000 * static_cast<std::int64_t>(TPlayerLineFit::Capacity + 9);
  EXPECT_NEAR(fit.ValueAt(lastUs), line.At(lastUs), 0.003);
}

// A segment's first bracket may say where in it the player likeliest was (a
// seek: the player's reply, a little behind where it plays on): the estimate
// starts there while the band spans the whole bracket; the next update's
// bracket takes over.
TEST(PlayerLineFit, StartsAtTheLikeliestValueOfALoneBracketUntilTheNextUpdate) {
  TPlayerLineFit fit;
  fit.StartSegment();
  fit.Add({{1000000, 1020000}, {29.95, 30.30}, 30.03});
  fit.Refit(kSearch);
  fit.Choose({0.9999, 1.0001});
  const std::int64_t middleUs = 1010000;
  EXPECT_NEAR(fit.ValueAt(middleUs), 30.03, 1e-6);
  const TPlayerLineFit::TBand band = fit.BandOf(fit.Slope());
  EXPECT_NEAR(band.LowestAt(middleUs), 29.95 - 0.010 - 0.001, 1e-3);
  EXPECT_NEAR(band.HighestAt(middleUs), 30.30 + 0.010 + 0.001, 1e-3);

  // A likeliest value outside what the bracket allows is no truth: the
  // estimate stays within the band.
  TPlayerLineFit outside;
  outside.StartSegment();
  outside.Add({{1000000, 1020000}, {29.95, 30.30}, 31.0});
  outside.Refit(kSearch);
  outside.Choose({0.9999, 1.0001});
  EXPECT_LE(outside.ValueAt(middleUs), outside.BandOf(outside.Slope()).HighestAt(middleUs));

  // The first update, 250 ms on, where the player really went.
  fit.Add({{1240000, 1262000}, {30.20, 30.20}});
  fit.Refit(kSearch);
  fit.Choose({0.9999, 1.0001});
  EXPECT_NEAR(fit.ValueAt(1251000), 30.20, 0.012);
}

}  // namespace
