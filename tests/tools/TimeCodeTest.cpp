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

INSTANTIATE_TEST_SUITE_P(Cases, AddFramesTest,
                         ::testing::Values(AddCase{{0, 0, 0, 0}, 2, {0, 0, 0, 2}},
                                           AddCase{{0, 0, 0, 23}, 2, {0, 0, 1, 0}},
                                           AddCase{{0, 0, 59, 24}, 2, {0, 1, 0, 1}},
                                           AddCase{{0, 59, 59, 23}, 2, {1, 0, 0, 0}},
                                           AddCase{{23, 59, 59, 24}, 2, {0, 0, 0, 1}},
                                           AddCase{{23, 59, 59, 23}, 2, {0, 0, 0, 0}},
                                           AddCase{{0, 0, 0, 1}, -2, {23, 59, 59, 24}},
                                           AddCase{{12, 0, 0, 0}, kFramesPerDay, {12, 0, 0, 0}}));

TEST(TimeCode, FormatsAsTheDisplayDoes) {
  EXPECT_EQ(FormatTimeCode({0, 1, 2, 3}), "00:01:02:03");
  EXPECT_EQ(FormatTimeCode({23, 59, 59, 24}), "23:59:59:24");
}

TEST(TimeCode, FrameOfDayRoundTrips) {
  const TimeCode time{13, 14, 15, 16};
  EXPECT_EQ(FrameOfDay(time), ((13 * 60 + 14) * 60 + 15) * 25 + 16);
  EXPECT_EQ(TimeCodeAtFrame(FrameOfDay(time)), time);
}

}  // namespace
}  // namespace monitor
