#pragma once
// The straight line y = A + B x that agrees best with observations that each
// say: at some x in [X0, X1] the value lay in [Low, High]. For a slope B the
// intercepts that satisfy every observation form a band; the slope taken is
// the one whose band is widest (the band's width is concave in B, so a
// ternary search finds it), the one nearest to a prior among equals. A band
// of negative width means the observations contradict a straight line by
// that much.
#include <vector>

namespace followcheck {

struct BandObservation {
  double X0 = 0.0;
  double X1 = 0.0;
  double Low = 0.0;
  double High = 0.0;
};

struct BandLine {
  double Slope = 0.0;
  // The intercepts the observations allow at that slope: A in [Low, High].
  double Low = 0.0;
  double High = 0.0;
  double Width() const { return High - Low; }
};

// Slopes are searched in [minSlope, maxSlope], both >= 0; nothing to fit
// without observations.
BandLine FitBand(const std::vector<BandObservation>& observations, double minSlope, double maxSlope,
                 double priorSlope);

// How far from the fitted line's middle another line that the observations
// allow can be, anywhere in [x0, x1]: the other slopes whose band is not
// empty, searched within the same limits. Zero when only the fitted slope
// is allowed (or none is: its width says by how much then).
double BandSpread(const std::vector<BandObservation>& observations, const BandLine& fitted,
                  double minSlope, double maxSlope, double x0, double x1);

}  // namespace followcheck
