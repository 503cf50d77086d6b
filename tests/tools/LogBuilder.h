#pragma once
// Builds a short-message log as the loopback output writes it, from the
// generator's point of view: pieces latched at piece 0, one every 10 ms.
#include <cstdint>
#include <string>

#include "monitor/TimeCode.h"

namespace monitor::testing {

inline std::uint32_t PieceValue(const TimeCode& time, int piece) {
  const int nibbles[8] = {time.frames & 0xF, time.frames >> 4,           time.seconds & 0xF,
                          time.seconds >> 4, time.minutes & 0xF,         time.minutes >> 4,
                          time.hours & 0xF,  2 | ((time.hours >> 4) & 1)};
  return 0xF1u | static_cast<std::uint32_t>(piece) << 12 |
         static_cast<std::uint32_t>(nibbles[piece]) << 8;
}

class LogBuilder {
 public:
  static constexpr std::uint64_t kStart = 1'000'000;
  static constexpr std::int64_t kPeriod = 10'000;

  LogBuilder& Message(std::uint32_t value) {
    text_ += std::to_string(now_) + ' ' + Hex(value) + '\n';
    now_ += kPeriod;
    return *this;
  }
  LogBuilder& Pieces(const TimeCode& latched, int first, int last) {
    for (int piece = first; piece <= last; ++piece) {
      Message(PieceValue(latched, piece));
    }
    return *this;
  }
  LogBuilder& Cycle(const TimeCode& latched) { return Pieces(latched, 0, 7); }
  // count cycles from start, two frames apart, as the running generator sends them.
  LogBuilder& Run(const TimeCode& start, int count) {
    for (int i = 0; i < count; ++i) {
      Cycle(AddFrames(start, 2 * i));
    }
    return *this;
  }
  // Moves the next message by this much: later (a pause, a late tick) or earlier.
  LogBuilder& Shift(std::int64_t microseconds) {
    now_ += microseconds;
    return *this;
  }
  LogBuilder& Line(const std::string& line) {
    text_ += line + '\n';
    return *this;
  }
  const std::string& Text() const { return text_; }

 private:
  static std::string Hex(std::uint32_t value) {
    static const char kDigits[] = "0123456789ABCDEF";
    std::string hex(8, '0');
    for (int i = 7; i >= 0; --i, value >>= 4) {
      hex[static_cast<std::size_t>(i)] = kDigits[value & 0xF];
    }
    return hex;
  }

  std::uint64_t now_ = kStart;
  std::string text_;
};

}  // namespace monitor::testing
