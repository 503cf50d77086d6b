#include "outputs/ArtNetSchedule.h"

#include <gtest/gtest.h>

#include "engine/TimeCodePrinter.h"

namespace {

TShowReading Running(std::int64_t us, TFrameRate rate = TFrameRate::fr25) {
  return {true, us, rate};
}

TEST(ArtNetSchedule, OnePacketAsEachFrameBegins) {
  TArtNetSchedule schedule;
  ASSERT_TRUE(schedule.Due(Running(0), 3).has_value());
  std::vector<TMTCTime> sent;
  // Every millisecond of 200: 40 ms frames at 25.
  for (std::int64_t us = 1000; us <= 200'000; us += 1000) {
    if (const auto due = schedule.Due(Running(us), 3)) {
      EXPECT_EQ(us % 40'000, 0) << us;
      EXPECT_EQ(due->StreamId, 3);
      sent.push_back(due->Time);
    }
  }
  const std::vector<TMTCTime> expected{
      {0, 0, 0, 1}, {0, 0, 0, 2}, {0, 0, 0, 3}, {0, 0, 0, 4}, {0, 0, 0, 5}};
  EXPECT_EQ(sent, expected);
}

TEST(ArtNetSchedule, AJumpGoesOutAtOnceWithinAFrame) {
  TArtNetSchedule schedule;
  schedule.Due(Running(10'000), 0);
  const auto jumped = schedule.Due(Running(3'610'000), 0);
  ASSERT_TRUE(jumped.has_value());
  EXPECT_EQ(jumped->Time, (TMTCTime{0, 0, 3, 15}));
  EXPECT_FALSE(schedule.Due(Running(3'611'000), 0).has_value());
}

TEST(ArtNetSchedule, AStopIsSentOnceWithTheTimeHeld) {
  TArtNetSchedule schedule;
  schedule.Due(Running(1'000'000), 0);
  const auto stopped = schedule.Due({false, 1'234'000, TFrameRate::fr25}, 0);
  ASSERT_TRUE(stopped.has_value());
  EXPECT_EQ(stopped->Time, (TMTCTime{0, 0, 1, 5}));
  EXPECT_FALSE(schedule.Due({false, 1'234'000, TFrameRate::fr25}, 0).has_value());
  // A Reset while stopped is a jump of its own.
  const auto reset = schedule.Due({false, 0, TFrameRate::fr25}, 0);
  ASSERT_TRUE(reset.has_value());
  EXPECT_EQ(reset->Time, (TMTCTime{0, 0, 0, 0}));
}

TEST(ArtNetSchedule, ANewRateAndForgetResend) {
  TArtNetSchedule schedule;
  schedule.Due(Running(500'000), 0);
  const auto rate = schedule.Due(Running(500'000, TFrameRate::fr2997Drop), 0);
  ASSERT_TRUE(rate.has_value());
  EXPECT_EQ(rate->Rate, TFrameRate::fr2997Drop);
  EXPECT_FALSE(schedule.Due(Running(500'000, TFrameRate::fr2997Drop), 0).has_value());
  schedule.Forget();
  EXPECT_TRUE(schedule.Due(Running(500'000, TFrameRate::fr2997Drop), 0).has_value());
}

TEST(ArtNetSchedule, DropFrameNumbersFollowTheClock) {
  TArtNetSchedule schedule;
  // Minute 0 keeps all its 1800 numbers; the next begins at 00:01:00:02.
  const std::int64_t minuteUs = FrameStartTicks(1800, TFrameRate::fr2997Drop, 1'000'000);
  const auto due = schedule.Due(Running(minuteUs, TFrameRate::fr2997Drop), 0);
  ASSERT_TRUE(due.has_value());
  EXPECT_EQ(due->Time, (TMTCTime{0, 1, 0, 2}));
}

}  // namespace
