#pragma once
// What every output reads of the show: one function of the performance
// counter, so that MIDI, Art-Net and linear time code render the same time.
#include <cstdint>

#include "engine/TimeCode.h"

struct TShowReading {
  bool Running = false;
  // Microseconds of time code since 00:00:00:00 (FrameNumberAtTicks at
  // 1'000'000 gives the frame); while stopped, the time held.
  std::int64_t TimeCodeUs = 0;
  TFrameRate Rate = TFrameRate::fr25;

  friend constexpr bool operator==(const TShowReading&, const TShowReading&) = default;
};

class IShowClock {
 public:
  virtual ~IShowClock() = default;
  // The show at a moment of PerformanceMicroseconds(). Called from the
  // outputs' own threads: safe from any thread, it waits for nothing.
  virtual TShowReading At(std::int64_t performanceUs) const = 0;
};
