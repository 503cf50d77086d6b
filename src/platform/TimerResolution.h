#pragma once
// The system timer's finest period for as long as an object lives. Windows
// runs its timers at 15.6 ms steps unless a process asks for finer ones, and
// since Windows 10 2004 it does so per process: a 10 ms periodic timer then
// fires at 15.6 and 0 ms. The request is made at construction
// (timeBeginPeriod) and undone at destruction by the paired timeEndPeriod,
// which is made only when the system granted the request.
#include "platform/Api.h"

class TTimerResolution {
 public:
  static constexpr UINT PeriodMs = 1;

  TTimerResolution();
  ~TTimerResolution();
  TTimerResolution(const TTimerResolution&) = delete;
  TTimerResolution& operator=(const TTimerResolution&) = delete;

  bool Granted() const { return FGranted; }

 private:
  bool FGranted;
};
