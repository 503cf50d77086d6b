#include "outputs/LtcFrame.h"

#include <bit>

namespace {

constexpr int kDropFrameFlag = 10;
constexpr int kSyncWordStart = 64;
// The sync word in the order of the wire, bit 64 as the lowest bit.
constexpr std::uint16_t kSyncWord = 0xBFFC;

void SetField(TLtcFrame& frame, int first, int width, unsigned value) {
  for (int i = 0; i < width; ++i) {
    if (((value >> i) & 1) != 0) {
      const int index = first + i;
      frame[static_cast<std::size_t>(index / 8)] |= static_cast<std::uint8_t>(1 << (index % 8));
    }
  }
}

}  // namespace

int LtcPolarityBit(TFrameRate rate) {
  return rate == TFrameRate::fr25 ? 59 : 27;
}

TLtcFrame LtcFrame(const TMTCTime& time, TFrameRate rate) {
  TLtcFrame frame{};
  SetField(frame, 0, 4, time.Frames % 10);
  SetField(frame, 8, 2, time.Frames / 10);
  SetField(frame, kDropFrameFlag, 1, IsDropFrame(rate) ? 1 : 0);
  SetField(frame, 16, 4, time.Seconds % 10);
  SetField(frame, 24, 3, time.Seconds / 10);
  SetField(frame, 32, 4, time.Minutes % 10);
  SetField(frame, 40, 3, time.Minutes / 10);
  SetField(frame, 48, 4, time.Hours % 10);
  SetField(frame, 56, 2, time.Hours / 10);
  SetField(frame, kSyncWordStart, 16, kSyncWord);
  int ones = 0;
  for (const std::uint8_t byte : frame) {
    ones += std::popcount(byte);
  }
  // 80 bits: an even number of zeros is an even number of ones.
  SetField(frame, LtcPolarityBit(rate), 1, static_cast<unsigned>(ones % 2));
  return frame;
}
