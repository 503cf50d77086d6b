#pragma once
// Builds a MIDI message log as the loopback output writes it, from the
// generator's point of view: pieces latched at piece 0, each one
// quarter-frame period after the one before on the exact schedule (10 ms
// apart at 25 frames per second), and full frames between them.
#include <cstdint>
#include <string>

#include "engine/FullFrame.h"
#include "engine/TimeCodePrinter.h"
#include "monitor/TimeCode.h"

namespace monitor::testing {

inline std::uint32_t PieceValue(const TimeCode& time, int piece,
                                TFrameRate rate = TFrameRate::fr25) {
  const int nibbles[8] = {time.Frames & 0xF,  time.Frames >> 4,
                          time.Seconds & 0xF, time.Seconds >> 4,
                          time.Minutes & 0xF, time.Minutes >> 4,
                          time.Hours & 0xF,   RateCode(rate) << 1 | ((time.Hours >> 4) & 1)};
  return 0xF1u | static_cast<std::uint32_t>(piece) << 12 |
         static_cast<std::uint32_t>(nibbles[piece]) << 8;
}

class LogBuilder {
 public:
  static constexpr std::uint64_t kStart = 1'000'000;
  // At 25 frames per second.
  static constexpr std::int64_t kPeriod = 10'000;

  explicit LogBuilder(TFrameRate rate = TFrameRate::fr25) : rate_(rate) {}

  LogBuilder& Message(std::uint32_t value) {
    text_ += std::to_string(Now()) + ' ' + Hex(value, 8) + '\n';
    ++sent_;
    return *this;
  }
  LogBuilder& Pieces(const TimeCode& latched, int first, int last) {
    for (int piece = first; piece <= last; ++piece) {
      Message(PieceValue(latched, piece, rate_));
    }
    return *this;
  }
  LogBuilder& Cycle(const TimeCode& latched) { return Pieces(latched, 0, 7); }
  // count cycles from start, two frames apart, as the running generator sends them.
  LogBuilder& Run(const TimeCode& start, int count) {
    for (int i = 0; i < count; ++i) {
      Cycle(AddFrames(start, 2 * i, rate_));
    }
    return *this;
  }
  // Half a period before the next quarter frame is due.
  LogBuilder& FullFrame(const TimeCode& time, TFrameRate rate) {
    return Long(FullFrameMessage(time, rate));
  }
  LogBuilder& FullFrame(const TimeCode& time) { return FullFrame(time, rate_); }
  template <typename Bytes>
  LogBuilder& Long(const Bytes& bytes) {
    text_ += std::to_string(Now() - QuarterFrameDueTicks(1, rate_, kMicroseconds) / 2);
    for (std::uint8_t byte : bytes) {
      text_ += ' ' + Hex(byte, 2);
    }
    text_ += '\n';
    return *this;
  }
  // Moves the next message by this much: later (a pause, a late tick) or earlier.
  LogBuilder& Shift(std::int64_t microseconds) {
    shift_ += microseconds;
    return *this;
  }
  LogBuilder& Line(const std::string& line) {
    text_ += line + '\n';
    return *this;
  }
  const std::string& Text() const { return text_; }

 private:
  static constexpr std::int64_t kMicroseconds = 1'000'000;

  static std::string Hex(std::uint32_t value, int digits) {
    static const char kDigits[] = "0123456789ABCDEF";
    std::string hex(static_cast<std::size_t>(digits), '0');
    for (int i = digits - 1; i >= 0; --i, value >>= 4) {
      hex[static_cast<std::size_t>(i)] = kDigits[value & 0xF];
    }
    return hex;
  }

  std::uint64_t Now() const {
    return kStart +
           static_cast<std::uint64_t>(shift_ + QuarterFrameDueTicks(sent_, rate_, kMicroseconds));
  }

  TFrameRate rate_;
  std::int64_t sent_ = 0;
  std::int64_t shift_ = 0;
  std::string text_;
};

}  // namespace monitor::testing
