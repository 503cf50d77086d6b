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
// The player's clock may run off ours by this much besides (a clock that is
// slewed, a sound card's): the speed's length is never surer than this.
constexpr double kDrift = 2e-5;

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
  const TRange both{std::max(FConfirmed.Low, FProvisional.Low),
                    std::min(FConfirmed.High, FProvisional.High)};
  if (both.Low > both.High) {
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
  const TRange both{std::max(FConfirmed.Low, FProvisional.Low),
                    std::min(FConfirmed.High, FProvisional.High)};
  return both.Low <= both.High ? both : FConfirmed;
}

double TMediaLength::Lowest() const {
  return Allowed().Low;
}

double TMediaLength::Highest() const {
  return Allowed().High;
}

void TMediaLength::AddFromRate(double lowest, double highest) {
  if (!(lowest <= highest)) {
    return;
  }
  const TRange both{std::max(FFromRate.Low, lowest), std::min(FFromRate.High, highest)};
  FFromRate = both.Low <= both.High ? both : TRange{lowest, highest};
}

TMediaLength::TRange TMediaLength::Likely() const {
  const TRange allowed = Allowed();
  const TRange both{std::max(allowed.Low, FFromRate.Low), std::min(allowed.High, FFromRate.High)};
  if (both.Low <= both.High) {
    return both;
  }
  // The rate says a length the reports forbid: the player's clock runs off
  // the rate it was asked for, and the reports are the truth; the nearest
  // length they allow is the likeliest.
  const double nearest = FFromRate.High < allowed.Low ? allowed.Low : allowed.High;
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
  if (FHasFromSpeed && FFromSpeed - kSpeedErrors * FFromSpeedError > likely.Low) {
    return std::min(FFromSpeed, likely.High);
  }
  return likely.Low;
}

TMediaLength::TRange TMediaLength::Possible() const {
  // Each piece of evidence narrows what the others allow. One that allows
  // none of it widens the doubt to take it in: where the speed or the rate
  // disagrees with the reports, either may be the wrong one (a speed read at
  // one phase of the player's updates, reports of a position that is not
  // quite the time over the length), and the clock says so until they agree.
  TRange possible = Allowed();
  auto weigh = [&possible](const TRange& evidence) {
    const TRange both = possible.Intersect(evidence);
    possible = both.Empty() ? possible.Hull(evidence) : both;
  };
  if (FFromRate.High < 1e299) {
    weigh(FFromRate);
  }
  if (FHasFromSpeed) {
    weigh(SpeedRange(FFromSpeed, FFromSpeedError));
  }
  const double seconds = Seconds();
  return possible.Hull({seconds, seconds});
}

double TMediaLength::Shortest() const {
  return Possible().Low;
}

double TMediaLength::Longest() const {
  return Possible().High;
}

double TMediaLength::Spread() const {
  const TRange possible = Possible();
  const double seconds = Seconds();
  return std::max(possible.High - seconds, seconds - possible.Low);
}

TInterval TMediaLength::FromSpeed() const {
  TInterval speed = FFromRate;
  if (FHasFromSpeed) {
    const TInterval sharp = SpeedRange(FFromSpeed, FFromSpeedError);
    speed = sharp.Intersect(FFromRate).Empty() ? sharp : sharp.Intersect(FFromRate);
  }
  if (speed.High > 1e299) {
    // Nothing yet: the floored length and a little beyond either side.
    return {FFloor - 1.0, FFloor + 2.0};
  }
  return speed;
}

TInterval TMediaLength::SpeedRange(double seconds, double error) {
  const double reach = kSpeedErrors * error + kDrift * seconds;
  return {seconds - reach, seconds + reach};
}

bool TMediaLength::Agrees() const {
  return FReportsAgree;
}

bool TMediaLength::Contradicted() const {
  return FReportsAgree && FHasProvisional && FConfirmed.Intersect(FProvisional).Empty();
}
