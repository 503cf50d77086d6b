#include "engine/QuarterFrameSchedule.h"

#include "platform/PerformanceClock.h"

TFollowStep TEveryWakeSchedule::Step(std::int64_t nowUs) {
  TFollowStep step;
  step.Kind = TFollowStep::TKind::NextPiece;
  step.WakeUs = nowUs + WakePeriodMs() * 1000;
  return step;
}

void TDueSchedule::Start(TFrameRate rate) {
  FRate = rate;
  FTicksPerSecond = PerformanceTicksPerSecond();
  FStartTicks = PerformanceTicks();
  FIndex = 1;
}

TFollowStep TDueSchedule::Step(std::int64_t nowUs) {
  TFollowStep step;
  step.WakeUs = nowUs;
  std::int64_t now = PerformanceTicks();
  const std::int64_t due = FStartTicks + QuarterFrameDueTicks(FIndex, FRate, FTicksPerSecond);
  const std::int64_t wakePeriod = FTicksPerSecond * WakePeriodMs() / 1000;
  if (due > now && due - now < wakePeriod) {
    while (now < due) {
      now = PerformanceTicks();
    }
  }
  if (now < due) {
    return step;
  }
  ++FIndex;
  step.Kind = TFollowStep::TKind::NextPiece;
  return step;
}
