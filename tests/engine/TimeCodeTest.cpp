// Time code arithmetic at the four rates: the carries, the drop-frame
// minutes, frame numbers, real time and the quarter-frame schedule.
#include "engine/TimeCode.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "engine/TimeCodePrinter.h"
#if !defined(_WIN32)
#include "engine/MTCClass.h"
#include "platform/standin/MidiControl.h"
#include "platform/standin/TimerControl.h"
#endif

namespace {

constexpr TFrameRate k24 = TFrameRate::fr24;
constexpr TFrameRate k25 = TFrameRate::fr25;
constexpr TFrameRate kDrop = TFrameRate::fr2997Drop;
constexpr TFrameRate k30 = TFrameRate::fr30;

// Counter speeds in ticks per second, handed to the tick functions as their last argument. At one
// million a tick is a microsecond, so expected values read directly as times. The two faster ones
// make the products large enough to show where 64-bit arithmetic would overflow.
constexpr std::int64_t kMicroseconds = 1'000'000;
constexpr std::int64_t kPerformanceCounterUnderWine = 10'000'000;
constexpr std::int64_t kThreeGigahertz = 3'000'000'000;

// The expected answers for one rate. The rate and the period are exact fractions, and the period
// is a quarter of a frame: 1 / (4 * 30000/1001) gives 1001/120000 seconds. For drop-frame, nominal
// is the 30 that frame numbers count to, while perSecond is the slower real speed.
struct RateFacts {
  TFrameRate rate;
  std::uint8_t code;
  std::uint8_t nominal;
  bool drop;
  TRational perSecond;
  TRational period;
  std::int64_t perDay;
  const char* name;
};

class FrameRateFacts : public testing::TestWithParam<RateFacts> {};

TEST_P(FrameRateFacts, AreThoseOfMidiTimeCode) {
  const RateFacts& c = GetParam();
  EXPECT_EQ(RateCode(c.rate), c.code);
  // The code is checked in both directions, so a rate whose number changed on one side only would
  // fail here.
  EXPECT_EQ(FrameRateOfCode(c.code), c.rate);
  EXPECT_EQ(NominalFramesPerSecond(c.rate), c.nominal);
  EXPECT_EQ(IsDropFrame(c.rate), c.drop);
  EXPECT_EQ(FramesPerSecond(c.rate), c.perSecond);
  EXPECT_EQ(QuarterFramePeriod(c.rate), c.period);
  EXPECT_EQ(FramesPerDay(c.rate), c.perDay);
  EXPECT_STREQ(FrameRateName(c.rate), c.name);
}

// The drop-frame day follows from the skipping rule: 1440 minutes less the 144 divisible by ten
// leaves 1296 that skip two numbers, so 2'592'000 - 2 * 1296 = 2'589'408.
INSTANTIATE_TEST_SUITE_P(
    Rates, FrameRateFacts,
    testing::Values(RateFacts{k24, 0, 24, false, {24, 1}, {1, 96}, 2'073'600, "24"},
                    RateFacts{k25, 1, 25, false, {25, 1}, {1, 100}, 2'160'000, "25"},
                    RateFacts{
                        kDrop, 2, 30, true, {30000, 1001}, {1001, 120000}, 2'589'408, "29.97 DF"},
                    RateFacts{k30, 3, 30, false, {30, 1}, {1, 120}, 2'592'000, "30"}));

TEST(FrameRateText, ParsesTheFourRatesOfACommandLine) {
  EXPECT_EQ(ParseFrameRate("24"), k24);
  EXPECT_EQ(ParseFrameRate("25"), k25);
  EXPECT_EQ(ParseFrameRate("29.97"), kDrop);
  EXPECT_EQ(ParseFrameRate("30"), k30);
  // The whole text has to match: a prefix, a trailing unit, a leading space or an extra zero gives
  // no rate. The display name "29.97 DF" is refused too, so what FrameRateName returns cannot
  // always be parsed back.
  for (const char* wrong : {"", "29", "29.970", "29.97 DF", "25.0", " 25", "30fps", "2"}) {
    EXPECT_EQ(ParseFrameRate(wrong), std::nullopt) << '"' << wrong << '"';
  }
}

// Higher bits are ignored rather than refused: 0x07 is binary 111, whose low two bits are 3, and
// 0x04 leaves 0.
TEST(FrameRateText, RateCodeTakesOnlyItsTwoBits) {
  EXPECT_EQ(FrameRateOfCode(0x07), k30);
  EXPECT_EQ(FrameRateOfCode(0x04), k24);
}

struct StepCase {
  TFrameRate rate;
  TMTCTime from;
  TMTCTime to;
};

class AdvanceFrameCarries : public testing::TestWithParam<StepCase> {};

TEST_P(AdvanceFrameCarries, OneFrameOn) {
  // AdvanceFrame changes its argument in place, and the parameter is const, so the step is made on
  // a copy.
  TMTCTime time = GetParam().from;
  AdvanceFrame(time, GetParam().rate);
  EXPECT_EQ(time, GetParam().to);
}

// One plain step, then the carry into the second, the minute and the hour, and last the wrap at
// midnight, which leaves no day count behind.
INSTANTIATE_TEST_SUITE_P(Rate24, AdvanceFrameCarries,
                         testing::Values(StepCase{k24, {0, 0, 0, 5}, {0, 0, 0, 6}},
                                         StepCase{k24, {0, 0, 0, 23}, {0, 0, 1, 0}},
                                         StepCase{k24, {0, 0, 59, 23}, {0, 1, 0, 0}},
                                         StepCase{k24, {0, 59, 59, 23}, {1, 0, 0, 0}},
                                         StepCase{k24, {23, 59, 59, 23}, {0, 0, 0, 0}}));
// Frame 23, the last one at 24 frames per second, is a plain step here; the carry comes after 24.
INSTANTIATE_TEST_SUITE_P(Rate25, AdvanceFrameCarries,
                         testing::Values(StepCase{k25, {0, 0, 0, 23}, {0, 0, 0, 24}},
                                         StepCase{k25, {0, 0, 0, 24}, {0, 0, 1, 0}},
                                         StepCase{k25, {0, 0, 59, 24}, {0, 1, 0, 0}},
                                         StepCase{k25, {15, 59, 59, 24}, {16, 0, 0, 0}},
                                         StepCase{k25, {23, 59, 59, 24}, {0, 0, 0, 0}}));
INSTANTIATE_TEST_SUITE_P(Rate30, AdvanceFrameCarries,
                         testing::Values(StepCase{k30, {0, 0, 0, 24}, {0, 0, 0, 25}},
                                         StepCase{k30, {0, 0, 0, 29}, {0, 0, 1, 0}},
                                         StepCase{k30, {0, 0, 59, 29}, {0, 1, 0, 0}},
                                         StepCase{k30, {0, 59, 59, 29}, {1, 0, 0, 0}},
                                         StepCase{k30, {23, 59, 59, 29}, {0, 0, 0, 0}}));
// Two frame numbers are left out, not two frames: the step from 0:0:59:29 to 0:1:0:2 is still one
// frame on. An hour begins with minute 0, which is divisible by ten, so 1:0:0:0 exists.
INSTANTIATE_TEST_SUITE_P(
    Rate2997Drop, AdvanceFrameCarries,
    testing::Values(StepCase{kDrop, {0, 0, 0, 29}, {0, 0, 1, 0}},
                    // Frame numbers 0 and 1 are skipped at the start of minute 1 ...
                    StepCase{kDrop, {0, 0, 59, 29}, {0, 1, 0, 2}},
                    StepCase{kDrop, {0, 1, 0, 2}, {0, 1, 0, 3}},
                    StepCase{kDrop, {0, 1, 0, 29}, {0, 1, 1, 0}},
                    StepCase{kDrop, {0, 8, 59, 29}, {0, 9, 0, 2}},
                    // ... but not at the start of every tenth minute.
                    StepCase{kDrop, {0, 9, 59, 29}, {0, 10, 0, 0}},
                    StepCase{kDrop, {0, 10, 59, 29}, {0, 11, 0, 2}},
                    StepCase{kDrop, {0, 49, 59, 29}, {0, 50, 0, 0}},
                    StepCase{kDrop, {0, 59, 59, 29}, {1, 0, 0, 0}},
                    StepCase{kDrop, {1, 0, 59, 29}, {1, 1, 0, 2}},
                    StepCase{kDrop, {23, 59, 59, 29}, {0, 0, 0, 0}}));
// Times the generator may hold because it stores what it is given unchecked:
// they step by the same modulo arithmetic as always.
INSTANTIATE_TEST_SUITE_P(OutOfRange, AdvanceFrameCarries,
                         testing::Values(StepCase{k25, {0, 0, 0, 30}, {0, 0, 0, 6}},
                                         StepCase{k25, {0, 0, 75, 24}, {0, 0, 16, 0}},
                                         StepCase{k25, {99, 59, 59, 24}, {0, 0, 0, 0}},
                                         StepCase{k25, {0, 70, 59, 24}, {0, 11, 0, 0}},
                                         StepCase{k30, {0, 0, 0, 255}, {0, 0, 0, 16}}));

struct ValidityCase {
  TFrameRate rate;
  TMTCTime time;
  bool valid;
};

class TimeValidity : public testing::TestWithParam<ValidityCase> {};

TEST_P(TimeValidity, KnowsRangesAndSkippedFrameNumbers) {
  EXPECT_EQ(IsValidTime(GetParam().time, GetParam().rate), GetParam().valid);
}

// Each field is tried at or just past its limit. At the drop-frame rate 0 and 1 are missing only
// in second 0 of a minute not divisible by ten: 0:1:0:1 is invalid, while 0:1:1:0 and 0:10:0:0 are
// valid. The same 0:1:0:0 is valid at 30, so the answer depends on the rate and not just on the
// ranges.
INSTANTIATE_TEST_SUITE_P(
    Cases, TimeValidity,
    testing::Values(
        ValidityCase{k24, {23, 59, 59, 23}, true}, ValidityCase{k24, {0, 0, 0, 24}, false},
        ValidityCase{k25, {0, 0, 0, 24}, true}, ValidityCase{k25, {0, 0, 0, 25}, false},
        ValidityCase{k30, {0, 0, 0, 29}, true}, ValidityCase{k30, {0, 0, 0, 30}, false},
        ValidityCase{k25, {24, 0, 0, 0}, false}, ValidityCase{k25, {0, 60, 0, 0}, false},
        ValidityCase{k25, {0, 0, 60, 0}, false}, ValidityCase{k30, {0, 1, 0, 0}, true},
        ValidityCase{kDrop, {0, 1, 0, 0}, false}, ValidityCase{kDrop, {0, 1, 0, 1}, false},
        ValidityCase{kDrop, {0, 1, 0, 2}, true}, ValidityCase{kDrop, {0, 1, 1, 0}, true},
        ValidityCase{kDrop, {0, 10, 0, 0}, true}, ValidityCase{kDrop, {5, 0, 0, 1}, true},
        ValidityCase{kDrop, {5, 59, 0, 1}, false}, ValidityCase{kDrop, {0, 0, 0, 30}, false}));

struct NumberCase {
  TFrameRate rate;
  TMTCTime time;
  std::int64_t number;
};

class FrameNumbers : public testing::TestWithParam<NumberCase> {};

// Both directions are compared with the same literal, so two errors that cancel each other in a
// round trip would still show.
TEST_P(FrameNumbers, CountFramesSinceMidnightBothWays) {
  EXPECT_EQ(FrameNumber(GetParam().time, GetParam().rate), GetParam().number);
  EXPECT_EQ(TimeOfFrameNumber(GetParam().number, GetParam().rate), GetParam().time);
}

// Ten drop-frame minutes hold 10 * 1800 - 9 * 2 = 17'982 frames. Minute 10 skips nothing and adds
// a full 1800, so 0:11:0:2 is number 19'782, and six such blocks make the hour's 107'892.
INSTANTIATE_TEST_SUITE_P(
    Cases, FrameNumbers,
    testing::Values(
        NumberCase{k24, {0, 0, 1, 0}, 24}, NumberCase{k24, {1, 0, 0, 0}, 86'400},
        NumberCase{k25, {0, 0, 59, 24}, 1'499}, NumberCase{k25, {1, 0, 0, 0}, 90'000},
        NumberCase{k25, {13, 14, 15, 16}, ((13 * 60 + 14) * 60 + 15) * 25 + 16},
        NumberCase{k30, {0, 1, 0, 0}, 1'800}, NumberCase{k30, {23, 59, 59, 29}, 2'591'999},
        NumberCase{kDrop, {0, 0, 59, 29}, 1'799}, NumberCase{kDrop, {0, 1, 0, 2}, 1'800},
        NumberCase{kDrop, {0, 2, 0, 2}, 3'598}, NumberCase{kDrop, {0, 9, 59, 29}, 17'981},
        NumberCase{kDrop, {0, 10, 0, 0}, 17'982}, NumberCase{kDrop, {0, 11, 0, 2}, 19'782},
        NumberCase{kDrop, {1, 0, 0, 0}, 107'892}, NumberCase{kDrop, {23, 59, 59, 29}, 2'589'407}));

class EveryFrameOfADay : public testing::TestWithParam<TFrameRate> {};

// Walks the whole day: each step of AdvanceFrame is the next frame number,
// each time is valid and converts both ways, and the day ends where it began.
TEST_P(EveryFrameOfADay, StepsCountsAndConvertsAlike) {
  const TFrameRate rate = GetParam();
  // The walk relies on a default-constructed time being midnight: the first pass compares it with
  // frame number 0.
  TMTCTime time;
  std::int64_t number = 0;
  for (; number < FramesPerDay(rate); ++number) {
    // FAIL returns from the test at the first mismatch, so one wrong carry reports the frame where
    // it happened and not the rest of more than two million.
    if (FrameNumber(time, rate) != number || !(TimeOfFrameNumber(number, rate) == time) ||
        !IsValidTime(time, rate)) {
      FAIL() << "frame " << number << " at " << testing::PrintToString(time);
    }
    AdvanceFrame(time, rate);
  }
  // The loop has advanced the time once for each number of the day, the last one included, so it
  // must be back at midnight.
  EXPECT_EQ(time, TMTCTime{}) << "the day wraps after its last frame";
}

INSTANTIATE_TEST_SUITE_P(Rates, EveryFrameOfADay, testing::ValuesIn(kFrameRates));

// Negative numbers count back from midnight. The remainder in C++ keeps the sign of its left side,
// so a bare -1 % FramesPerDay would stay -1 instead of becoming the day's last frame. Three days
// back and 24 frames on at 24 frames per second is 0:0:1:0.
TEST(FrameNumberWrap, AnyNumberWrapsAroundTheDay) {
  EXPECT_EQ(TimeOfFrameNumber(-1, k25), (TMTCTime{23, 59, 59, 24}));
  EXPECT_EQ(TimeOfFrameNumber(-1, kDrop), (TMTCTime{23, 59, 59, 29}));
  EXPECT_EQ(TimeOfFrameNumber(FramesPerDay(kDrop) + 1800, kDrop), (TMTCTime{0, 1, 0, 2}));
  EXPECT_EQ(TimeOfFrameNumber(-3 * FramesPerDay(k24) + 24, k24), (TMTCTime{0, 0, 1, 0}));
}

#if !defined(_WIN32)
// At 25 frames per second the arithmetic is the generator's own: its live time
// after the four ticks of a frame is the time one frame on, for in-range and
// for stored out-of-range times alike.
class AdvanceFrameAt25 : public testing::TestWithParam<TMTCTime> {
 protected:
  // With manual timers no tick comes by itself, so the test's own FireTimer calls decide exactly
  // how far the generator gets.
  void SetUp() override {
    standin::ResetTimers();
    standin::ResetMidiOut();
    standin::SetMidiOutDevices({{"Out 0"}});
    standin::SetTimersManual(true);
  }
  void TearDown() override {
    standin::ResetTimers();
    standin::ResetMidiOut();
  }
};

// The expected time comes from AdvanceFrame itself, so this shows that generator and function
// agree, not that either is right; the literal results are in the AdvanceFrameCarries cases. For
// 0:0:0:255 both must reach the same frame, 256 mod 25 = 6.
TEST_P(AdvanceFrameAt25, StepsAsTheGeneratorHasAlwaysStepped) {
  const TMTCTime from = GetParam();
  TMTC mtc(0);
  mtc.SetTime(from.Hours, from.Minutes, from.Seconds, from.Frames);
  mtc.StartTimer();
  // At 25 frames per second each tick is one quarter frame, so four ticks make one frame.
  for (int tick = 0; tick < 4; ++tick) {
    // A failed assertion ends the test here: without a running timer the time would stand still
    // and the comparison below would mislead.
    ASSERT_TRUE(standin::FireTimer(mtc.GetTimerId()));
  }
  TMTCTime expected = from;
  AdvanceFrame(expected, k25);
  EXPECT_EQ(mtc.GetTime(), expected);
}

INSTANTIATE_TEST_SUITE_P(Times, AdvanceFrameAt25,
                         testing::Values(TMTCTime{1, 2, 3, 4}, TMTCTime{0, 0, 0, 24},
                                         TMTCTime{0, 0, 59, 24}, TMTCTime{0, 59, 59, 24},
                                         TMTCTime{15, 59, 59, 24}, TMTCTime{23, 59, 59, 24},
                                         TMTCTime{99, 70, 61, 30}, TMTCTime{0, 0, 0, 255},
                                         TMTCTime{255, 59, 59, 24}));
#endif

// Quarter frame n, counted from 0 at the start, is due this many ticks after the start on a
// counter of the given speed.
struct DueCase {
  TFrameRate rate;
  std::int64_t n;
  std::int64_t ticksPerSecond;
  std::int64_t ticks;
};

class QuarterFrameSchedule : public testing::TestWithParam<DueCase> {};

// Rounding is applied to the total and not to each period. At 24 frames per second a period is
// 10'416.67 us, so piece 2 is due at 20'833; adding up rounded periods would give 20'832 and fall
// further behind with each piece.
TEST_P(QuarterFrameSchedule, DueTicksAreWholePeriodsRoundedDown) {
  const DueCase& c = GetParam();
  EXPECT_EQ(QuarterFrameDueTicks(c.n, c.rate, c.ticksPerSecond), c.ticks);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, QuarterFrameSchedule,
    testing::Values(
        DueCase{k25, 0, kMicroseconds, 0}, DueCase{k25, 1, kMicroseconds, 10'000},
        DueCase{k25, 8, kMicroseconds, 80'000}, DueCase{k24, 1, kMicroseconds, 10'416},
        DueCase{k24, 2, kMicroseconds, 20'833}, DueCase{k24, 96, kMicroseconds, 1'000'000},
        DueCase{k30, 1, kMicroseconds, 8'333}, DueCase{k30, 120, kMicroseconds, 1'000'000},
        DueCase{kDrop, 1, kMicroseconds, 8'341},
        DueCase{kDrop, 1, kPerformanceCounterUnderWine, 83'416},
        // 1001 seconds hold exactly 120000 quarter frames at 29.97.
        DueCase{kDrop, 120'000, kPerformanceCounterUnderWine, 10'010'000'000},
        // A week on a 3 GHz counter: at 29.97, n times the period's numerator
        // times the frequency would already be beyond 64 bits.
        DueCase{k30, 120LL * 86'400 * 7, kThreeGigahertz, 86'400LL * 7 * kThreeGigahertz},
        DueCase{kDrop, 120'000LL * 600, kThreeGigahertz, 1001LL * 600 * kThreeGigahertz},
        DueCase{kDrop, 120'000LL * 600 + 1, kThreeGigahertz,
                1001LL * 600 * kThreeGigahertz + 25'025'000},
        DueCase{k24, 96LL * 86'400 * 30, kPerformanceCounterUnderWine,
                86'400LL * 30 * kPerformanceCounterUnderWine}));

class QuarterFrameSpacing : public testing::TestWithParam<TFrameRate> {};

// Each interval is the period rounded one way or the other, and a second of
// pieces always ends on the exact tick: the schedule does not drift.
TEST_P(QuarterFrameSpacing, StaysWithinATickOfThePeriodWithoutDrift) {
  const TFrameRate rate = GetParam();
  const TRational period = QuarterFramePeriod(rate);
  const std::int64_t f = kPerformanceCounterUnderWine;
  // The period in whole ticks, rounded down. At 29.97 it is 1001 * 10'000'000 / 120'000 =
  // 83'416.67, so intervals of 83'416 and 83'417 are allowed. At 25 it is exactly 100'000.
  const std::int64_t shortest = period.Numerator * f / period.Denominator;
  std::int64_t before = QuarterFrameDueTicks(0, rate, f);
  // 120'000 quarter frames last a whole number of seconds at each rate: 1250 s at 24, 1200 s at
  // 25, 1001 s at 29.97 and 1000 s at 30. The last due tick therefore has no fraction to round
  // away.
  for (std::int64_t n = 1; n <= 120'000; ++n) {
    const std::int64_t due = QuarterFrameDueTicks(n, rate, f);
    ASSERT_GE(due - before, shortest) << n;
    ASSERT_LE(due - before, shortest + 1) << n;
    before = due;
  }
  // Both sides are multiplied by the denominator instead of dividing, so no rounding can hide a
  // drift. The products stay near 10^15, well within 64 bits.
  EXPECT_EQ(before * period.Denominator, 120'000 * period.Numerator * f);
}

INSTANTIATE_TEST_SUITE_P(Rates, QuarterFrameSpacing, testing::ValuesIn(kFrameRates));

struct RealTimeCase {
  TFrameRate rate;
  std::int64_t microseconds;
  TMTCTime time;
};

class TimeCodeAtRealTime : public testing::TestWithParam<RealTimeCase> {};

// The ticks are microseconds here, and a frame counts from its first tick on: at 24 frames per
// second frame 1 begins at 41'666.67 us, so 41'666 still gives frame 0 and 41'667 gives frame 1.
TEST_P(TimeCodeAtRealTime, IsTheLastFrameBegunByThen) {
  EXPECT_EQ(TimeCodeAtTicks(GetParam().microseconds, GetParam().rate, kMicroseconds),
            GetParam().time);
}

// Times outside one day wrap like frame numbers: -1 us lies in the last frame of the day before. A
// real day at 29.97 holds 2'589'410 whole frames, two more than the time code's day, hence
// 0:0:0:2.
INSTANTIATE_TEST_SUITE_P(
    Cases, TimeCodeAtRealTime,
    testing::Values(
        RealTimeCase{k25, 0, {0, 0, 0, 0}}, RealTimeCase{k25, 39'999, {0, 0, 0, 0}},
        RealTimeCase{k25, 40'000, {0, 0, 0, 1}}, RealTimeCase{k24, 41'666, {0, 0, 0, 0}},
        RealTimeCase{k24, 41'667, {0, 0, 0, 1}}, RealTimeCase{k30, 3'600'000'000, {1, 0, 0, 0}},
        // Frame 1 at 29.97 begins 33366.67 us in.
        RealTimeCase{kDrop, 33'366, {0, 0, 0, 0}}, RealTimeCase{kDrop, 33'367, {0, 0, 0, 1}},
        // Minute 1 begins 1800 frames in, at 60.06 s, and its first number is 2.
        RealTimeCase{kDrop, 60'059'999, {0, 0, 59, 29}},
        RealTimeCase{kDrop, 60'060'000, {0, 1, 0, 2}},
        RealTimeCase{kDrop, 600'000'000, {0, 10, 0, 0}},
        RealTimeCase{kDrop, 3'600'000'000, {1, 0, 0, 0}},
        // A day of drop-frame time code is 86.4 ms short of a real day.
        RealTimeCase{kDrop, 86'400'000'000, {0, 0, 0, 2}}, RealTimeCase{k25, -1, {23, 59, 59, 24}},
        RealTimeCase{k25, 86'400'000'000, {0, 0, 0, 0}}));

TEST(RealTime, DropFrameHourLastsAnHourWithinThreePointSixMilliseconds) {
  const std::int64_t hour = 3'600LL * kMicroseconds;
  for (std::uint8_t h = 0; h < 24; ++h) {
    const std::int64_t begin = FrameNumber({h, 0, 0, 0}, kDrop);
    const TMTCTime next{static_cast<std::uint8_t>(h + 1), 0, 0, 0};
    // After hour 23 the next time would be 24:0:0:0, which is not a time of day, so the length of
    // the day is the end of the last hour.
    const std::int64_t end = h == 23 ? FramesPerDay(kDrop) : FrameNumber(next, kDrop);
    const std::int64_t length =
        FrameStartTicks(end, kDrop, kMicroseconds) - FrameStartTicks(begin, kDrop, kMicroseconds);
    // 107'892 frames of 1001/30000 s last 3'599.9964 s, which is 3'600 us short of an hour. Those
    // hour starts fall on whole microseconds, so the limit is met exactly and leaves no room for a
    // rounding error.
    EXPECT_LE(std::llabs(length - hour), 3'600) << "hour " << int(h) << " lasts " << length;
  }
  // Without dropping, 30 frame numbers a second at 29.97 fall 3.6 s behind an hour.
  const std::int64_t undropped =
      FrameStartTicks(FrameNumber({1, 0, 0, 0}, k30), kDrop, kMicroseconds);
  // The frame number is taken at 30, where an hour has 108'000, but is played at the drop-frame
  // speed: that takes 3'603.6 s, an excess of 3'600'000 us.
  EXPECT_GT(undropped - hour, 3'500'000);
}

struct ClockCase {
  TFrameRate rate;
  std::int64_t ticksPerSecond;
};

class FrameStartRoundTrip : public testing::TestWithParam<ClockCase> {};

// The start of a frame is the first tick at which it is current, all day long
// and on counters of every speed.
TEST_P(FrameStartRoundTrip, StartTickIsTheFirstTickOfTheFrame) {
  const auto [rate, f] = GetParam();
  // Starting at -5 and going on for three days shows that these frame numbers, unlike times,
  // neither stop at zero nor wrap at midnight. The stride of 997 shares no factor with the frame
  // counts per second, so the samples fall on changing positions within a second.
  for (std::int64_t n = -5; n < 3 * FramesPerDay(rate); n += 997) {
    // The start has to be rounded up, unlike the due ticks of quarter frames. At 29.97 on the
    // microsecond counter frame 1 begins at 33'366.67; rounded down to 33'366, the start would
    // still lie in frame 0 and the first check would fail.
    const std::int64_t start = FrameStartTicks(n, rate, f);
    ASSERT_EQ(FrameNumberAtTicks(start, rate, f), n) << n;
    ASSERT_EQ(FrameNumberAtTicks(start - 1, rate, f), n - 1) << n;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Clocks, FrameStartRoundTrip,
    testing::Values(ClockCase{k24, kMicroseconds}, ClockCase{k25, kMicroseconds},
                    ClockCase{kDrop, kMicroseconds}, ClockCase{k30, kMicroseconds},
                    ClockCase{kDrop, kPerformanceCounterUnderWine},
                    ClockCase{kDrop, kThreeGigahertz}, ClockCase{k24, kThreeGigahertz}));

}  // namespace
