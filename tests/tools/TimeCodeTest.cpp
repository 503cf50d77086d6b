/*
 * Checks the time code arithmetic: adding frames, counting the frames between two times,
 * formatting, and turning a time into its frame number of the day and back. Each table row gives a
 * start, a signed number of frames and the expected end, and runs as a test of its own. Sums are
 * compared as formatted text, so a failure prints readable times.
 */
#include "monitor/TimeCode.h"

#include <gtest/gtest.h>

namespace monitor {
namespace {

struct AddCase {
  TimeCode from;
  std::int64_t frames;
  TimeCode to;
};

class AddFramesTest : public ::testing::TestWithParam<AddCase> {};

TEST_P(AddFramesTest, CarriesAndWraps) {
  const AddCase& c = GetParam();
  EXPECT_EQ(FormatTimeCode(AddFrames(c.from, c.frames)), FormatTimeCode(c.to));
}

// Without a rate AddFrames counts 25 frames a second: 00:00:59:24 plus 2 carries through second
// and minute to 00:01:00:01. The day is a ring, so 1 frame less 2 is its last frame, and a whole
// day of 2,160,000 frames changes nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, AddFramesTest,
    ::testing::Values(
        AddCase{{0, 0, 0, 0}, 2, {0, 0, 0, 2}}, AddCase{{0, 0, 0, 23}, 2, {0, 0, 1, 0}},
        AddCase{{0, 0, 59, 24}, 2, {0, 1, 0, 1}}, AddCase{{0, 59, 59, 23}, 2, {1, 0, 0, 0}},
        AddCase{{23, 59, 59, 24}, 2, {0, 0, 0, 1}}, AddCase{{23, 59, 59, 23}, 2, {0, 0, 0, 0}},
        AddCase{{0, 0, 0, 1}, -2, {23, 59, 59, 24}},
        AddCase{{12, 0, 0, 0}, FramesPerDay(TFrameRate::fr25), {12, 0, 0, 0}}));

struct RateAddCase {
  TFrameRate rate;
  TimeCode from;
  std::int64_t frames;
  TimeCode to;
};

class AddFramesAtRateTest : public ::testing::TestWithParam<RateAddCase> {};

TEST_P(AddFramesAtRateTest, CountsTheFramesOfThatRate) {
  const RateAddCase& c = GetParam();
  EXPECT_EQ(FormatTimeCode(AddFrames(c.from, c.frames, c.rate)), FormatTimeCode(c.to));
  // The count back is signed and goes the short way over midnight: from 23:59:59:23 to 00:00:00:01
  // at fr24 it is 2, not -2,073,598. A whole-day row would fail here, as its two times are equal.
  EXPECT_EQ(FramesBetween(c.from, c.to, c.rate), c.frames);
}

// Drop-frame skips the labels 00 and 01 at the start of each minute except every tenth:
// 00:00:59:28 plus 2 is 00:01:00:02, but 00:09:59:28 plus 2 is 00:10:00:00. Labels are skipped,
// not frames, so one frame back from 00:01:00:02 is 00:00:59:29.
INSTANTIATE_TEST_SUITE_P(
    Cases, AddFramesAtRateTest,
    ::testing::Values(RateAddCase{TFrameRate::fr24, {0, 0, 0, 22}, 2, {0, 0, 1, 0}},
                      RateAddCase{TFrameRate::fr24, {23, 59, 59, 23}, 2, {0, 0, 0, 1}},
                      RateAddCase{TFrameRate::fr30, {0, 0, 59, 28}, 2, {0, 1, 0, 0}},
                      RateAddCase{TFrameRate::fr30, {0, 1, 0, 0}, -2, {0, 0, 59, 28}},
                      RateAddCase{TFrameRate::fr2997Drop, {0, 0, 59, 28}, 2, {0, 1, 0, 2}},
                      RateAddCase{TFrameRate::fr2997Drop, {0, 1, 0, 2}, -1, {0, 0, 59, 29}},
                      RateAddCase{TFrameRate::fr2997Drop, {0, 9, 59, 28}, 2, {0, 10, 0, 0}},
                      RateAddCase{TFrameRate::fr2997Drop, {0, 0, 0, 1}, -2, {23, 59, 59, 29}},
                      RateAddCase{TFrameRate::fr25, {0, 0, 0, 0}, -250, {23, 59, 50, 0}}));

TEST(TimeCode, FormatsAsTheDisplayDoes) {
  EXPECT_EQ(FormatTimeCode({0, 1, 2, 3}), "00:01:02:03");
  EXPECT_EQ(FormatTimeCode({23, 59, 59, 24}), "23:59:59:24");
}

TEST(TimeCode, FrameOfDayRoundTrips) {
  const TimeCode time{13, 14, 15, 16};
  EXPECT_EQ(FrameNumber(time, TFrameRate::fr25), ((13 * 60 + 14) * 60 + 15) * 25 + 16);
  EXPECT_EQ(TimeOfFrameNumber(FrameNumber(time, TFrameRate::fr25), TFrameRate::fr25), time);
}

}  // namespace
}  // namespace monitor
