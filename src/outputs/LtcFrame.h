#pragma once
// One frame of linear time code (SMPTE 12M), the audio time code of every
// desk's SMPTE input: 80 bits, sent bit 0 first, of which
//
//   0-3 frame units    8-9 frame tens    10 drop-frame flag  11 colour frame
//   16-19 second units 24-26 second tens 27 polarity (24/29.97/30 fps)
//   32-35 minute units 40-42 minute tens 43 binary group flag
//   48-51 hour units   56-57 hour tens   58 binary group flag
//   59 polarity (25 fps)                 64-79 sync word 0011 1111 1111 1101
//
// and the binary groups (4-7, 12-15, ...) carry nothing: all zero. The
// polarity bit makes every frame's number of zeros even, so that with
// biphase-mark coding every frame begins with the same direction of edge.
#include <array>
#include <cstdint>

#include "engine/TimeCode.h"

inline constexpr int kLtcBitsPerFrame = 80;

// Bit i is bit (i % 8) of byte i / 8: the order of the wire, which is also
// how libltc lays a frame out in memory.
using TLtcFrame = std::array<std::uint8_t, kLtcBitsPerFrame / 8>;

TLtcFrame LtcFrame(const TMTCTime& time, TFrameRate rate);

constexpr bool LtcBit(const TLtcFrame& frame, int index) {
  return ((frame[static_cast<std::size_t>(index / 8)] >> (index % 8)) & 1) != 0;
}

// The bit that keeps the number of zeros even: 59 at 25 frames per second,
// 27 at the others.
int LtcPolarityBit(TFrameRate rate);
