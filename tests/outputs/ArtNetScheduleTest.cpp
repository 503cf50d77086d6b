/*
 * Feeds TArtNetSchedule hand-made show readings and checks when it hands out a packet and with
 * which time. No timer, socket or clock takes part. Due() compares a reading with what earlier
 * calls left behind, so the order of calls matters and each test builds its own schedule. Calls
 * whose result is dropped only set up that earlier state.
 */
#include "outputs/ArtNetSchedule.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/TimeCodePrinter.h"

namespace {

// A reading of a running show; at the default rate a frame lasts 40,000 us. Stopped readings are
// written out where they are needed.
TShowReading Running(std::int64_t us, TFrameRate rate = TFrameRate::fr25) {
  return {true, us, rate};
}

TEST(ArtNetSchedule, OnePacketAsEachFrameBegins) {
  TArtNetSchedule schedule;
  // The very first reading is sent whatever it holds, as nothing went out before it.
  ASSERT_TRUE(schedule.Due(Running(0), 3).has_value());
  std::vector<TMTCTime> sent;
  // Every millisecond of 200: 40 ms frames at 25.
  for (std::int64_t us = 1000; us <= 200'000; us += 1000) {
    if (const auto due = schedule.Due(Running(us), 3)) {
      // The readings step by 1 ms and the edges are multiples of 40 ms, so each edge is hit
      // exactly and no lateness is allowed for.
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
  // 3 s and 610 ms: 610 / 40 gives frame 15, already 10 ms old. The jump is sent without waiting
  // for frame 16.
  const auto jumped = schedule.Due(Running(3'610'000), 0);
  ASSERT_TRUE(jumped.has_value());
  EXPECT_EQ(jumped->Time, (TMTCTime{0, 0, 3, 15}));
  EXPECT_FALSE(schedule.Due(Running(3'611'000), 0).has_value());
}

// The show's line moved while following: by how much, and from how far into
// frame 5 (200 ms at 25), with what the desk is sent at once and then over
// the next 100 ms of the show.
struct TLineMove {
  const char* name;
  std::int64_t intoFrameUs;
  std::int64_t moveUs;
  // Frame number of the packet sent on the moved reading itself, or nullopt if that reading must
  // send nothing.
  std::optional<int> atOnce;
  std::vector<int> after;
};

// GoogleTest finds this by its name and argument type and prints the case's name instead of its
// raw bytes.
void PrintTo(const TLineMove& move, std::ostream* out) {
  *out << move.name;
}

class ArtNetScheduleLineMove : public testing::TestWithParam<TLineMove> {};

TEST_P(ArtNetScheduleLineMove, BackWithinAFrameHoldsForwardSkipsAndBeyondAFrameJumps) {
  const TLineMove& move = GetParam();
  TArtNetSchedule schedule;
  // Puts the schedule in frame 4, 5 ms before the edge, so that frame 5 goes out as an ordinary
  // next frame and not as a first reading.
  schedule.Due(Running(195'000), 0);
  const std::int64_t before = 200'000 + move.intoFrameUs;
  ASSERT_TRUE(schedule.Due(Running(200'000), 0).has_value());
  schedule.Due(Running(before), 0);
  std::optional<int> atOnce;
  if (const auto due = schedule.Due(Running(before + move.moveUs), 0)) {
    atOnce = due->Time.Frames;
  }
  EXPECT_EQ(atOnce, move.atOnce);
  std::vector<int> after;
  // Starts 1 ms after the moved reading, which was judged above, and covers the 100 ms that
  // follow.
  for (std::int64_t us = before + move.moveUs + 1000; us <= before + move.moveUs + 100'000;
       us += 1000) {
    if (const auto due = schedule.Due(Running(us), 0)) {
      after.push_back(due->Time.Frames);
    }
  }
  EXPECT_EQ(after, move.after);
}

// Traced in show time: BackAcrossTheEdge goes from 202 to 196 ms, and frame 5 is not repeated at
// 200. BackByAlmostAFrame goes from 201 to 161 ms, exactly one frame, and is still held; only 6,
// at 240, falls before 261. BackBeyondAFrame lands at 151 ms in frame 3 and counts on from there.
// ForwardPastAFrame goes from 210 to 285 ms, so 7 is sent and 6 never is.
INSTANTIATE_TEST_SUITE_P(Moves, ArtNetScheduleLineMove,
                         testing::Values(
                             // 6 ms back, 2 ms after frame 5 began: 5 stays, 6 goes when it begins.
                             TLineMove{"BackAcrossTheEdge", 2'000, -6'000, std::nullopt, {6, 7}},
                             TLineMove{"BackWithinTheFrame", 20'000, -6'000, std::nullopt, {6, 7}},
                             TLineMove{"BackByAlmostAFrame", 1'000, -40'000, std::nullopt, {6}},
                             // Beyond a frame it is a jump back, sent at once.
                             TLineMove{"BackBeyondAFrame", 1'000, -50'000, 3, {4, 5, 6}},
                             TLineMove{"ForwardAcrossTheEdge", 36'000, 6'000, 6, {7, 8}},
                             TLineMove{"ForwardPastAFrame", 10'000, 75'000, 7, {8, 9}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ArtNetSchedule, AStopIsSentOnceWithTheTimeHeld) {
  TArtNetSchedule schedule;
  schedule.Due(Running(1'000'000), 0);
  // 234 ms into the second is frame 5, as 5 * 40 = 200. The frame is cut down, not rounded to the
  // nearer one.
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
  // The time is the same as before, so only the changed rate can cause this packet.
  const auto rate = schedule.Due(Running(500'000, TFrameRate::fr2997Drop), 0);
  ASSERT_TRUE(rate.has_value());
  EXPECT_EQ(rate->Rate, TFrameRate::fr2997Drop);
  EXPECT_FALSE(schedule.Due(Running(500'000, TFrameRate::fr2997Drop), 0).has_value());
  // The same reading was refused a line earlier; after Forget() it counts as new.
  schedule.Forget();
  EXPECT_TRUE(schedule.Due(Running(500'000, TFrameRate::fr2997Drop), 0).has_value());
}

TEST(ArtNetSchedule, DropFrameNumbersFollowTheClock) {
  TArtNetSchedule schedule;
  // Minute 0 keeps all its 1800 numbers; the next begins at 00:01:00:02.
  const std::int64_t minuteUs = FrameStartTicks(1800, TFrameRate::fr2997Drop, 1'000'000);
  // A frame lasts 1001/30000 s here, so frame 1800 begins at 60.06 s, not at 60 s.
  const auto due = schedule.Due(Running(minuteUs, TFrameRate::fr2997Drop), 0);
  ASSERT_TRUE(due.has_value());
  EXPECT_EQ(due->Time, (TMTCTime{0, 1, 0, 2}));
}

}  // namespace
