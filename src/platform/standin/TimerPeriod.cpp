// Stand-in of the requests for the system timer's period: a count per period,
// as the system keeps them, and a record of every call for the tests.
#include "platform/standin/TimerPeriod.h"

#include <algorithm>
#include <mutex>
#include <vector>

#include "platform/standin/Mmsystem.h"
#include "platform/standin/TimerControl.h"

namespace {

// The system's finest timer period.
constexpr UINT kFinestPeriodMs = 1;

// One lock covers both lists and the switch, so the record's order is the order in which calls
// took effect.
struct TimerPeriods {
  std::mutex lock;
  std::vector<standin::TimerPeriodCall> calls;
  // Equal values may repeat: a period begun twice stays in force until it is ended twice.
  std::vector<UINT> inForce;
  bool refused = false;
};

TimerPeriods& Periods() {
  static TimerPeriods periods;
  return periods;
}

}  // namespace

MMRESULT WINAPI timeBeginPeriod(UINT uPeriod) {
  TimerPeriods& periods = Periods();
  std::lock_guard guard(periods.lock);
  // A period of 0 is refused, being below the finest; there is no upper limit. A refused begin is
  // still recorded but puts nothing in force, so its matching end fails too.
  const MMRESULT result =
      uPeriod >= kFinestPeriodMs && !periods.refused ? TIMERR_NOERROR : TIMERR_NOCANDO;
  if (result == TIMERR_NOERROR) {
    periods.inForce.push_back(uPeriod);
  }
  periods.calls.push_back({true, uPeriod, result});
  return result;
}

MMRESULT WINAPI timeEndPeriod(UINT uPeriod) {
  TimerPeriods& periods = Periods();
  std::lock_guard guard(periods.lock);
  MMRESULT result = TIMERR_NOCANDO;
  // Only an exact match counts, and one entry goes: with 5, 5 and 1 in force, ending 5 leaves 5
  // and 1, and ending 2 fails. The refusal switch does not affect ends.
  const auto begun = std::find(periods.inForce.begin(), periods.inForce.end(), uPeriod);
  if (begun != periods.inForce.end()) {
    periods.inForce.erase(begun);
    result = TIMERR_NOERROR;
  }
  periods.calls.push_back({false, uPeriod, result});
  return result;
}

namespace standin {

void SetTimerPeriodsRefused(bool refused) {
  TimerPeriods& periods = Periods();
  std::lock_guard guard(periods.lock);
  periods.refused = refused;
}

std::vector<TimerPeriodCall> TimerPeriodCalls() {
  TimerPeriods& periods = Periods();
  std::lock_guard guard(periods.lock);
  return periods.calls;
}

std::vector<UINT> TimerPeriodsInForce() {
  TimerPeriods& periods = Periods();
  std::lock_guard guard(periods.lock);
  return periods.inForce;
}

namespace detail {

// ResetTimers calls this after releasing its own lock, so the two locks are not nested.
void ResetTimerPeriods() {
  TimerPeriods& periods = Periods();
  std::lock_guard guard(periods.lock);
  periods.calls.clear();
  periods.inForce.clear();
  periods.refused = false;
}

}  // namespace detail

}  // namespace standin
