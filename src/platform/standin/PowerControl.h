#pragma once
// Test control of the stand-in's power settings: which kinds of throttling
// the system knows (a Windows 10 before 21H2 knows execution speed only), and
// a record of every SetProcessInformation call.
#include <vector>

#include "platform/standin/Power.h"

namespace standin {

// The kinds that SetProcessInformation accepts in a control mask; by default
// both PROCESS_POWER_THROTTLING_EXECUTION_SPEED and ..._IGNORE_TIMER_RESOLUTION.
void SetKnownThrottlingKinds(ULONG kinds);

struct ProcessInformationCall {
  PROCESS_INFORMATION_CLASS informationClass;
  PROCESS_POWER_THROTTLING_STATE state;  // as passed, when the size was right
  BOOL result;
};

// Every SetProcessInformation, in order.
std::vector<ProcessInformationCall> ProcessInformationCalls();
// The throttling switched off for the process by calls that succeeded, as
// PROCESS_POWER_THROTTLING_* bits.
ULONG ThrottlingSwitchedOff();

// Both kinds known, no calls, nothing switched off. (A removed entry point,
// RemoveEntryPoint of GlassControl.h, comes back with ResetGlass.)
void ResetPower();

}  // namespace standin
