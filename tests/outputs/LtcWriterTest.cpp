#include "outputs/LtcWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr std::int64_t kSecondUs = 1'000'000;

std::vector<std::int16_t> WriteSecond(TLtcWriter& writer, bool running, std::int64_t startUs,
                                      std::int64_t endUs) {
  std::vector<std::int16_t> samples(48000);
  writer.Write(samples, {running, startUs, endUs});
  return samples;
}

TEST(LtcWriter, SquareWaveAtTheChosenLevel) {
  for (const double level : {-18.0, -6.0, -30.0}) {
    TLtcWriter writer(TFrameRate::fr25, {48000, level});
    const std::vector<std::int16_t> samples = WriteSecond(writer, true, 0, kSecondUs);
    const auto [low, high] = std::minmax_element(samples.begin(), samples.end());
    const double expected = 32767.0 * std::pow(10.0, level / 20.0);
    EXPECT_NEAR(*high, expected, 1.0) << level;
    EXPECT_NEAR(*low, -expected, 1.0) << level;
  }
  EXPECT_NEAR(TLtcWriter(TFrameRate::fr25).Amplitude(), 4125.0, 1.0);
}

// From 10 % to 90 % of the swing in about 40 us, the time between the
// crossings found between samples.
TEST(LtcWriter, EdgesRiseInAbout40Microseconds) {
  TLtcWriter writer(TFrameRate::fr30);
  const std::vector<std::int16_t> samples = WriteSecond(writer, true, 500, kSecondUs + 500);
  const double swing = 2 * writer.Amplitude();
  const double at10 = -writer.Amplitude() + 0.1 * swing;
  const double at90 = -writer.Amplitude() + 0.9 * swing;
  auto crossing = [&](std::size_t from, double level) {
    for (std::size_t i = from; i + 1 < samples.size(); ++i) {
      if (samples[i] < level && samples[i + 1] >= level) {
        return static_cast<double>(i) + (level - samples[i]) / (samples[i + 1] - samples[i]);
      }
    }
    return -1.0;
  };
  int edges = 0;
  for (std::size_t i = 100; i + 1 < samples.size() && edges < 200; ++i) {
    if (samples[i] < at10 && samples[i + 1] >= at10 && samples[i - 1] <= samples[i]) {
      const double from = crossing(i, at10);
      const double to = crossing(i, at90);
      ASSERT_GT(to, from);
      const double microseconds = (to - from) / 48000 * 1e6;
      EXPECT_GT(microseconds, 30.0);
      EXPECT_LT(microseconds, 50.0);
      ++edges;
      i += 4;
    }
  }
  EXPECT_EQ(edges, 200);
}

TEST(LtcWriter, SilentWhileTheShowStopsOrStands) {
  TLtcWriter writer(TFrameRate::fr25);
  WriteSecond(writer, true, 0, kSecondUs);
  ASSERT_TRUE(writer.Position().has_value());
  for (const TLtcSpan span :
       {TLtcSpan{false, kSecondUs, 2 * kSecondUs}, TLtcSpan{true, kSecondUs, kSecondUs}}) {
    std::vector<std::int16_t> samples(4800, 1);
    writer.Write(samples, span);
    EXPECT_TRUE(std::all_of(samples.begin(), samples.end(), [](std::int16_t s) { return s == 0; }));
    EXPECT_FALSE(writer.Position().has_value());
  }
}

// After silence the signal stays silent up to the last bit before the show's
// next frame edge, then holds low, so that the frame's first edge is whole.
TEST(LtcWriter, BeginsAtTheNextFrameEdgeAfterSilence) {
  TLtcWriter writer(TFrameRate::fr25);
  // 10 ms into a frame of 40 ms: the next edge is 30 ms (1440 samples) on.
  std::vector<std::int16_t> samples(4800);
  writer.Write(samples, {true, 10'000, 110'000});
  const auto firstSound =
      std::find_if(samples.begin(), samples.end(), [](std::int16_t s) { return s != 0; }) -
      samples.begin();
  // One bit is 24 samples at 25 frames per second.
  EXPECT_NEAR(static_cast<double>(firstSound), 1440.0 - 24.0, 1.0);
  EXPECT_LT(samples[1430], -4000);
  EXPECT_GT(samples[1450], 4000);
  EXPECT_NEAR(*writer.Position(), 110'000.0 / 40'000.0, 1e-9);
}

}  // namespace
