/*
 * Builds and parses the ten-byte full-frame message from one shared header and one set of byte
 * positions, so both directions keep the same layout. Parsing checks the framing, then the data
 * bytes, then the decoded time, and gives nothing at the first failure.
 */
#include "engine/FullFrame.h"

#include <algorithm>

namespace {

constexpr std::uint8_t kSystemExclusive = 0xF0;
constexpr std::uint8_t kEndOfExclusive = 0xF7;
constexpr std::uint8_t kUniversalRealTime = 0x7F;
constexpr std::uint8_t kEveryDevice = 0x7F;
constexpr std::uint8_t kTimeCode = 0x01;
constexpr std::uint8_t kFullMessage = 0x01;
constexpr std::uint8_t kDataBits = 0x7F;
constexpr std::uint8_t kHoursBits = 0x1F;
constexpr int kRateShift = 5;

constexpr std::size_t kHoursAt = 5;
constexpr std::size_t kMinutesAt = 6;
constexpr std::size_t kSecondsAt = 7;
constexpr std::size_t kFramesAt = 8;

constexpr std::array<std::uint8_t, kHoursAt> kHeader{kSystemExclusive, kUniversalRealTime,
                                                     kEveryDevice, kTimeCode, kFullMessage};

}  // namespace

TFullFrameMessage FullFrameMessage(const TMTCTime& time, TFrameRate rate) {
  TFullFrameMessage message{};
  std::copy(kHeader.begin(), kHeader.end(), message.begin());
  // The rate code sits above the five hour bits: 01:02:03:04 at 25 frames per second, code 1,
  // gives 0x21, then 02 03 04.
  message[kHoursAt] =
      static_cast<std::uint8_t>(RateCode(rate) << kRateShift | (time.Hours & kHoursBits));
  message[kMinutesAt] = time.Minutes & kDataBits;
  message[kSecondsAt] = time.Seconds & kDataBits;
  message[kFramesAt] = time.Frames & kDataBits;
  message.back() = kEndOfExclusive;
  return message;
}

std::optional<TFullFrame> ParseFullFrame(std::span<const std::uint8_t> bytes) {
  // The length is tested first, since comparing the header and reading the last byte need all ten
  // bytes present.
  if (bytes.size() != kFullFrameLength ||
      !std::equal(kHeader.begin(), kHeader.end(), bytes.begin()) ||
      bytes.back() != kEndOfExclusive) {
    return std::nullopt;
  }
  // With bit 7 known to be clear, the shift below yields a rate code from 0 to 3.
  for (std::size_t i = kHoursAt; i <= kFramesAt; ++i) {
    if (bytes[i] > kDataBits) {
      return std::nullopt;
    }
  }
  TFullFrame frame;
  frame.Rate = FrameRateOfCode(static_cast<std::uint8_t>(bytes[kHoursAt] >> kRateShift));
  frame.Time.Hours = bytes[kHoursAt] & kHoursBits;
  frame.Time.Minutes = bytes[kMinutesAt];
  frame.Time.Seconds = bytes[kSecondsAt];
  frame.Time.Frames = bytes[kFramesAt];
  // Seven bits can still hold an impossible time, such as frame 25 at 25 frames per second.
  if (!IsValidTime(frame.Time, frame.Rate)) {
    return std::nullopt;
  }
  return frame;
}
