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

std::uint8_t& FieldOf(TimeCode& time, Field field) {
  switch (field) {
    case Field::Frames:
      return time.Frames;
    case Field::Seconds:
      return time.Seconds;
    case Field::Minutes:
      return time.Minutes;
    case Field::Hours:
      break;
  }
  return time.Hours;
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

AssembledTime AssembleTime(const std::array<int, kPiecesPerCycle>& nibbles, TFrameRate expected) {
  AssembledTime result;
  for (int piece = 0; piece < kPiecesPerCycle; ++piece) {
    const PieceLayout& layout = kLayout[static_cast<std::size_t>(piece)];
    const int nibble = nibbles[static_cast<std::size_t>(piece)] & 0x0F;
    std::uint8_t& field = FieldOf(result.time, layout.field);
    field = static_cast<std::uint8_t>(field | (nibble & layout.valueMask) << layout.shift);
    if (layout.rateMask != 0) {
      result.rate = FrameRateOfCode(static_cast<std::uint8_t>((nibble & layout.rateMask) >> 1));
    }
    const int reserved = nibble & ~(layout.valueMask | layout.rateMask);
    if (reserved != 0) {
      result.problems.push_back("piece " + std::to_string(piece) + " has reserved bits set (" +
                                std::to_string(nibble) + ")");
    }
  }
  const TimeCode& time = result.time;
  CheckRange(result.problems, "frames", time.Frames, NominalFramesPerSecond(expected));
  CheckRange(result.problems, "seconds", time.Seconds, 60);
  CheckRange(result.problems, "minutes", time.Minutes, 60);
  CheckRange(result.problems, "hours", time.Hours, 24);
  if (result.problems.empty() && !IsValidTime(time, expected)) {
    // In range, so a frame number that drop-frame counting skips.
    result.problems.push_back("frames " + std::to_string(time.Frames) +
                              " skipped at the start of minute " + std::to_string(time.Minutes) +
                              " at " + FrameRateName(expected));
  }
  if (result.rate != expected) {
    result.problems.push_back("rate code " + std::to_string(RateCode(result.rate)) + " means " +
                              FrameRateName(result.rate) + " frames per second, not " +
                              FrameRateName(expected));
  }
  return result;
}

}  // namespace monitor
