#pragma once
#include <cstdint>
#include <ctime>

namespace vlcprobe {

// CLOCK_MONOTONIC_RAW, not CLOCK_MONOTONIC: Wine's performance counter runs
// on the raw clock with the same origin, so these stamps line up with those
// of a Windows program under Wine.
inline std::int64_t RawMicroseconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC_RAW, &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1000000 + now.tv_nsec / 1000;
}

}  // namespace vlcprobe
