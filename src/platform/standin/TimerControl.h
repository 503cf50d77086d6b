#pragma once
// Test control of the stand-in's periodic timer and of Sleep: the timer's
// refusal and kill behaviour, timers fired by hand, and the Sleep calls made.
#include <chrono>
#include <functional>
#include <vector>

#include "platform/standin/Kernel.h"
#include "platform/standin/Mmsystem.h"

namespace standin {

// true: timeSetEvent answers 0 (refused) until switched back.
void SetTimerRefuses(bool refuses);

// Real Windows does not promise that timeKillEvent waits for a callback that
// is running at that moment; the stand-in does wait by default (never when
// called from that callback itself, which would deadlock). false: it returns at
// once, so that a test can show that a caller guards itself. Either way no
// callback of that timer starts after timeKillEvent has returned; one that the
// timer's thread had already decided to make may still enter the callback.
void SetTimerKillWaitsForCallback(bool waits);

// Called on a timer's thread once it has decided to make a callback, just
// before the call; a test blocks in it to hold a callback that a kill can no
// longer stop but that has not reached its code yet. Empty: none.
void SetTimerDispatchHook(std::function<void(UINT id)> hook);

// true: timers set from now on get no thread of their own; they fire only
// through FireTimer. For tests that need every tick under their control.
void SetTimersManual(bool manual);

// Calls the callback of the timer once, on the caller's thread, with the
// arguments its own thread would pass; false when no such timer is active.
// Unlike a timer's own thread it does not hold back a kill made meanwhile.
bool FireTimer(UINT id);

struct TimerInfo {
  UINT id;
  UINT delay;
  UINT resolution;
  bool periodic;
};

// Timers set and not yet killed or expired, in the order they were set.
std::vector<TimerInfo> ActiveTimers();

struct SleepCall {
  DWORD milliseconds;
  std::chrono::steady_clock::time_point start;
};

// Every Sleep made on any thread, in the order the calls began.
std::vector<SleepCall> SleepCalls();

struct TimerPeriodCall {
  bool begin;  // timeBeginPeriod, else timeEndPeriod
  UINT period;
  MMRESULT result;
};

// true: timeBeginPeriod answers TIMERR_NOCANDO, as a system that cannot give
// the period, until switched back.
void SetTimerPeriodsRefused(bool refused);

// Every timeBeginPeriod and timeEndPeriod on any thread, in order.
std::vector<TimerPeriodCall> TimerPeriodCalls();
// The periods begun and not yet ended, one entry per granted begin.
std::vector<UINT> TimerPeriodsInForce();

// Kills every timer (waiting for callbacks in progress), forgets the Sleep
// calls, the timer periods and the dispatch hook, and switches back to threaded, accepting,
// waiting timers. Not from inside a timer callback.
void ResetTimers();

}  // namespace standin
