#pragma once
// Test control of the stand-in's clock, which both the tick count and the
// window thread's message queue (timers, timed waits) run on.
//
// Real time (the default) follows the steady clock. Simulated time stands
// still until something would have to wait: then it jumps straight to the
// next timer, delayed message or time-out, so a test of a 500 ms wait takes no
// time at all and always ends the same way.
#include <cstdint>

#include "platform/standin/Types.h"

namespace standin {

void UseSimulatedTime(bool simulated);
// The tick count from now on continues from this value (and wraps after
// 49.7 days' worth, as the real one does).
void SetTickCount(DWORD ticks);
// Simulated time only: moves the clock on without dispatching anything.
void AdvanceTime(DWORD milliseconds);
// Milliseconds the clock has moved since it started, never wrapping.
std::uint64_t ElapsedMilliseconds();
// Handles that are still open (events and those of NewKernelHandle).
int OpenKernelHandleCount();
// Back to real time at the machine's tick count, no open handles, and an empty
// message queue without timers.
void ResetKernel();

}  // namespace standin
