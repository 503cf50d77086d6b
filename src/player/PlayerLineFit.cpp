#include "player/PlayerLineFit.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace {

// Each bracket is widened by this much on both sides: the player's updates
// and our stamps wander by a fraction of a millisecond, and a fit that meets
// every bracket exactly would take that wander for a misfit.
constexpr double kToleranceSeconds = 0.001;
// A segment that misses a line by more than this (seconds of our clock) holds
// a bracket that does not belong to it.
constexpr double kPruneSeconds = 0.003;
// Drops per refit; more would mean the data is not a line at all.
constexpr int kMaxPrunes = 8;
// Golden-section steps and bisection steps: each shrinks the slope range far
// below a millionth of the slope.
constexpr int kSearchSteps = 44;
constexpr int kBisectSteps = 40;

constexpr double kNoRoom = std::numeric_limits<double>::infinity();

// Brackets wider than this (a stalled poll) say little about the moment of
// their update; the least-squares slope leaves them out.
constexpr std::int64_t kWidestFittedBracketUs = 100000;
// The least-squares slope needs this many points beyond its unknowns, and
// this much time, before its error means anything.
constexpr int kLeastSquaresSpare = 3;
constexpr double kLeastSquaresSpanSeconds = 2.0;

}  // namespace

void TPlayerLineFit::Clear() {
  *this = TPlayerLineFit();
}

void TPlayerLineFit::StartSegment() {
  ++FSegment;
  FCurrentCount = 0;
}

void TPlayerLineFit::Add(const TUpdateBracket& bracket) {
  if (FCount == Capacity) {
    TEntry& oldest = At(0);
    if (oldest.Live && oldest.Segment == FSegment) {
      --FCurrentCount;
    }
    FFirst = (FFirst + 1) % Capacity;
    --FCount;
  }
  TEntry& entry = At(FCount);
  entry.Bracket = bracket;
  entry.Segment = FSegment;
  entry.Live = true;
  ++FCount;
  ++FCurrentCount;
}

double TPlayerLineFit::Seconds(std::int64_t us) const {
  return static_cast<double>(us - FReferenceUs) * 1e-6;
}

TPlayerLineFit::TOffsets TPlayerLineFit::OffsetsOf(std::uint32_t segment, double slope,
                                                   std::size_t skip) const {
  TOffsets offsets{-kNoRoom, kNoRoom, 0, 0};
  for (std::size_t age = 0; age < FCount; ++age) {
    const TEntry& entry = At(age);
    if (!entry.Live || entry.Segment != segment || age == skip) {
      continue;
    }
    const double low =
        entry.Bracket.Value.Low - slope * (Seconds(entry.Bracket.Us.High) + kToleranceSeconds);
    const double high =
        entry.Bracket.Value.High - slope * (Seconds(entry.Bracket.Us.Low) - kToleranceSeconds);
    if (low > offsets.Low) {
      offsets.Low = low;
      offsets.LowSetter = age;
    }
    if (high < offsets.High) {
      offsets.High = high;
      offsets.HighSetter = age;
    }
  }
  return offsets;
}

double TPlayerLineFit::Room(double slope, std::uint32_t* tightest) const {
  double room = kNoRoom;
  std::size_t age = 0;
  // Segments lie in one run each, oldest first.
  while (age < FCount) {
    const std::uint32_t segment = At(age).Segment;
    double low = -kNoRoom;
    double high = kNoRoom;
    int count = 0;
    for (; age < FCount && At(age).Segment == segment; ++age) {
      const TEntry& entry = At(age);
      if (!entry.Live) {
        continue;
      }
      low = std::max(low, entry.Bracket.Value.Low -
                              slope * (Seconds(entry.Bracket.Us.High) + kToleranceSeconds));
      high = std::min(high, entry.Bracket.Value.High -
                                slope * (Seconds(entry.Bracket.Us.Low) - kToleranceSeconds));
      ++count;
    }
    if (count >= 2 && high - low < room) {
      room = high - low;
      if (tightest != nullptr) {
        *tightest = segment;
      }
    }
  }
  return room;
}

void TPlayerLineFit::FitSlope(TSlopeRange search) {
  FDataSlope = search;
  FDataSlopeConstrained = false;
  if (Room(search.Low) == kNoRoom) {
    // No segment says anything about the slope yet.
    return;
  }
  // The room is the least of concave functions of the slope, so it has one
  // peak: golden-section search finds it, bisection finds where it ends.
  const double golden = 0.5 * (std::sqrt(5.0) - 1.0);
  double a = search.Low;
  double b = search.High;
  double x1 = b - golden * (b - a);
  double x2 = a + golden * (b - a);
  double r1 = Room(x1);
  double r2 = Room(x2);
  for (int step = 0; step < kSearchSteps; ++step) {
    if (r1 < r2) {
      a = x1;
      x1 = x2;
      r1 = r2;
      x2 = a + golden * (b - a);
      r2 = Room(x2);
    } else {
      b = x2;
      x2 = x1;
      r2 = r1;
      x1 = b - golden * (b - a);
      r1 = Room(x1);
    }
  }
  const double peak = 0.5 * (a + b);
  const double peakRoom = Room(peak);
  if (peakRoom >= 0.0) {
    auto edge = [this, peak](double outside) {
      if (Room(outside) >= 0.0) {
        return outside;
      }
      double in = peak;
      for (int step = 0; step < kBisectSteps; ++step) {
        const double middle = 0.5 * (in + outside);
        (Room(middle) >= 0.0 ? in : outside) = middle;
      }
      return in;
    };
    FDataSlope = {edge(search.Low), edge(search.High)};
    FDataSlopeConstrained = FDataSlope.Low > search.Low && FDataSlope.High < search.High;
  } else {
    // No line meets every bracket: the peak is the line that misses least.
    // Its slope is good to about the miss spread over the data's time span.
    const double span =
        std::max(Seconds(At(FCount - 1).Bracket.Us.High) - Seconds(At(0).Bracket.Us.Low), 1.0);
    const double spread = -peakRoom / span;
    FDataSlope = {peak - spread, peak + spread};
    FDataSlopeConstrained = true;
  }
}

