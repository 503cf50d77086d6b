#pragma once
// The time code that went out, from the loopback MIDI log: for each quarter
// frame of a whole cycle its stamp and the time it stood for (the cycle's
// time at piece 0 plus a quarter frame per piece), and the stamps of the
// full-frame messages that announce jumps. Decoded with the monitor's
// library, as a receiver decodes.
#include <cstdint>
#include <istream>
#include <vector>

#include "engine/TimeCode.h"

namespace followcheck {

struct StampedTime {
  std::int64_t Us = 0;
  double Seconds = 0.0;
};

struct TimeCodeLog {
  std::vector<StampedTime> QuarterFrames;
  // Every quarter frame's stamp, of whole cycles or not: a stream that stops
  // mid-cycle stops at its last piece.
  std::vector<std::int64_t> AllQuarterFrameUs;
  std::vector<std::int64_t> FullFrameUs;
};

TimeCodeLog ReadTimeCodeLog(std::istream& in, TFrameRate rate = TFrameRate::fr25);

}  // namespace followcheck
