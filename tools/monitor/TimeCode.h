#pragma once
// A received time code at 25 frames per second, and the frame arithmetic a
// receiver does with it: the eight pieces of one cycle cover two frames, and
// the day wraps after 23:59:59:24.
#include <cstdint>
#include <string>

namespace monitor {

inline constexpr int kFramesPerSecond = 25;
inline constexpr int kFramesPerCycle = 2;
inline constexpr std::int64_t kFramesPerDay = 24LL * 60 * 60 * kFramesPerSecond;

struct TimeCode {
  int hours = 0;
  int minutes = 0;
  int seconds = 0;
  int frames = 0;

  friend bool operator==(const TimeCode&, const TimeCode&) = default;
};

// For a time within range; the pieces decoder rejects any other.
std::int64_t FrameOfDay(const TimeCode& time);
TimeCode TimeCodeAtFrame(std::int64_t frameOfDay);
// Negative counts go back; both directions wrap around midnight.
TimeCode AddFrames(const TimeCode& time, std::int64_t frames);
// "hh:mm:ss:ff", as the program's own display writes it.
std::string FormatTimeCode(const TimeCode& time);

}  // namespace monitor
