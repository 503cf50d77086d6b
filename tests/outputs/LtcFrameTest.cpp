#include "outputs/LtcFrame.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/TimeCodePrinter.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

struct FrameCase {
  TMTCTime time;
  TFrameRate rate;
  // Bit 0 as the lowest bit of the first byte; the sync word is FC BF.
  Bytes bytes;
};

class LtcFrameBits : public testing::TestWithParam<FrameCase> {};

TEST_P(LtcFrameBits, CarryTheTimeInBcdWithTheFlagsAndTheSyncWord) {
  const TLtcFrame frame = LtcFrame(GetParam().time, GetParam().rate);
  EXPECT_EQ(Bytes(frame.begin(), frame.end()), GetParam().bytes);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LtcFrameBits,
    testing::Values(
        // Eighteen ones: the polarity bit stays clear.
        FrameCase{{1, 2, 3, 4},
                  TFrameRate::fr25,
                  {0x04, 0x00, 0x03, 0x00, 0x02, 0x00, 0x01, 0x00, 0xFC, 0xBF}},
        // The sync word's thirteen ones alone: the polarity bit is 27 at 30 ...
        FrameCase{{0, 0, 0, 0},
                  TFrameRate::fr30,
                  {0x00, 0x00, 0x00, 0x08, 0x00, 0x00, 0x00, 0x00, 0xFC, 0xBF}},
        FrameCase{{0, 0, 0, 0},
                  TFrameRate::fr24,
                  {0x00, 0x00, 0x00, 0x08, 0x00, 0x00, 0x00, 0x00, 0xFC, 0xBF}},
        // ... and 59 at 25.
        FrameCase{{0, 0, 0, 0},
                  TFrameRate::fr25,
                  {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x08, 0xFC, 0xBF}},
        // Drop-frame flag (bit 10); frame 2 is the first of a minute that drops.
        FrameCase{{0, 1, 0, 2},
                  TFrameRate::fr2997Drop,
                  {0x02, 0x04, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0xFC, 0xBF}},
        // Minute 10 keeps frame 0; hours above 15 in two tens bits.
        FrameCase{{19, 10, 0, 0},
                  TFrameRate::fr2997Drop,
                  {0x00, 0x04, 0x00, 0x00, 0x00, 0x01, 0x09, 0x01, 0xFC, 0xBF}},
        FrameCase{{16, 0, 0, 0},
                  TFrameRate::fr25,
                  {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x06, 0x01, 0xFC, 0xBF}},
        // Every field at its largest; 27 ones, so the polarity bit is set.
        FrameCase{{23, 59, 59, 23},
                  TFrameRate::fr24,
                  {0x03, 0x02, 0x09, 0x0D, 0x09, 0x05, 0x03, 0x02, 0xFC, 0xBF}}));

int Zeros(const TLtcFrame& frame) {
  int zeros = 0;
  for (int bit = 0; bit < kLtcBitsPerFrame; ++bit) {
    zeros += LtcBit(frame, bit) ? 0 : 1;
  }
  return zeros;
}

class LtcFrameRate : public testing::TestWithParam<TFrameRate> {};

TEST_P(LtcFrameRate, EveryFrameOfAnHourAndTheDaysEndHasAnEvenNumberOfZeros) {
  const TFrameRate rate = GetParam();
  const std::int64_t hour = FramesPerDay(rate) / 24;
  std::vector<std::int64_t> numbers;
  for (std::int64_t n = 0; n < hour; ++n) {
    numbers.push_back(n);
  }
  for (std::int64_t n = FramesPerDay(rate) - 100; n < FramesPerDay(rate); ++n) {
    numbers.push_back(n);
  }
  const int polarity = LtcPolarityBit(rate);
  int withPolarity = 0;
  for (const std::int64_t n : numbers) {
    const TLtcFrame frame = LtcFrame(TimeOfFrameNumber(n, rate), rate);
    ASSERT_EQ(Zeros(frame) % 2, 0) << "frame " << n;
    withPolarity += LtcBit(frame, polarity) ? 1 : 0;
    // The binary groups carry nothing.
    for (const int group : {4, 12, 20, 28, 36, 44, 52, 60}) {
      for (int bit = group; bit < group + 4; ++bit) {
        ASSERT_FALSE(LtcBit(frame, bit)) << "frame " << n << " bit " << bit;
      }
    }
    ASSERT_EQ(LtcBit(frame, 10), IsDropFrame(rate));
  }
  // The bit does its work in both states, about as often in each.
  EXPECT_GT(withPolarity, static_cast<int>(numbers.size()) / 4);
  EXPECT_LT(withPolarity, static_cast<int>(numbers.size()) * 3 / 4);
}

INSTANTIATE_TEST_SUITE_P(Rates, LtcFrameRate, testing::ValuesIn(kFrameRates));

TEST(LtcFrame, PolarityBitIs59At25FramesAnd27Elsewhere) {
  EXPECT_EQ(LtcPolarityBit(TFrameRate::fr25), 59);
  EXPECT_EQ(LtcPolarityBit(TFrameRate::fr24), 27);
  EXPECT_EQ(LtcPolarityBit(TFrameRate::fr2997Drop), 27);
  EXPECT_EQ(LtcPolarityBit(TFrameRate::fr30), 27);
}

}  // namespace
