#pragma once
// How failing checks show a time: every test file that compares times
// includes this, so that the printer is the same in all of them.
#include <ostream>

#include "engine/TimeCode.h"

inline void PrintTo(const TMTCTime& time, std::ostream* out) {
  *out << int(time.Hours) << ':' << int(time.Minutes) << ':' << int(time.Seconds) << ':'
       << int(time.Frames);
}

inline void PrintTo(TFrameRate rate, std::ostream* out) {
  *out << FrameRateName(rate);
}
