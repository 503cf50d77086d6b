#include "outputs/CardClock.h"

#include <algorithm>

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
// Reports later than the line by this much, one after another for this
// long, are no late reads (a wake, a step of the count) but a card that
// plays that much later now: it ran dry for a moment.
constexpr double kSlippedUs = 20'000;
constexpr double kSlippedForUs = 250'000;
constexpr int kSlippedReports = 4;
// The share of reports let lie below the line: a few that are early (a
// count read a period ahead of what was heard, as Wine's over PulseAudio
// gives now and then) would otherwise put every sample that much early.
constexpr double kEarlyShare = 0.05;

}  // namespace

TCardClock::TCardClock(std::int32_t sampleRate) : FSampleRate(sampleRate) {
  FReports.reserve(kReports);
  FResiduals.reserve(kReports);
}

void TCardClock::Reset() {
  BeginAgain();
  FLastCount = -1;
  FKnown = false;
}

void TCardClock::BeginAgain() {
  FReports.clear();
  FNext = 0;
  FLateSinceUs.reset();
  FLateReports = 0;
}

bool TCardClock::StandsStill(std::int64_t perfUs) const {
  return FKnown && static_cast<double>(perfUs) - *PerfUsOf(FLastCount) > kStoodStillUs;
}

void TCardClock::Observe(std::int64_t playedSamples, std::int64_t perfUs) {
  if (playedSamples == FLastCount) {
    return;
  }
  FLastCount = playedSamples;
  if (FKnown) {
    const double late = static_cast<double>(perfUs) - *PerfUsOf(playedSamples);
    if (late <= kSlippedUs) {
      FLateSinceUs.reset();
      FLateReports = 0;
    } else if (!FLateSinceUs) {
      FLateSinceUs = static_cast<double>(perfUs);
      FLateReports = 1;
    } else {
      ++FLateReports;
    }
    const bool slipped = FLateSinceUs && FLateReports >= kSlippedReports &&
                         static_cast<double>(perfUs) - *FLateSinceUs >= kSlippedForUs;
    if (late > kStoodStillUs || slipped) {
      BeginAgain();
    }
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
  FResiduals.clear();
  for (const TReport& r : FReports) {
    FResiduals.push_back((r.PerfUs - base.PerfUs) - slope * (r.Sample - base.Sample));
  }
  const auto edge =
      FResiduals.begin() + static_cast<std::ptrdiff_t>(FResiduals.size() * kEarlyShare);
  std::nth_element(FResiduals.begin(), edge, FResiduals.end());
  const double lowest = *edge;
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
