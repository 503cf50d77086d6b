#include "monitor/QuarterFrame.h"

namespace monitor {

namespace {

enum class Field { Frames, Seconds, Minutes, Hours };

// Where each piece's nibble goes. The bits outside valueMask are reserved and
// must be zero, except the rate code in piece 7.
struct PieceLayout {
  Field field;
  int shift;
  int valueMask;
  int rateMask;
};

constexpr std::array<PieceLayout, kPiecesPerCycle> kLayout{{
    {Field::Frames, 0, 0xF, 0},
    {Field::Frames, 4, 0x1, 0},
    {Field::Seconds, 0, 0xF, 0},
    {Field::Seconds, 4, 0x3, 0},
    {Field::Minutes, 0, 0xF, 0},
    {Field::Minutes, 4, 0x3, 0},
    {Field::Hours, 0, 0xF, 0},
    {Field::Hours, 4, 0x1, 0x6},
}};

int& FieldOf(TimeCode& time, Field field) {
  switch (field) {
    case Field::Frames:
      return time.frames;
    case Field::Seconds:
      return time.seconds;
    case Field::Minutes:
      return time.minutes;
    case Field::Hours:
      break;
  }
  return time.hours;
}

const char* RateName(int rateCode) {
  static constexpr std::array<const char*, 4> kNames{"24", "25", "29.97 drop-frame", "30"};
  return kNames[static_cast<std::size_t>(rateCode & 3)];
}

void CheckRange(std::vector<std::string>& problems, const char* name, int value, int limit) {
  if (value >= limit) {
    problems.push_back(std::string(name) + " " + std::to_string(value) + " out of range");
  }
}

}  // namespace

std::optional<QuarterFrame> DecodeQuarterFrame(std::uint32_t packed) {
  const std::uint32_t status = packed & 0xFF;
  const std::uint32_t data = (packed >> 8) & 0xFF;
  if (status != kQuarterFrameStatus || (data & 0x80) != 0) {
    return std::nullopt;
  }
  return QuarterFrame{static_cast<int>(data >> 4), static_cast<int>(data & 0x0F)};
}

AssembledTime AssembleTime(const std::array<int, kPiecesPerCycle>& nibbles) {
  AssembledTime result;
  for (int piece = 0; piece < kPiecesPerCycle; ++piece) {
    const PieceLayout& layout = kLayout[static_cast<std::size_t>(piece)];
    const int nibble = nibbles[static_cast<std::size_t>(piece)] & 0x0F;
    FieldOf(result.time, layout.field) |= (nibble & layout.valueMask) << layout.shift;
    if (layout.rateMask != 0) {
      result.rateCode = (nibble & layout.rateMask) >> 1;
    }
    const int reserved = nibble & ~(layout.valueMask | layout.rateMask);
    if (reserved != 0) {
      result.problems.push_back("piece " + std::to_string(piece) + " has reserved bits set (" +
                                std::to_string(nibble) + ")");
    }
  }
  CheckRange(result.problems, "frames", result.time.frames, kFramesPerSecond);
  CheckRange(result.problems, "seconds", result.time.seconds, 60);
  CheckRange(result.problems, "minutes", result.time.minutes, 60);
  CheckRange(result.problems, "hours", result.time.hours, 24);
  if (result.rateCode != kRateCode25) {
    result.problems.push_back(std::string("rate code ") + std::to_string(result.rateCode) +
                              " means " + RateName(result.rateCode) + " frames per second, not 25");
  }
  return result;
}

}  // namespace monitor
