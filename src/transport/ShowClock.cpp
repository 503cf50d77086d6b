/*
 * Evaluates the line at a moment; TimeAt converts the clamped value, so -500,000 us becomes 0.
 */
#include "transport/ShowClock.h"

#include <algorithm>

std::int64_t TShowClock::TimeCodeUsAt(std::int64_t ourUs) const {
  return std::max<std::int64_t>(Line.TimeCodeUsAt(ourUs), 0);
}

TMTCTime TShowClock::TimeAt(std::int64_t ourUs) const {
  return TimeCodeAtTicks(TimeCodeUsAt(ourUs), Rate, 1'000'000);
}
