#pragma once
// The timer periods of the stand-in, apart from its timers: the reset that
// ResetTimers makes.
namespace standin::detail {

void ResetTimerPeriods();

}  // namespace standin::detail
