#pragma once
// A received time code, and the frame arithmetic a receiver does with it at
// the rate it expects: the eight pieces of one cycle cover two frames, the
// day wraps after its last frame, and at 29.97 drop-frame the skipped frame
// numbers are not counted. The arithmetic is the generator's own.
#include <cstdint>
#include <string>

#include "engine/TimeCode.h"

namespace monitor {

using TimeCode = TMTCTime;

inline constexpr int kFramesPerCycle = 2;

// For valid times. Negative counts go back; both directions wrap around
// midnight.
TimeCode AddFrames(const TimeCode& time, std::int64_t frames, TFrameRate rate = TFrameRate::fr25);
// The shortest way round the clock from one valid time to the other, in
// frames; half a day or less either way.
std::int64_t FramesBetween(const TimeCode& from, const TimeCode& to, TFrameRate rate);
// "hh:mm:ss:ff", as the program's own display writes it.
std::string FormatTimeCode(const TimeCode& time);

}  // namespace monitor
