#include "monitor/TimeCode.h"

#include <cstdio>

namespace monitor {

std::int64_t FrameOfDay(const TimeCode& time) {
  return ((static_cast<std::int64_t>(time.hours) * 60 + time.minutes) * 60 + time.seconds) *
             kFramesPerSecond +
         time.frames;
}

TimeCode TimeCodeAtFrame(std::int64_t frameOfDay) {
  std::int64_t frame = frameOfDay % kFramesPerDay;
  if (frame < 0) {
    frame += kFramesPerDay;
  }
  TimeCode time;
  time.frames = static_cast<int>(frame % kFramesPerSecond);
  const std::int64_t totalSeconds = frame / kFramesPerSecond;
  time.seconds = static_cast<int>(totalSeconds % 60);
  time.minutes = static_cast<int>(totalSeconds / 60 % 60);
  time.hours = static_cast<int>(totalSeconds / 3600);
  return time;
}

TimeCode AddFrames(const TimeCode& time, std::int64_t frames) {
  return TimeCodeAtFrame(FrameOfDay(time) + frames % kFramesPerDay);
}

std::string FormatTimeCode(const TimeCode& time) {
  char text[32];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d:%02d", time.hours, time.minutes, time.seconds,
                time.frames);
  return text;
}

}  // namespace monitor
