#pragma once
// The show's time: what every output renders (the MIDI time code and any
// output beside it), as one line through our high-resolution clock, the
// microseconds of PerformanceMicroseconds() (platform/PerformanceClock.h).
//
// Running free, the line goes through the moment the first quarter frame
// since the start (or since the last full frame) went out, at the rate of
// real time; following, it is the player's line less the start delay;
// stopped or held, it stands still. A copy read from TTransport::ShowClock
// holds until the transport's next decision: read it again for each frame to
// render.
#include <cstdint>

#include "engine/FollowSchedule.h"
#include "engine/TimeCode.h"

struct TShowClock {
  // At Line.AnchorUs the time code stood at Line.AnchorTimeCodeUs
  // (microseconds since 00:00:00:00) and moves on at Line.Rate time code
  // seconds per second while Line.Running.
  TFollowTarget Line;
  // The frame rate of the stream.
  TFrameRate Rate = TFrameRate::fr25;

  bool Running() const { return Line.Running; }
  // Microseconds since 00:00:00:00 at that moment of our clock; never below
  // 0 (while a start delay runs the time code waits at 00:00:00:00).
  std::int64_t TimeCodeUsAt(std::int64_t ourUs) const;
  // The frame current at that moment.
  TMTCTime TimeAt(std::int64_t ourUs) const;
};
