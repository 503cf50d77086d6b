/*
 * Writes a time code into packet bytes and reads it back, both through one set of byte offsets, so
 * a changed offset moves for both. The reader compares the fixed fields before it takes any value.
 * It checks the time last, because whether a time is valid depends on the rate.
 */
#include "outputs/ArtTimeCode.h"

#include <algorithm>

namespace {

constexpr std::array<std::uint8_t, 8> kId{'A', 'r', 't', '-', 'N', 'e', 't', 0};
constexpr std::uint16_t kOpTimeCode = 0x9700;
constexpr std::uint16_t kProtocolVersion = 14;
constexpr std::uint8_t kHighestType = 3;

enum Offset : std::size_t {
  kOpLow = 8,
  kOpHigh = 9,
  kVersionHigh = 10,
  kVersionLow = 11,
  kFiller = 12,
  kStream = 13,
  kFrames = 14,
  kSeconds = 15,
  kMinutes = 16,
  kHours = 17,
  kType = 18,
};

}  // namespace

TArtTimeCodePacket ArtTimeCodePacket(const TArtTimeCode& code) {
  TArtTimeCodePacket packet{};
  std::copy(kId.begin(), kId.end(), packet.begin());
  packet[kOpLow] = kOpTimeCode & 0xFF;
  packet[kOpHigh] = kOpTimeCode >> 8;
  packet[kVersionHigh] = kProtocolVersion >> 8;
  packet[kVersionLow] = kProtocolVersion & 0xFF;
  packet[kFiller] = 0;
  packet[kStream] = code.StreamId;
  packet[kFrames] = code.Time.Frames;
  packet[kSeconds] = code.Time.Seconds;
  packet[kMinutes] = code.Time.Minutes;
  packet[kHours] = code.Time.Hours;
  packet[kType] = RateCode(code.Rate);
  return packet;
}

std::optional<TArtTimeCode> ParseArtTimeCode(std::span<const std::uint8_t> bytes) {
  // The length comes first: the tests after it read up to byte 18 and would run past the end of a
  // shorter span. The filler is not compared, so any value there passes.
  if (bytes.size() != kArtTimeCodeLength || !std::equal(kId.begin(), kId.end(), bytes.begin()) ||
      bytes[kOpLow] != (kOpTimeCode & 0xFF) || bytes[kOpHigh] != kOpTimeCode >> 8 ||
      bytes[kVersionHigh] != kProtocolVersion >> 8 ||
      bytes[kVersionLow] != (kProtocolVersion & 0xFF) || bytes[kType] > kHighestType) {
    return std::nullopt;
  }
  TArtTimeCode code;
  code.StreamId = bytes[kStream];
  code.Time = {bytes[kHours], bytes[kMinutes], bytes[kSeconds], bytes[kFrames]};
  code.Rate = FrameRateOfCode(bytes[kType]);
  if (!IsValidTime(code.Time, code.Rate)) {
    return std::nullopt;
  }
  return code;
}
