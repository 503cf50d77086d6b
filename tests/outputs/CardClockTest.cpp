#include "outputs/CardClock.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// A card 200 ppm slow that reports its position in steps of 480 samples,
// read every 3 ms: the line says within 200 us when a sample 60 ms ahead of
// the last report is heard (the twentieth of the reports that came soonest
// after their count, late by up to a read), and follows the card's speed.
TEST(CardClock, ASteppedReportOfASlowCardGivesItsTimeAhead) {
  TCardClock card(48000);
  EXPECT_FALSE(card.PerfUsOf(0).has_value());
  const double startUs = 5e9;
  const double usPerSample = 1e6 / 48000 * (1 + 200e-6);
  double perfUs = startUs;
  for (int read = 0; read < 2000; ++read) {
    perfUs += 3000;
    const auto played = static_cast<std::int64_t>((perfUs - startUs) / usPerSample);
    card.Observe(played / 480 * 480, static_cast<std::int64_t>(perfUs));
  }
  const auto ahead = static_cast<std::int64_t>((perfUs + 60'000 - startUs) / usPerSample);
  const std::optional<double> heard = card.PerfUsOf(ahead);
  ASSERT_TRUE(heard.has_value());
  EXPECT_NEAR(*heard, startUs + static_cast<double>(ahead) * usPerSample, 200);
  const double slope = *card.PerfUsOf(ahead + 48000) - *heard;
  EXPECT_NEAR(slope, 48000 * usPerSample, 30.0);
}

// The card plays a second, stands still for 1.7 s (as Wine's output over
// PulseAudio does right after it began), then plays on: from half a second
// after, the line is the card's as it plays now, not as it played before.
TEST(CardClock, ACardThatStoodStillStartsItsLineAgain) {
  TCardClock card(48000);
  const double usPerSample = 1e6 / 48000;
  const double startUs = 5e9;
  const double stallUs = 1'700'000;
  double perfUs = startUs;
  std::int64_t played = 0;
  for (int read = 0; read < 1100; ++read) {
    perfUs += 3000;
    const double playingUs = perfUs - startUs - (perfUs - startUs > 1e6 ? stallUs : 0);
    if (playingUs < 1e6 && perfUs - startUs > 1e6) {
      continue;  // standing still: it reports the same count
    }
    played = static_cast<std::int64_t>(playingUs / usPerSample) / 480 * 480;
    card.Observe(played, static_cast<std::int64_t>(perfUs));
  }
  ASSERT_GT(perfUs - startUs, 1e6 + stallUs + 300'000);
  const std::int64_t ahead = played + 2880;
  EXPECT_NEAR(*card.PerfUsOf(ahead), startUs + stallUs + static_cast<double>(ahead) * usPerSample,
              100);
}

// A card that ran dry for 40 ms and plays on that much later: its reports,
// read every 3 ms, lie 40 ms later than the line from then on. A late read
// now and then (a wake of 50 ms) moves nothing; the card that plays later
// has its line again within a few tenths of a second, not after the
// seconds its earlier reports stay in the lower edge.
TEST(CardClock, ACardThatRanDryForAMomentHasItsLineAgainSoon) {
  TCardClock card(48000);
  const double usPerSample = 1e6 / 48000;
  const double startUs = 5e9;
  double perfUs = startUs;
  auto observe = [&](double lateUs, double dryUs) {
    const auto played = static_cast<std::int64_t>((perfUs - startUs - dryUs) / usPerSample);
    card.Observe(played / 480 * 480, static_cast<std::int64_t>(perfUs + lateUs));
  };
  for (int read = 0; read < 1000; ++read) {
    perfUs += 3000;
    observe(read == 700 ? 50'000 : 0, 0);
  }
  const std::int64_t ahead = static_cast<std::int64_t>((perfUs - startUs) / usPerSample) + 2880;
  EXPECT_NEAR(*card.PerfUsOf(ahead), startUs + static_cast<double>(ahead) * usPerSample, 500);
  EXPECT_FALSE(card.StandsStill(static_cast<std::int64_t>(perfUs)));
  const double dryUs = 40'000;
  perfUs += dryUs;
  for (int read = 0; read < 150; ++read) {
    perfUs += 3000;
    observe(0, dryUs);
  }
  EXPECT_NEAR(*card.PerfUsOf(ahead + 48000),
              startUs + dryUs + static_cast<double>(ahead + 48000) * usPerSample, 500);
}

// Now and then (one read in a hundred) the card's count is a period of 480
// samples ahead of what it has played, as Wine's over PulseAudio is: those
// few early reports do not put the line 10 ms early.
TEST(CardClock, AFewEarlyReportsDoNotMoveTheLine) {
  TCardClock card(48000);
  const double usPerSample = 1e6 / 48000;
  const double startUs = 5e9;
  double perfUs = startUs;
  for (int read = 0; read < 3000; ++read) {
    perfUs += 3000;
    const auto played = static_cast<std::int64_t>((perfUs - startUs) / usPerSample) / 480 * 480;
    card.Observe(played + (read % 100 == 7 ? 480 : 0), static_cast<std::int64_t>(perfUs));
  }
  const std::int64_t ahead = static_cast<std::int64_t>((perfUs - startUs) / usPerSample) + 2880;
  EXPECT_NEAR(*card.PerfUsOf(ahead), startUs + static_cast<double>(ahead) * usPerSample, 500);
}

// Its count no longer moves: a card that stands still, once the line says
// it should have moved on by more than a report can be late.
TEST(CardClock, ACountThatStopsMovingIsACardThatStandsStill) {
  TCardClock card(48000);
  EXPECT_FALSE(card.StandsStill(0));
  card.Observe(48000, 1'000'000);
  EXPECT_FALSE(card.StandsStill(1'050'000));
  EXPECT_TRUE(card.StandsStill(1'150'000));
  card.Observe(48480, 1'160'000);
  EXPECT_FALSE(card.StandsStill(1'160'000));
}

TEST(CardClock, FewReportsTakeTheNominalSpeed) {
  TCardClock card(48000);
  card.Observe(0, 1'000'000);
  EXPECT_DOUBLE_EQ(*card.PerfUsOf(48000), 2'000'000);
  // A report later than the line counts for nothing; an earlier one moves it.
  card.Observe(4800, 1'103'000);
  EXPECT_NEAR(*card.PerfUsOf(9600), 1'200'000, 1e-6);
  card.Observe(9600, 1'198'000);
  EXPECT_NEAR(*card.PerfUsOf(9600), 1'198'000, 1e-6);
  // The same count again tells nothing new.
  card.Observe(9600, 1'150'000);
  EXPECT_NEAR(*card.PerfUsOf(9600), 1'198'000, 1e-6);
  card.Reset();
  EXPECT_FALSE(card.PerfUsOf(0).has_value());
}

}  // namespace
