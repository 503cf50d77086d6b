/*
 * Checks on a simulated microsecond clock when TFollowSchedule sends quarter frames, when it sends
 * a full frame and when it sends nothing. A test builds a schedule, hands it a target and inspects
 * the recorded steps, mostly through RunSchedule. The schedule keeps its place in the stream
 * between runs, so several tests run it once to settle it and then feed a changed target from the
 * moment the first run ended. At fr25 a frame lasts 40'000 us and a quarter frame 10'000 us, which
 * gives the round numbers below.
 */
#include "engine/FollowSchedule.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "TimeCodePrinter.h"

namespace {

using TKind = TFollowStep::TKind;

struct TSent {
  // Our clock's time of sending, not the time code; the time code is in Step.
  std::int64_t Us;
  TFollowStep Step;
};

// Runs the schedule as the generator does: wakes when asked to, at whole
// microseconds, until the end, and records what it sent.
std::vector<TSent> RunSchedule(TFollowSchedule& schedule, const TFollowTarget& target,
                               std::int64_t fromUs, std::int64_t toUs) {
  std::vector<TSent> sent;
  std::int64_t now = fromUs;
  // The end is exclusive: a piece due exactly at toUs is left for the next run, which can start at
  // that same value.
  while (now < toUs) {
    const TFollowStep step = schedule.Step(target, now);
    if (step.Kind != TKind::Nothing) {
      sent.push_back({now, step});
    }
    EXPECT_GE(step.WakeUs, now);
    // After a sent step the next wake may be the same microsecond, which lets a full frame and
    // piece 0 go out together. After Nothing the clock moves on by at least 1 us, so an idle
    // schedule cannot hold the loop in place.
    now = step.Kind == TKind::Nothing ? std::max(step.WakeUs, now + 1) : step.WakeUs;
  }
  return sent;
}

// The time code stands at timeCodeUs when our clock reads anchorUs and runs on from there at rate.
// Playing(0, 0, 1.001) therefore stands at 60'060'000 when our clock reads 60'000'000.
TFollowTarget Playing(std::int64_t anchorUs, std::int64_t timeCodeUs, double rate = 1.0) {
  return {true, anchorUs, timeCodeUs, rate};
}

// The time code a quarter frame stands for, in microseconds.
std::int64_t PieceTimeCodeUs(const TFollowStep& step, TFrameRate rate) {
  // Step.Time is the time the whole eight-piece cycle carries, so the piece's own offset is added.
  // Piece 3 of 00:00:04:00 at fr25 gives 4'000'000 + 30'000 = 4'030'000.
  return FrameStartTicks(FrameNumber(step.Time, rate), rate, 1'000'000) +
         QuarterFrameDueTicks(step.Piece, rate, 1'000'000);
}

TEST(FollowSchedule, SteadyPlayerGivesTheEvenStreamOfEachRate) {
  for (TFrameRate rate : kFrameRates) {
    SCOPED_TRACE(FrameRateName(rate));
    TFollowSchedule schedule(rate, {});
    const TFollowTarget target = Playing(5'000'000, 0);
    // Starts 10 ms before the anchor, where the time code is still negative, to show that nothing
    // goes out before zero. The two seconds hold 192 pieces even at 24 frames.
    const auto sent = RunSchedule(schedule, target, 4'990'000, 7'000'000);
    ASSERT_GT(sent.size(), 100u);
    for (std::size_t i = 0; i < sent.size(); ++i) {
      ASSERT_EQ(sent[i].Step.Kind, TKind::QuarterFrame) << i;
      EXPECT_EQ(sent[i].Step.Piece, i % 8) << i;
      // Each piece leaves at the moment the followed clock reaches its time.
      EXPECT_NEAR(sent[i].Us - 5'000'000, PieceTimeCodeUs(sent[i].Step, rate), 1) << i;
    }
    EXPECT_EQ(sent[0].Us, 5'000'000);
  }
}

TEST(FollowSchedule, AFastPlayerGetsPiecesCloserTogether) {
  TFollowSchedule schedule(TFrameRate::fr25, {});
  const auto sent = RunSchedule(schedule, Playing(0, 0, 1.001), 0, 60'000'000);
  ASSERT_FALSE(sent.empty());
  // After a minute of our clock the time code stands at 60.06 s.
  EXPECT_NEAR(static_cast<double>(PieceTimeCodeUs(sent.back().Step, TFrameRate::fr25)),
              60'060'000.0, 10'000.0);
  for (const TSent& s : sent) {
    EXPECT_EQ(s.Step.Kind, TKind::QuarterFrame);
  }
}

TEST(FollowSchedule, TheDelayHoldsTheTimeCodeAtZeroUntilItRunsOut) {
  TFollowSchedule schedule(TFrameRate::fr25, {});
  // The player started at 1 s; a delay of 300 ms puts the time code 300 ms behind.
  const auto sent = RunSchedule(schedule, Playing(1'000'000, -300'000), 1'000'000, 1'400'000);
  ASSERT_FALSE(sent.empty());
  // The time code climbs from -300'000 and reaches zero 300'000 us after the anchor at 1'000'000.
  EXPECT_EQ(sent.front().Us, 1'300'000);
  EXPECT_EQ(sent.front().Step.Kind, TKind::QuarterFrame);
  EXPECT_EQ(sent.front().Step.Time, (TMTCTime{0, 0, 0, 0}));
}

// The full frame carries the frame that holds the new time: 10'020'000 / 40'000 is 250.5, so frame
// 250, which is 00:00:10:00. Piece 0 follows in the same microsecond although its own time has
// already passed.
TEST(FollowSchedule, AJumpSendsTheFullFrameThenPieceZeroOfTheNewTime) {
  struct TCase {
    const char* Name;
    std::int64_t NewTimeCodeUs;
    TMTCTime Expected;
  };
  const TCase cases[] = {
      {"seek forward", 120'000'000, {0, 2, 0, 0}},
      {"seek back", 10'020'000, {0, 0, 10, 0}},
      {"back to the start", 0, {0, 0, 0, 0}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TFollowSchedule schedule(TFrameRate::fr25, {});
    // This run starts 30 s away from the schedule's zero, so it relocates too. Its full second
    // lets the gap after that full frame run out, or the jump under test would have to wait.
    RunSchedule(schedule, Playing(0, 30'000'000), 0, 1'000'000);
    const auto sent =
        RunSchedule(schedule, Playing(1'000'000, c.NewTimeCodeUs), 1'000'000, 1'100'000);
    ASSERT_GE(sent.size(), 2u);
    EXPECT_EQ(sent[0].Step.Kind, TKind::FullFrame);
    EXPECT_EQ(sent[0].Step.Time, c.Expected);
    EXPECT_EQ(sent[0].Us, 1'000'000);
    EXPECT_EQ(sent[1].Step.Kind, TKind::QuarterFrame);
    EXPECT_EQ(sent[1].Step.Time, c.Expected);
    EXPECT_EQ(sent[1].Step.Piece, 0);
    EXPECT_EQ(sent[1].Us, 1'000'000);
    for (std::size_t i = 2; i < sent.size(); ++i) {
      EXPECT_EQ(sent[i].Step.Kind, TKind::QuarterFrame) << i;
    }
  }
}

// At 1'000'000 the stream stands at 11'000'000, and each shift stays under the 40'000 us of a
// frame. With a negative shift the stream is ahead and has to wait; with a positive one it is
// behind and has to hurry.
TEST(FollowSchedule, ADifferenceBelowAFrameShiftsPiecesAndNeverJumps) {
  for (std::int64_t shiftUs : {-35'000, -15'000, 15'000, 35'000}) {
    SCOPED_TRACE(shiftUs);
    TFollowSchedule schedule(TFrameRate::fr25, {});
    RunSchedule(schedule, Playing(0, 10'000'000), 0, 1'000'000);
    const auto sent =
        RunSchedule(schedule, Playing(1'000'000, 11'000'000 + shiftUs), 1'000'000, 1'500'000);
    ASSERT_FALSE(sent.empty());
    // Zero means no piece seen yet; real send times here start at 1'000'000.
    std::int64_t previousUs = 0;
    for (const TSent& s : sent) {
      EXPECT_EQ(s.Step.Kind, TKind::QuarterFrame);
      // Catching up never bunches the pieces closer than half a period.
      if (previousUs != 0) {
        // Pieces 5 ms apart gain 5 ms each on the normal 10 ms period, so making up 35 ms takes at
        // least seven of them.
        EXPECT_GE(s.Us - previousUs, 5'000);
      }
      previousUs = s.Us;
    }
    // Within a quarter of a second the stream is back on the followed clock.
    const TSent& last = sent.back();
    // The clock's time code at last.Us is 11'000'000 + shiftUs + (last.Us - 1'000'000), which
    // shortens to the sum used here.
    EXPECT_NEAR(static_cast<double>(PieceTimeCodeUs(last.Step, TFrameRate::fr25)),
                static_cast<double>(10'000'000 + shiftUs + last.Us), 1.0);
  }
}

TEST(FollowSchedule, APausedPlayerStopsTheStreamAndTheResumeGoesOnWithoutAJump) {
  TFollowSchedule schedule(TFrameRate::fr25, {});
  RunSchedule(schedule, Playing(0, 0), 0, 2'000'000);
  // The first run ends with the piece of 1'990'000, so the pause stands exactly where the next
  // piece is due and there is nothing to correct.
  const TFollowTarget paused{false, 2'000'000, 2'000'000, 1.0};
  EXPECT_TRUE(RunSchedule(schedule, paused, 2'000'000, 3'000'000).empty());
  const auto resumed = RunSchedule(schedule, Playing(3'000'000, 2'000'000), 3'000'000, 3'100'000);
  ASSERT_FALSE(resumed.empty());
  EXPECT_EQ(resumed.front().Step.Kind, TKind::QuarterFrame);
  // The piece due at 2'000'000 was held back by the pause and leaves the moment the clock runs
  // again.
  EXPECT_EQ(resumed.front().Us, 3'000'000);
}

TEST(FollowSchedule, APauseFarFromWhereTheStreamRanRelocatesWithAFullFrame) {
  TFollowSchedule schedule(TFrameRate::fr25, {});
  RunSchedule(schedule, Playing(0, 0), 0, 2'000'000);
  // The pause was noticed late: the player stands 200 ms behind the stream.
  const auto sent = RunSchedule(schedule, {false, 2'000'000, 1'800'000, 1.0}, 2'000'000, 2'500'000);
  // A paused target gets the full frame alone; no quarter frames follow until it plays.
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].Step.Kind, TKind::FullFrame);
  // 1'800'000 / 40'000 is frame 45, that is one second and 20 frames.
  EXPECT_EQ(sent[0].Step.Time, (TMTCTime{0, 0, 1, 20}));
}

TEST(FollowSchedule, DropFrameTimesSkipTheFirstTwoNumbersOfTheMinute) {
  TFollowSchedule schedule(TFrameRate::fr2997Drop, {});
  // A second before the first minute's end of real time.
  const std::int64_t start = FrameStartTicks(1798 - 60, TFrameRate::fr2997Drop, 1'000'000);
  const auto sent = RunSchedule(schedule, Playing(0, start), 0, 3'000'000);
  bool sawMinute = false;
  for (const TSent& s : sent) {
    // The schedule starts at zero, far from the target, so a full frame can come before the
    // pieces.
    if (s.Step.Kind != TKind::QuarterFrame) {
      continue;
    }
    EXPECT_TRUE(IsValidTime(s.Step.Time, TFrameRate::fr2997Drop))
        << ::testing::PrintToString(s.Step.Time);
    if (s.Step.Time.Minutes == 1) {
      sawMinute = true;
    }
  }
  // Without this the test would also pass if the run never reached the minute where numbers are
  // skipped.
  EXPECT_TRUE(sawMinute);
}

TEST(FollowSchedule, RelocateSendsAFullFrameEvenInStep) {
  TFollowSchedule schedule(TFrameRate::fr25, {});
  RunSchedule(schedule, Playing(0, 0), 0, 1'000'000);
  schedule.Relocate();
  const auto sent = RunSchedule(schedule, Playing(0, 0), 1'000'000, 1'050'000);
  ASSERT_GE(sent.size(), 2u);
  EXPECT_EQ(sent[0].Step.Kind, TKind::FullFrame);
  EXPECT_EQ(sent[0].Step.Time, (TMTCTime{0, 0, 1, 0}));
  for (std::size_t i = 1; i < sent.size(); ++i) {
    EXPECT_EQ(sent[i].Step.Kind, TKind::QuarterFrame) << i;
  }
}

// A target that jumps by a second every 30 ms, as a player whose reports
// make no line: the schedule asked as the generator's waking timer does.
TEST(FollowSchedule, FullFramesComeAtMostEveryQuarterSecondHoweverOftenTheClockJumps) {
  TFollowSchedule schedule(TFrameRate::fr25, {});
  std::vector<TSent> sent;
  for (std::int64_t now = 0; now < 3'000'000; now += 1000) {
    const std::int64_t jump = now / 30'000;
    const TFollowTarget target = Playing(jump * 30'000, jump * 1'000'000);
    // Several steps can be due at one wake, such as a full frame and its piece 0; the limit of
    // three keeps a wake finite.
    for (int i = 0; i < 3; ++i) {
      const TFollowStep step = schedule.Step(target, now);
      if (step.Kind == TKind::Nothing) {
        break;
      }
      sent.push_back({now, step});
    }
  }
  std::vector<std::int64_t> fullFrames;
  for (const TSent& s : sent) {
    if (s.Step.Kind == TKind::FullFrame) {
      fullFrames.push_back(s.Us);
    }
  }
  // The lower bound shows that full frames are delayed by the gap and not lost; three seconds hold
  // twelve quarter seconds.
  ASSERT_GE(fullFrames.size(), 10u);
  EXPECT_LE(fullFrames.size(), 13u);
  for (std::size_t i = 1; i < fullFrames.size(); ++i) {
    EXPECT_GE(fullFrames[i] - fullFrames[i - 1], TFollowSchedule::RelocateGapUs) << i;
  }
}

TEST(FollowSchedule, SyncWaitsForTheQuarterSecondAfterTheLastFullFrame) {
  TFollowSchedule schedule(TFrameRate::fr25, {});
  // The jump from zero to one minute sends a full frame at 0, and the gap counts from there.
  RunSchedule(schedule, Playing(0, 60'000'000), 0, 100'000);
  schedule.Relocate();
  const auto sent = RunSchedule(schedule, Playing(0, 60'000'000), 100'000, 400'000);
  std::vector<std::int64_t> fullFrames;
  for (const TSent& s : sent) {
    if (s.Step.Kind == TKind::FullFrame) {
      fullFrames.push_back(s.Us);
    }
  }
  // Relocate was called at 100'000, yet the frame waits until 250'000 and goes out only once.
  EXPECT_EQ(fullFrames, std::vector<std::int64_t>{TFollowSchedule::RelocateGapUs});
}

// Receivers take quarter frames near normal speed only; elsewhere they get
// the clock's time as a full frame four times a second.
TEST(FollowSchedule, OffNormalSpeedTheTimeCodeIsAFullFrameEveryQuarterSecond) {
  struct TCase {
    double Rate;
    bool QuarterFrames;
  };
  // The pairs 0.92 / 0.93 and 1.07 / 1.08 pin both edges of the range that still gets quarter
  // frames.
  const TCase cases[] = {{0.25, false}, {0.5, false},  {0.92, false}, {0.93, true}, {1.0, true},
                         {1.07, true},  {1.08, false}, {2.0, false},  {4.0, false}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Rate);
    TFollowSchedule schedule(TFrameRate::fr25, {});
    const TFollowTarget target = Playing(0, 10'000'000, c.Rate);
    const auto sent = RunSchedule(schedule, target, 0, 2'000'000);
    ASSERT_FALSE(sent.empty());
    // The first full frame locates the receivers to the start.
    EXPECT_EQ(sent[0].Step.Kind, TKind::FullFrame);
    std::size_t fullFrames = 0;
    std::size_t quarterFrames = 0;
    for (const TSent& s : sent) {
      if (s.Step.Kind == TKind::FullFrame) {
        ++fullFrames;
        // The followed clock's frame at that moment.
        EXPECT_EQ(s.Step.Time,
                  TimeCodeAtTicks(target.TimeCodeUsAt(s.Us), TFrameRate::fr25, 1'000'000));
      } else {
        ++quarterFrames;
      }
    }
    if (c.QuarterFrames) {
      EXPECT_EQ(fullFrames, 1u);
      // The slowest rate with quarter frames, 0.93, gives about 186 pieces in two seconds.
      EXPECT_GT(quarterFrames, 180u);
    } else {
      EXPECT_EQ(quarterFrames, 0u);
      // They leave at 0, 250'000 and so on up to 1'750'000; the one at 2'000'000 falls outside the
      // run.
      EXPECT_EQ(fullFrames, 8u);
      for (std::size_t i = 1; i < sent.size(); ++i) {
        EXPECT_EQ(sent[i].Us - sent[i - 1].Us, TFollowSchedule::RelocateGapUs) << i;
      }
    }
  }
}

TEST(FollowSchedule, TakesOverTheCycleInProgress) {
  // The free stream sent pieces 0 to 2 of 00:00:04:00; the next is piece 3,
  // due at 4 s and three quarters of a frame.
  TFollowSchedule schedule(TFrameRate::fr25, TMTCTime{0, 0, 4, 0}, 3);
  const auto sent = RunSchedule(schedule, Playing(0, 4'030'000), 0, 100'000);
  ASSERT_GE(sent.size(), 6u);
  for (std::size_t i = 0; i < sent.size(); ++i) {
    ASSERT_EQ(sent[i].Step.Kind, TKind::QuarterFrame) << i;
    EXPECT_EQ(sent[i].Step.Piece, (i + 3) % 8) << i;
  }
  EXPECT_EQ(sent[0].Step.Time, (TMTCTime{0, 0, 4, 0}));
  // Entries 0 to 4 are pieces 3 to 7 of the old cycle. Entry 5 is piece 0 of the next, which
  // carries a time two frames later.
  EXPECT_EQ(sent[5].Step.Time, (TMTCTime{0, 0, 4, 2}));
}

TEST(FollowSchedule, StartsFromTheFrameAnnouncedLast) {
  // Without a piece number the next one is piece 0. The target stands at the same time, so no full
  // frame is needed to locate the receivers.
  TFollowSchedule schedule(TFrameRate::fr25, TMTCTime{0, 0, 4, 0});
  EXPECT_EQ(schedule.CycleTime(), (TMTCTime{0, 0, 4, 0}));
  const auto sent = RunSchedule(schedule, Playing(0, 4'000'000), 0, 50'000);
  ASSERT_FALSE(sent.empty());
  EXPECT_EQ(sent[0].Step.Kind, TKind::QuarterFrame);
}

}  // namespace
