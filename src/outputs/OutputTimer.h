#pragma once
// The periodic multimedia timer that wakes an output, on the timer's own
// thread. A callback that comes after the timer's owner has gone (Windows
// does not promise that a kill waits for one in progress) finds it no longer
// registered and does nothing.
#include <functional>

#include "platform/Api.h"

class TOutputTimer {
 public:
  using TTick = std::function<void()>;

  // Starts at once; see Running.
  TOutputTimer(UINT periodMs, TTick tick);
  // Returns when no tick of this timer runs any more, and none starts.
  ~TOutputTimer();
  TOutputTimer(const TOutputTimer&) = delete;
  TOutputTimer& operator=(const TOutputTimer&) = delete;

  // false when the system refused the timer; Start tries again. Both from
  // the owner's thread.
  bool Running() const { return FId != 0; }
  bool Start();

 private:
  static void CALLBACK Callback(UINT uTimerID, UINT uMsg, DWORD_PTR dwUser, DWORD_PTR dw1,
                                DWORD_PTR dw2);

  UINT FPeriodMs;
  TTick FTick;
  UINT FId = 0;
};
