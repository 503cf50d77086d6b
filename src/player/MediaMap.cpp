#include "player/MediaMap.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr double kEverywhere = std::numeric_limits<double>::infinity();
// About a minute and a half of reports: the run's map is local.
constexpr std::size_t kRunCapacity = 400;
// Scales tried across the range the speed allows: the places a run's reports
// allow are the union over them.
constexpr int kScaleSteps = 5;

}  // namespace

void TMediaMap::Reset(std::int64_t floorSeconds) {
  *this = TMediaMap();
  FLength.Reset(floorSeconds);
}

void TMediaMap::StartRun() {
  FRun.clear();
  FRunSpeed.reset();
  FSkipFirst = true;
  FRunAnchor.reset();
}

void TMediaMap::StartRunAt(double position, std::int64_t timeSeconds) {
  StartRun();
  FRunAnchor = TReport{position, timeSeconds};
}

void TMediaMap::Report(double position, std::int64_t timeSeconds) {
  FLength.Report(position, timeSeconds);
  FProvisional = {position, timeSeconds};
  FHasProvisional = position > 0.0 && timeSeconds >= 0;
  if (FHasProvisional) {
    FNewest = FProvisional;
    FHaveNewest = true;
  }
}

void TMediaMap::Confirm() {
  FLength.Confirm();
  if (!FHasProvisional) {
    return;
  }
  FHasProvisional = false;
  if (FSkipFirst) {
    // The place a start or a seek reports comes from the request, before
    // the player reads on: not yet a pair of the run.
    FSkipFirst = false;
    return;
  }
  AddRunReport(FProvisional);
}

void TMediaMap::AddRunReport(const TReport& report) {
  if (FRun.size() == kRunCapacity) {
    FRun.erase(FRun.begin());
  }
  FRun.push_back(report);
  // Reports that no line of the likeliest scale meets: the oldest go first,
  // the map holds here in a piece of its own.
  while (FRun.size() > 1 && RunRangeAt(report.Position, Scale()).Empty()) {
    FRun.erase(FRun.begin());
  }
}

double TMediaMap::Scale() const {
  return Proportional() ? FLength.Seconds() : ScaleRange().Middle();
}

TInterval TMediaMap::ScaleRange() const {
  if (Proportional()) {
    return {FLength.Shortest(), FLength.Longest()};
  }
  // The speed and the reports disagree: either may be wrong, so both count.
  const TInterval medium = FLength.FromSpeed().Hull({FLength.Lowest(), FLength.Highest()});
  if (FRunSpeed && medium.Intersect(*FRunSpeed).Empty()) {
    // This run's position runs at a speed of its own: so may its scale.
    return medium.Hull(*FRunSpeed);
  }
  return medium;
}

TInterval TMediaMap::RunRangeAt(double position, double scale) const {
  TInterval range{-kEverywhere, kEverywhere};
  for (const TReport& report : FRun) {
    const double along = scale * (position - report.Position);
    range.Low = std::max(range.Low, static_cast<double>(report.Seconds) + along);
    range.High = std::min(range.High, static_cast<double>(report.Seconds) + 1.0 + along);
  }
  return range;
}

TInterval TMediaMap::RunRangeAt(double position) const {
  const TInterval scales = ScaleRange();
  TInterval range{kEverywhere, -kEverywhere};
  for (int step = 0; step < kScaleSteps; ++step) {
    const double scale = scales.Low + scales.Width() * step / (kScaleSteps - 1);
    const TInterval at = RunRangeAt(position, scale);
    if (!at.Empty()) {
      range = range.Hull(at);
    }
  }
  if (range.Empty()) {
    // No scale in the range meets every report: the likeliest's misses are
    // the doubt.
    const TInterval at = RunRangeAt(position, Scale());
    return at.Empty() ? TInterval{at.High, at.Low} : at;
  }
  return range;
}

TInterval TMediaMap::RangeAt(double position) const {
  const TInterval own = OwnRangeAt(position);
  if (!ProportionInDoubt()) {
    return own;
  }
  // What the map says once the newest report is confirmed.
  TMediaMap confirmed = *this;
  confirmed.Confirm();
  return own.Hull(confirmed.OwnRangeAt(position));
}

TInterval TMediaMap::OwnRangeAt(double position) const {
  const TInterval scales = ScaleRange();
  const TInterval plain{scales.Low * position, scales.High * position};
  TInterval run = RunRangeAt(position);
  if (FRun.empty()) {
    if (!FHaveNewest) {
      return Proportional() ? plain : TInterval{-kEverywhere, kEverywhere};
    }
    // Nothing of the run's own yet but the place it began at: its second.
    const TReport& newest = FNewest;
    const double lowest = std::min(scales.Low * (position - newest.Position),
                                   scales.High * (position - newest.Position));
    const double highest = std::max(scales.Low * (position - newest.Position),
                                    scales.High * (position - newest.Position));
    run = {static_cast<double>(newest.Seconds) + lowest,
           static_cast<double>(newest.Seconds) + 1.0 + highest};
  }
  if (!Proportional()) {
    return run;
  }
  const TInterval both = plain.Intersect(run);
  return both.Empty() ? plain.Hull(run) : both;
}

double TMediaMap::SecondsAt(double position) const {
  // The likeliest place, as far as the data allows it.
  const TInterval range = OwnRangeAt(position);
  // Where the position is no time over the length, the likeliest line
  // passes where the run began, if its report showed that.
  const double likeliest =
      !Proportional() && FRunAnchor
          ? static_cast<double>(FRunAnchor->Seconds) + Scale() * (position - FRunAnchor->Position)
          : FLength.Seconds() * position;
  return range.Empty() ? likeliest : std::clamp(likeliest, range.Low, range.High);
}

double TMediaMap::PositionOf(double seconds) const {
  // SecondsAt is a line of slope Scale() near any position: one step of
  // Newton's from the plain map is exact for it.
  const double scale = Scale();
  const double guess = seconds / scale;
  return guess + (seconds - SecondsAt(guess)) / scale;
}

void TMediaMap::AddFromRate(double lowest, double highest) {
  FLength.AddFromRate(lowest, highest);
}

void TMediaMap::SetFromSpeed(double seconds, double error) {
  FLength.SetFromSpeed(seconds, error);
}

void TMediaMap::SetRunSpeed(double seconds, double error) {
  if (!std::isfinite(seconds) || !std::isfinite(error) || seconds <= 0.0) {
    return;
  }
  FRunSpeed = TMediaLength::SpeedRange(seconds, error);
}