bool TPlayerLineFit::PruneOnce(double slope) {
  std::uint32_t segment = 0;
  if (Room(slope, &segment) >= -kPruneSeconds * std::abs(slope)) {
    return false;
  }
  const TOffsets offsets = OffsetsOf(segment, slope);
  const TOffsets withoutLow = OffsetsOf(segment, slope, offsets.LowSetter);
  const TOffsets withoutHigh = OffsetsOf(segment, slope, offsets.HighSetter);
  const double roomWithoutLow = withoutLow.High - withoutLow.Low;
  const double roomWithoutHigh = withoutHigh.High - withoutHigh.Low;
  std::size_t drop = offsets.LowSetter;
  if (roomWithoutHigh > roomWithoutLow ||
      (roomWithoutHigh == roomWithoutLow && offsets.HighSetter < offsets.LowSetter)) {
    drop = offsets.HighSetter;
  }
  At(drop).Live = false;
  if (segment == FSegment) {
    --FCurrentCount;
  }
  return true;
}

void TPlayerLineFit::Refit(TSlopeRange search) {
  if (FCurrentCount == 0) {
    return;
  }
  FReferenceUs = At(FCount - 1).Bracket.Us.High;
  FitSlope(search);
  for (int prune = 0; prune < kMaxPrunes && PruneOnce(FDataSlope.Middle()); ++prune) {
    FitSlope(search);
  }
}

void TPlayerLineFit::Choose(TSlopeRange prior) {
  const TSlopeRange both{std::max(FDataSlope.Low, prior.Low),
                         std::min(FDataSlope.High, prior.High)};
  FSlope = both.Low <= both.High ? both : FDataSlope;
  const TOffsets offsets = OffsetsOf(FSegment, FSlope.Middle());
  FOffset = 0.5 * (offsets.Low + offsets.High);
  if (FCurrentCount == 1) {
    const TUpdateBracket& only = At(offsets.LowSetter).Bracket;
    if (std::isfinite(only.Likeliest)) {
      const std::int64_t middleUs = only.Us.Low + (only.Us.High - only.Us.Low) / 2;
      FOffset = std::clamp(only.Likeliest - FSlope.Middle() * Seconds(middleUs), offsets.Low,
                           offsets.High);
    }
  }
}

double TPlayerLineFit::ValueAt(std::int64_t us) const {
  return FOffset + FSlope.Middle() * Seconds(us);
}

TPlayerLineFit::TBand TPlayerLineFit::BandOf(double slope) const {
  const TOffsets offsets = OffsetsOf(FSegment, slope);
  return {FReferenceUs, slope, offsets.Low, offsets.High};
}

std::optional<TPlayerLineFit::TSlopeEstimate> TPlayerLineFit::LeastSquaresSlope(
    TSegments which) const {
  struct TPoint {
    double Seconds;
    double Value;
  };
  double sxx = 0.0;
  double sxy = 0.0;
  double syy = 0.0;
  int points = 0;
  int segments = 0;
  double earliest = kNoRoom;
  double latest = -kNoRoom;
  std::vector<TPoint> run;
  // Adds a segment's points about their own means.
  auto flush = [&] {
    if (run.size() >= 2) {
      double mx = 0.0;
      double my = 0.0;
      for (const TPoint& point : run) {
        mx += point.Seconds;
        my += point.Value;
      }
      mx /= static_cast<double>(run.size());
      my /= static_cast<double>(run.size());
      for (const TPoint& point : run) {
        sxx += (point.Seconds - mx) * (point.Seconds - mx);
        sxy += (point.Seconds - mx) * (point.Value - my);
        syy += (point.Value - my) * (point.Value - my);
        earliest = std::min(earliest, point.Seconds);
        latest = std::max(latest, point.Seconds);
      }
      points += static_cast<int>(run.size());
      ++segments;
    }
    run.clear();
  };
  std::uint32_t segment = FCount > 0 ? At(0).Segment : 0;
  for (std::size_t age = 0; age < FCount; ++age) {
    const TEntry& entry = At(age);
    if (entry.Segment != segment) {
      flush();
      segment = entry.Segment;
    }
    const TUpdateBracket& b = entry.Bracket;
    if (which == TSegments::Newest && entry.Segment != FSegment) {
      continue;
    }
    if (entry.Live && b.Value.Low == b.Value.High &&
        b.Us.High - b.Us.Low <= kWidestFittedBracketUs) {
      run.push_back({Seconds(b.Us.Low + (b.Us.High - b.Us.Low) / 2), b.Value.Low});
    }
  }
  flush();
  const int freedom = points - segments - 1;
  if (freedom < kLeastSquaresSpare || sxx <= 0.0 || latest - earliest < kLeastSquaresSpanSeconds) {
    return std::nullopt;
  }
  const double slope = sxy / sxx;
  const double residual = std::max(0.0, syy - slope * sxy);
  return TSlopeEstimate{slope, std::sqrt(residual / freedom / sxx)};
}
