#pragma once
// Microseconds of the performance counter: the time base of every test log
// (MIDI loopback, stand-in player), so that logs written by different
// processes on one machine line up with each other.
#include <cstdint>

#include "platform/Api.h"

namespace loopback {

inline std::uint64_t PerformanceMicroseconds() {
  LARGE_INTEGER counter;
  LARGE_INTEGER frequency;
  QueryPerformanceCounter(&counter);
  QueryPerformanceFrequency(&frequency);
  const auto ticks = static_cast<std::uint64_t>(counter.QuadPart);
  const auto perSecond = static_cast<std::uint64_t>(frequency.QuadPart);
  // Split, so that a counter of many days' uptime does not overflow the product.
  return ticks / perSecond * 1'000'000 + ticks % perSecond * 1'000'000 / perSecond;
}

}  // namespace loopback
