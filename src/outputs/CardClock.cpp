#include "outputs/CardClock.h"

namespace {

// Below this many reports the speed is taken as nominal: a line through a
// few steps would tilt wildly.
constexpr std::size_t kReportsForSpeed = 64;
// A card that is further off than this is not believed: the line of a card
// that stalled (a run dry) would tilt.
constexpr double kMostDrift = 0.002;
// A report this much later than the line is no late report: the card stood
// still (it ran dry, or it began only after a while), and the earlier
// reports would put every sample from now on that much too early.
constexpr double kStoodStillUs = 100'000;

}  // namespace

TCardClock::TCardClock(std::int32_t sampleRate) : FSampleRate(sampleRate) {
  FReports.reserve(kReports);
}

void TCardClock::Reset() {
  FReports.clear();
  FNext = 0;
  FLastCount = -1;
  FKnown = false;
}

void TCardClock::Observe(std::int64_t playedSamples, std::int64_t perfUs) {
  if (playedSamples == FLastCount) {
    return;
  }
  FLastCount = playedSamples;
  if (FKnown && static_cast<double>(perfUs) - *PerfUsOf(playedSamples) > kStoodStillUs) {
    FReports.clear();
    FNext = 0;
  }
  const TReport report{static_cast<double>(playedSamples), static_cast<double>(perfUs)};
  if (FReports.size() < kReports) {
    FReports.push_back(report);
  } else {
    FReports[FNext] = report;
    FNext = (FNext + 1) % kReports;
  }
  const double nominal = 1e6 / FSampleRate;
  // Sums relative to the first report kept, so that hours of samples and of
  // microseconds lose no precision in the squares.
  const TReport& base = FReports[FReports.size() < kReports ? 0 : FNext];
  double sumX = 0;
  double sumY = 0;
  double sumXX = 0;
  double sumXY = 0;
  for (const TReport& r : FReports) {
    const double x = r.Sample - base.Sample;
    const double y = r.PerfUs - base.PerfUs;
    sumX += x;
    sumY += y;
    sumXX += x * x;
    sumXY += x * y;
  }
  const double n = static_cast<double>(FReports.size());
  double slope = nominal;
  const double spread = n * sumXX - sumX * sumX;
  if (FReports.size() >= kReportsForSpeed && spread > 0) {
    const double fitted = (n * sumXY - sumX * sumY) / spread;
    if (fitted > nominal * (1 - kMostDrift) && fitted < nominal * (1 + kMostDrift)) {
      slope = fitted;
    }
  }
  double lowest = 0;
  bool first = true;
  for (const TReport& r : FReports) {
    const double residual = (r.PerfUs - base.PerfUs) - slope * (r.Sample - base.Sample);
    if (first || residual < lowest) {
      lowest = residual;
      first = false;
    }
  }
  FUsPerSample = slope;
  FOriginUs = base.PerfUs + lowest - slope * base.Sample;
  FKnown = true;
}

std::optional<double> TCardClock::PerfUsOf(std::int64_t sample) const {
  if (!FKnown) {
    return std::nullopt;
  }
  return FOriginUs + FUsPerSample * static_cast<double>(sample);
}
