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
  // Due moments are counted in the counter's own ticks from the start, so
  // that nothing adds up; only the comparison is in microseconds.
  const std::int64_t dueUs = TicksToMicroseconds(
      FStartTicks + QuarterFrameDueTicks(FIndex, FRate, FTicksPerSecond), FTicksPerSecond);
  TFollowStep step;
  if (nowUs < dueUs) {
    step.WakeUs = dueUs;
    return step;
  }
  ++FIndex;
  step.Kind = TFollowStep::TKind::NextPiece;
  step.WakeUs = nowUs;
  return step;
}
