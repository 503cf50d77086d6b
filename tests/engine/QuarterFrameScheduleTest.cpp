// The generator's schedules: which timer wakes each, how many steps a wake
// takes, and the free stream's pieces at the other rates due on the counter
// (simulated here: it counts whole milliseconds).
#if !defined(_WIN32)

#include "engine/QuarterFrameSchedule.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/PerformanceClock.h"
#include "platform/standin/KernelControl.h"

namespace {

TEST(QuarterFrameSchedule, EachWayOfRunningHasItsTimerAndItsMostStepsAWake) {
  TEveryWakeSchedule everyWake;
  TDueSchedule due;
  TFollowingSchedule following(TFrameRate::fr25, {});
  struct TCase {
    const IQuarterFrameSchedule& schedule;
    std::uint32_t period;
    std::uint32_t resolution;
    int most;
  };
  for (const TCase& c :
       {TCase{everyWake, 10, 5, 1}, TCase{due, 1, 0, 2}, TCase{following, 1, 0, 3}}) {
    EXPECT_EQ(c.schedule.WakePeriodMs(), c.period);
    EXPECT_EQ(c.schedule.WakeResolutionMs(), c.resolution);
    EXPECT_EQ(c.schedule.MostStepsPerWake(), c.most);
  }
  // Every wake at 25 frames per second is the stream's next piece.
  EXPECT_EQ(everyWake.Step(0).Kind, TFollowStep::TKind::NextPiece);
  EXPECT_EQ(everyWake.Step(0).Kind, TFollowStep::TKind::NextPiece);
}

TEST(QuarterFrameSchedule, AtTheOtherRatesEachPieceIsDueAtItsOwnMomentSinceTheStart) {
  standin::ResetKernel();
  standin::UseSimulatedTime(true);
  TDueSchedule due;
  due.Start(TFrameRate::fr30);
  const std::uint64_t start = standin::ElapsedMilliseconds();
  // 30 frames per second: a piece every 8.333 ms, floored to the counter.
  int sent = 0;
  std::vector<std::uint64_t> moments;
  for (int ms = 0; ms < 50; ++ms) {
    while (due.Step(PerformanceMicroseconds()).Kind == TFollowStep::TKind::NextPiece) {
      ++sent;
      moments.push_back(standin::ElapsedMilliseconds() - start);
    }
    standin::AdvanceTime(1);
  }
  EXPECT_EQ(moments, (std::vector<std::uint64_t>{8, 16, 25, 33, 41}));
  EXPECT_EQ(sent, 5);
  standin::ResetKernel();
}

}  // namespace

#endif
