#pragma once
// The MIDI Time Code full-frame message: one universal real-time system
// exclusive message that carries a whole time and its rate, so a receiver
// locates to it at once instead of assembling eight quarter frames. It is the
// message for a jump in the time code:
//
//   F0 7F 7F 01 01 hh mm ss ff F7
//
// 7F: universal real-time; 7F: every device; 01 01: time code, full message;
// hh: the rate code in bits 5-6 and the hours in bits 0-4.
#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "engine/TimeCode.h"

inline constexpr std::size_t kFullFrameLength = 10;
using TFullFrameMessage = std::array<std::uint8_t, kFullFrameLength>;

struct TFullFrame {
  TMTCTime Time;
  TFrameRate Rate = TFrameRate::fr25;

  friend constexpr bool operator==(const TFullFrame&, const TFullFrame&) = default;
};

// For a valid time; any other still gives data bytes below 0x80, which no
// receiver takes for the end of the message.
TFullFrameMessage FullFrameMessage(const TMTCTime& time, TFrameRate rate);

// The time and rate of a full-frame message to every device, as this program
// sends it; nothing for any other bytes, or for a time that is not valid at
// the rate the message names.
std::optional<TFullFrame> ParseFullFrame(std::span<const std::uint8_t> bytes);
