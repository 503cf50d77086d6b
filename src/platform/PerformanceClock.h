#pragma once
// Microseconds of the performance counter: our one high-resolution clock.
// The player's polls, the time code's follow targets and every test log (MIDI
// loopback, stand-in player) are stamped on it, so that they line up with
// each other, also across processes on one machine.
#include <cstdint>

#include "platform/Api.h"

inline std::int64_t PerformanceMicroseconds() {
  LARGE_INTEGER counter;
  LARGE_INTEGER frequency;
  QueryPerformanceCounter(&counter);
  QueryPerformanceFrequency(&frequency);
  const auto ticks = static_cast<std::int64_t>(counter.QuadPart);
  const auto perSecond = static_cast<std::int64_t>(frequency.QuadPart);
  // Split, so that a counter of many days' uptime does not overflow the product.
  return ticks / perSecond * 1'000'000 + ticks % perSecond * 1'000'000 / perSecond;
}
