#pragma once
// Art-Net's time code packet (ArtTimeCode), which lighting desks take as
// their time code source over the network: 19 bytes to UDP port 6454,
//
//   "Art-Net" 00 | 00 97 | 00 0E | 00 | stream | ff ss mm hh | type
//
// the OpCode 0x9700 low byte first, the protocol version 14 high byte first,
// a filler, the stream (0 = master), the time from frames to hours and the
// type of the rate: 0 = 24, 1 = 25, 2 = 29.97 drop-frame, 3 = 30, the same
// codes as MIDI Time Code's.
#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "engine/TimeCode.h"

inline constexpr std::size_t kArtTimeCodeLength = 19;
inline constexpr std::uint16_t kArtNetPort = 6454;
using TArtTimeCodePacket = std::array<std::uint8_t, kArtTimeCodeLength>;

struct TArtTimeCode {
  TMTCTime Time;
  TFrameRate Rate = TFrameRate::fr25;
  std::uint8_t StreamId = 0;

  friend constexpr bool operator==(const TArtTimeCode&, const TArtTimeCode&) = default;
};

TArtTimeCodePacket ArtTimeCodePacket(const TArtTimeCode& code);

// The time code of a packet as this program sends it; nothing for any other
// bytes, a type above 3 or a time that is not valid at its rate.
std::optional<TArtTimeCode> ParseArtTimeCode(std::span<const std::uint8_t> bytes);
