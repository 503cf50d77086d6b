#include "outputs/LtcWriter.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kFullScale = 32767.0;
// A linear edge this long rises from 10 % to 90 % in 40 us.
constexpr double kEdgeSeconds = 50e-6;
// Points of the ideal signal averaged into one sample.
constexpr int kPointsPerSample = 16;
// The writer closes its distance to the show by this share per second.
constexpr double kPullSeconds = 0.25;
constexpr double kMicrosecondsPerSecond = 1e6;

}  // namespace

TLtcWriter::TLtcWriter(TFrameRate rate, TLtcSignal signal)
    : FRate(rate),
      FSignal(signal),
      FAmplitude(kFullScale * std::pow(10.0, signal.LevelDbfs / 20.0)) {
  const TRational perSecond = FramesPerSecond(rate);
  FRiseFrames = kEdgeSeconds * static_cast<double>(perSecond.Numerator) /
                static_cast<double>(perSecond.Denominator);
}

double TLtcWriter::FramesAt(std::int64_t us) const {
  const TRational perSecond = FramesPerSecond(FRate);
  // Whole and fraction apart, so that a day's microseconds keep their
  // fraction of a frame exactly.
  const std::int64_t divisor =
      perSecond.Denominator * static_cast<std::int64_t>(kMicrosecondsPerSecond);
  const std::int64_t whole = FrameNumberAtTicks(us, FRate, 1'000'000);
  const std::int64_t rest = us * perSecond.Numerator - whole * divisor;
  return static_cast<double>(whole) + static_cast<double>(rest) / static_cast<double>(divisor);
}

double TLtcWriter::IdealLevel(double position) {
  // The last bit before a frame that follows silence is low, so that the
  // first edge of the frame is a whole one.
  if (position < FSoundFrom) {
    return position >= FSoundFrom - 1.0 / kLtcBitsPerFrame ? -1.0 : 0.0;
  }
  const double frameStart = std::floor(position);
  const auto frame = static_cast<std::int64_t>(frameStart);
  if (frame != FCachedFrame) {
    FCachedFrame = frame;
    FBits = LtcFrame(TimeOfFrameNumber(frame, FRate), FRate);
    for (int bit = 0; bit < kLtcBitsPerFrame; ++bit) {
      FOnesBefore[static_cast<std::size_t>(bit) + 1] = static_cast<std::uint8_t>(
          FOnesBefore[static_cast<std::size_t>(bit)] + (LtcBit(FBits, bit) ? 1 : 0));
    }
  }
  const double bitPosition = (position - frameStart) * kLtcBitsPerFrame;
  const int bit = std::min(static_cast<int>(bitPosition), kLtcBitsPerFrame - 1);
  const bool secondHalf = bitPosition - bit >= 0.5;
  // Every frame begins low with an edge up (its number of zeros is even).
  const int edges = bit + 1 + FOnesBefore[static_cast<std::size_t>(bit)] +
                    (secondHalf && LtcBit(FBits, bit) ? 1 : 0);
  return edges % 2 == 1 ? 1.0 : -1.0;
}

double TLtcWriter::Sample(double position) {
  double sum = 0;
  for (int point = 0; point < kPointsPerSample; ++point) {
    const double offset = ((point + 0.5) / kPointsPerSample - 0.5) * FRiseFrames;
    sum += IdealLevel(position + offset);
  }
  return sum / kPointsPerSample;
}

void TLtcWriter::Write(std::span<std::int16_t> samples, const TLtcSpan& span) {
  if (samples.empty()) {
    return;
  }
  const double start = FramesAt(span.StartUs);
  const double perSample = (FramesAt(span.EndUs) - start) / static_cast<double>(samples.size());
  if (!span.Running || perSample <= 0) {
    std::fill(samples.begin(), samples.end(), std::int16_t{0});
    FPosition.reset();
    return;
  }
  const double relocateFrames = span.ShowRanOn ? kMostCardShiftFrames : kRelocateFrames;
  if (!FPosition || std::abs(start - *FPosition) > relocateFrames) {
    FPosition = start;
    FSoundFrom = std::ceil(start);
  }
  const double pull = std::clamp((start - *FPosition) / (kPullSeconds * FSignal.SampleRate),
                                 -kMostPull * perSample, kMostPull * perSample);
  const double step = perSample + pull;
  const double first = *FPosition;
  for (std::size_t i = 0; i < samples.size(); ++i) {
    const double level = Sample(first + step * static_cast<double>(i));
    samples[i] = static_cast<std::int16_t>(std::lround(level * FAmplitude));
  }
  FPosition = first + step * static_cast<double>(samples.size());
}
