#pragma once
// Windows 10 and 11 save power on a process whose window is minimised or
// hidden: they slow its processor (execution speed throttling) and, on
// Windows 11, ignore its timer resolution request, so the time code's 10 ms
// timer would run at 15.6 ms steps while an operator has the panel minimised.
// A process may opt out of both.

struct TThrottlingOptOut {
  bool ExecutionSpeed = false;
  bool TimerResolution = false;
};

// Asks the system to throttle the current process in neither way; answers
// which of the two it accepted. Each is asked for on its own, since a
// Windows 10 that does not know the timer resolution's kind refuses a call
// that names it. A system without SetProcessInformation (before Windows 8,
// looked up at run time) or without power throttling accepts neither, and the
// program runs as it always has.
TThrottlingOptOut OptOutOfPowerThrottling();
