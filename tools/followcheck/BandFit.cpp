#include "followcheck/BandFit.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace followcheck {

namespace {

BandLine BandAt(const std::vector<BandObservation>& observations, double slope) {
  BandLine band{slope, -std::numeric_limits<double>::infinity(),
                std::numeric_limits<double>::infinity()};
  // With a slope >= 0 the value grows with x: the lowest value is reached at
  // X0 at the latest, the highest at X1 at the earliest.
  for (const BandObservation& o : observations) {
    band.Low = std::max(band.Low, o.Low - slope * o.X1);
    band.High = std::min(band.High, o.High - slope * o.X0);
  }
  return band;
}

}  // namespace

BandLine FitBand(const std::vector<BandObservation>& observations, double minSlope, double maxSlope,
                 double priorSlope) {
  if (observations.empty()) {
    return {priorSlope, 0.0, 0.0};
  }
  // A plateau of equally wide bands is common (few observations): the tiny
  // pull towards the prior picks one place on it, far below any width that
  // matters.
  const double pull = 1e-9 / std::max(1e-12, maxSlope - minSlope);
  auto score = [&](double slope) {
    return BandAt(observations, slope).Width() - pull * std::abs(slope - priorSlope);
  };
  double low = minSlope;
  double high = maxSlope;
  for (int i = 0; i < 200 && high - low > 1e-12 * std::max(1.0, high); ++i) {
    const double a = low + (high - low) / 3.0;
    const double b = high - (high - low) / 3.0;
    if (score(a) < score(b)) {
      low = a;
    } else {
      high = b;
    }
  }
  return BandAt(observations, 0.5 * (low + high));
}

double BandSpread(const std::vector<BandObservation>& observations, const BandLine& fitted,
                  double minSlope, double maxSlope, double x0, double x1) {
  if (observations.empty() || fitted.Width() < 0.0) {
    return 0.0;
  }
  const double middle = 0.5 * (fitted.Low + fitted.High);
  double spread = 0.0;
  // The band's width is concave in the slope: the allowed slopes are one
  // interval around the fitted one, its ends found by bisection.
  for (const double limit : {minSlope, maxSlope}) {
    double inside = fitted.Slope;
    double outside = limit;
    if (BandAt(observations, outside).Width() >= 0.0) {
      inside = outside;
    } else {
      for (int i = 0; i < 100; ++i) {
        const double between = 0.5 * (inside + outside);
        (BandAt(observations, between).Width() >= 0.0 ? inside : outside) = between;
      }
    }
    const BandLine end = BandAt(observations, inside);
    for (const double x : {x0, x1}) {
      for (const double a : {end.Low, end.High}) {
        spread = std::max(spread, std::abs(a + end.Slope * x - (middle + fitted.Slope * x)));
      }
    }
  }
  return spread;
}

}  // namespace followcheck
