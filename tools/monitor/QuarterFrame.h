#pragma once
// The wire format of a MIDI Time Code quarter frame and the receiver's side of
// it: which piece a message is, and the time that eight pieces spell.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "monitor/TimeCode.h"

namespace monitor {

inline constexpr std::uint8_t kQuarterFrameStatus = 0xF1;
inline constexpr int kPiecesPerCycle = 8;

struct QuarterFrame {
  int piece = 0;
  int nibble = 0;

  friend bool operator==(const QuarterFrame&, const QuarterFrame&) = default;
};

// A packed short message as midiOutShortMsg takes it: status in bits 0..7,
// data byte in bits 8..15. Bits 16..31 never reach the wire for a two-byte
// message and are not looked at. No result for another status or for a data
// byte with bit 7 set, which no receiver would take as data.
std::optional<QuarterFrame> DecodeQuarterFrame(std::uint32_t packed);

struct AssembledTime {
  TimeCode time;
  // The rate that piece 7 names.
  TFrameRate rate = TFrameRate::fr25;
  // Empty when the eight nibbles spell one valid time at the expected rate.
  std::vector<std::string> problems;
};

// nibbles[i] is the nibble of piece i.
AssembledTime AssembleTime(const std::array<int, kPiecesPerCycle>& nibbles,
                           TFrameRate expected = TFrameRate::fr25);

}  // namespace monitor
