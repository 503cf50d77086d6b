#pragma once
// Microseconds of the performance counter: our one high-resolution clock.
// The player's polls, the time code's follow targets and every test log (MIDI
// loopback, stand-in player) are stamped on it, so that they line up with
// each other, also across processes on one machine.
#include <cstdint>

#include "platform/Api.h"

// The counter itself, in its own ticks, for a schedule that must not round
// to microseconds.
inline std::int64_t PerformanceTicks() {
  LARGE_INTEGER counter;
  QueryPerformanceCounter(&counter);
  return static_cast<std::int64_t>(counter.QuadPart);
}

// Its ticks per second; fixed while the system runs.
inline std::int64_t PerformanceTicksPerSecond() {
  LARGE_INTEGER frequency;
  QueryPerformanceFrequency(&frequency);
  return static_cast<std::int64_t>(frequency.QuadPart);
}

// A moment of the counter in microseconds, floored.
inline std::int64_t TicksToMicroseconds(std::int64_t ticks, std::int64_t perSecond) {
  // Split, so that a counter of many days' uptime does not overflow the product.
  return ticks / perSecond * 1'000'000 + ticks % perSecond * 1'000'000 / perSecond;
}

inline std::int64_t PerformanceMicroseconds() {
  return TicksToMicroseconds(PerformanceTicks(), PerformanceTicksPerSecond());
}
