/*
 * Does time-code arithmetic on a plain frame count: times become frame numbers, are added or
 * subtracted there, and wrap at the length of a day for the given rate.
 */
#include "monitor/TimeCode.h"

#include <cstdio>

namespace monitor {

// Reducing the count to less than a day first keeps a huge one from overflowing the sum. The sum
// may still be negative or past the day's end when it goes to TimeOfFrameNumber.
TimeCode AddFrames(const TimeCode& time, std::int64_t frames, TFrameRate rate) {
  return TimeOfFrameNumber(FrameNumber(time, rate) + frames % FramesPerDay(rate), rate);
}

std::int64_t FramesBetween(const TimeCode& from, const TimeCode& to, TFrameRate rate) {
  const std::int64_t perDay = FramesPerDay(rate);
  // At 25 frames per second a day has 2160000 frames: from 23:59:59:24 to 00:00:00:00 the
  // difference is -2159999, and adding a day makes it 1. Exactly half a day comes out positive
  // either way.
  std::int64_t difference = (FrameNumber(to, rate) - FrameNumber(from, rate)) % perDay;
  if (difference > perDay / 2) {
    difference -= perDay;
  } else if (difference <= -perDay / 2) {
    difference += perDay;
  }
  return difference;
}

std::string FormatTimeCode(const TimeCode& time) {
  char text[32];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d:%02d", time.Hours, time.Minutes, time.Seconds,
                time.Frames);
  return text;
}

}  // namespace monitor
