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
// Simulated time only: a wait with nothing that could end it (no timer, no
// delayed message, no time-out) can still end by a post from another thread.
// It waits for one this long in real time, then throws std::logic_error
// rather than hang the test; 5000 ms until set.
void SetSimulatedStallLimit(DWORD milliseconds);
// The tick count from now on continues from this value (and wraps after
// 49.7 days' worth, as the real one does).
void SetTickCount(DWORD ticks);
// Simulated time only: moves the clock on without dispatching anything.
void AdvanceTime(DWORD milliseconds);
// Milliseconds the clock has moved since it started, never wrapping.
std::uint64_t ElapsedMilliseconds();
// Handles that are still open (events and those of NewKernelHandle).
int OpenKernelHandleCount();
// Back to real time at the machine's tick count, the default stall limit, no
// open handles, and an empty message queue without timers.
void ResetKernel();

}  // namespace standin
