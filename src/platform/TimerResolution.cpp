/*
 * Holds a timer resolution request for the object's lifetime and ends it only if it was granted.
 */
#include "platform/TimerResolution.h"

TTimerResolution::TTimerResolution() : FGranted(timeBeginPeriod(PeriodMs) == TIMERR_NOERROR) {}

TTimerResolution::~TTimerResolution() {
  if (FGranted) {
    timeEndPeriod(PeriodMs);
  }
}
