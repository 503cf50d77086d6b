#include "player/MediaLength.h"

#include <algorithm>
#include <cmath>

namespace {

// The fraction arrives with nine decimals; this covers its rounding and the
// player's own rounding of its time to microseconds.
constexpr double kFractionRounding = 1e-9;
// The speed's length counts against the lower end only beyond this many of
// its standard errors.
constexpr double kSpeedErrors = 3.0;

}  // namespace

void TMediaLength::Reset(std::int64_t floorSeconds) {
  *this = TMediaLength();
  FFloor = floorSeconds;
  FConfirmed = {static_cast<double>(floorSeconds), floorSeconds + 1.0};
}

void TMediaLength::Report(double fraction, std::int64_t timeSeconds) {
  FHasProvisional = false;
  if (!FReportsAgree || !(fraction > 0.0) || fraction > 1.0 || timeSeconds < 0) {
    return;
  }
  const double slack = kFractionRounding / fraction;
  FProvisional = {timeSeconds / fraction * (1.0 - slack),
                  (timeSeconds + 1.0) / fraction * (1.0 + slack)};
  FHasProvisional = true;
}

void TMediaLength::Confirm() {
  if (!FHasProvisional) {
    return;
  }
  FHasProvisional = false;
  const TRange both{std::max(FConfirmed.Lowest, FProvisional.Lowest),
                    std::min(FConfirmed.Highest, FProvisional.Highest)};
  if (both.Lowest > both.Highest) {
    FReportsAgree = false;
    FConfirmed = {static_cast<double>(FFloor), FFloor + 1.0};
    return;
  }
  FConfirmed = both;
}

TMediaLength::TRange TMediaLength::Allowed() const {
  if (!FHasProvisional) {
    return FConfirmed;
  }
  const TRange both{std::max(FConfirmed.Lowest, FProvisional.Lowest),
                    std::min(FConfirmed.Highest, FProvisional.Highest)};
  return both.Lowest <= both.Highest ? both : FConfirmed;
}

double TMediaLength::Lowest() const {
  return Allowed().Lowest;
}

double TMediaLength::Highest() const {
  return Allowed().Highest;
}

void TMediaLength::AddFromRate(double lowest, double highest) {
  if (!(lowest <= highest)) {
    return;
  }
  const TRange both{std::max(FFromRate.Lowest, lowest), std::min(FFromRate.Highest, highest)};
  FFromRate = both.Lowest <= both.Highest ? both : TRange{lowest, highest};
}

TMediaLength::TRange TMediaLength::Likely() const {
  const TRange allowed = Allowed();
  const TRange both{std::max(allowed.Lowest, FFromRate.Lowest),
                    std::min(allowed.Highest, FFromRate.Highest)};
  if (both.Lowest <= both.Highest) {
    return both;
  }
  // The rate says a length the reports forbid: the player's clock runs off
  // the rate it was asked for, and the reports are the truth; the nearest
  // length they allow is the likeliest.
  const double nearest = FFromRate.Highest < allowed.Lowest ? allowed.Lowest : allowed.Highest;
  return {nearest, nearest};
}

void TMediaLength::SetFromSpeed(double seconds, double error) {
  if (!std::isfinite(seconds) || !std::isfinite(error) || seconds <= 0.0 ||
      (FHasFromSpeed && error > FFromSpeedError)) {
    return;
  }
  FHasFromSpeed = true;
  FFromSpeed = seconds;
  FFromSpeedError = error;
}

double TMediaLength::Seconds() const {
  const TRange likely = Likely();
  if (FHasFromSpeed && FFromSpeed - kSpeedErrors * FFromSpeedError > likely.Lowest) {
    return std::min(FFromSpeed, likely.Highest);
  }
  return likely.Lowest;
}

TMediaLength::TRange TMediaLength::Possible() const {
  const TRange likely = Likely();
  if (!FHasFromSpeed) {
    return likely;
  }
  const double seconds = Seconds();
  const double reach = kSpeedErrors * FFromSpeedError;
  return {std::clamp(FFromSpeed - reach, likely.Lowest, seconds),
          std::clamp(FFromSpeed + reach, seconds, likely.Highest)};
}

double TMediaLength::Shortest() const {
  return Possible().Lowest;
}

double TMediaLength::Longest() const {
  return Possible().Highest;
}

double TMediaLength::Spread() const {
  const TRange possible = Possible();
  const double seconds = Seconds();
  return std::max(possible.Highest - seconds, seconds - possible.Lowest);
}
