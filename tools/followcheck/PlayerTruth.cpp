#include "followcheck/PlayerTruth.h"

#include <algorithm>
#include <cmath>

namespace followcheck {

namespace {

// A report this much ahead of the one before, or this much behind, is a jump.
constexpr double kJumpSeconds = 1.0;
constexpr double kBackSeconds = 0.05;

struct RunData {
  PlayRun Run;
  std::vector<std::pair<double, double>> Points;  // seconds since start, fraction
  double LastFraction = 0.0;
};

void Fit(RunData& data) {
  const auto n = static_cast<double>(data.Points.size());
  if (data.Points.size() < 2) {
    data.Run.Intercept = data.Points.empty() ? data.LastFraction : data.Points[0].second;
    data.Run.Slope = 0.0;
    return;
  }
  double sx = 0, sy = 0, sxx = 0, sxy = 0;
  for (const auto& [x, y] : data.Points) {
    sx += x;
    sy += y;
    sxx += x * x;
    sxy += x * y;
  }
  const double denominator = n * sxx - sx * sx;
  data.Run.Slope = denominator > 0 ? (n * sxy - sx * sy) / denominator : 0.0;
  data.Run.Intercept = (sy - data.Run.Slope * sx) / n;
}

}  // namespace

PlayerTruth::PlayerTruth(const PlayerLog& log) {
  std::vector<RunData> runs;
  std::optional<RunData> open;
  const PlayerSample* previous = nullptr;
  auto close = [&] {
    if (open) {
      Fit(*open);
      open->Run.Changes = static_cast<int>(open->Points.size());
      runs.push_back(*open);
      open.reset();
    }
  };
  for (const PlayerSample& sample : log.Samples) {
    const bool playing = sample.State == TPlayerState::Playing;
    if (!playing) {
      if (open && sample.State == TPlayerState::Paused) {
        FPauses.push_back({previous->SentUs, sample.SentUs, sample.SentUs, std::nullopt});
      } else if (!FPauses.empty() && !FPauses.back().ResumedUs &&
                 sample.State == TPlayerState::Paused) {
        FPauses.back().LastPausedUs = sample.SentUs;
      }
      close();
    } else {
      if (!FPauses.empty() && !FPauses.back().ResumedUs && previous != nullptr &&
          previous->State == TPlayerState::Paused) {
        FPauses.back().ResumedUs = sample.SentUs;
      }
      const double length = std::max<double>(1.0, static_cast<double>(sample.LengthSeconds));
      bool jumped = false;
      if (open && previous != nullptr && sample.Position != previous->Position) {
        // Reports come 250 to 500 ms apart and never go back: a step back or
        // one of more than kJumpSeconds is a jump. The floored length is
        // good enough for that.
        const double step = (sample.Position - previous->Position) * length;
        jumped = step < -kBackSeconds || step > kJumpSeconds;
      }
      // A new rate bends the line where it is: a run of its own, which
      // goes on from where the last one was.
      const bool newRate = open && !jumped && sample.Rate != open->Run.Rate;
      if (jumped || !open || newRate) {
        const bool resumed =
            !open && previous != nullptr && previous->State == TPlayerState::Paused;
        close();
        open = RunData{};
        open->Run.StartUs = sample.SentUs;
        open->Run.Rate = sample.Rate;
        open->Run.Jumped = !resumed && !newRate;
        open->LastFraction = sample.Position;
      } else if (sample.Position != open->LastFraction) {
        // The change came between the two reads: its middle.
        const double at = 0.5 * static_cast<double>(previous->SentUs + sample.SentUs);
        open->Points.push_back(
            {(at - static_cast<double>(open->Run.StartUs)) * 1e-6, sample.Position});
        open->LastFraction = sample.Position;
      }
      open->Run.EndUs = sample.SentUs;
    }
    previous = &sample;
  }
  close();
  // One length for all runs: the slope that they share, each at its rate,
  // fitted together so that short runs between seeks help too. Each run then
  // keeps that slope and its own place.
  double sxy = 0.0;
  double sxx = 0.0;
  for (const RunData& run : runs) {
    if (run.Points.size() < 2) {
      continue;
    }
    double mx = 0.0;
    double my = 0.0;
    for (const auto& [x, y] : run.Points) {
      mx += x;
      my += y / run.Run.Rate;
    }
    mx /= static_cast<double>(run.Points.size());
    my /= static_cast<double>(run.Points.size());
    for (const auto& [x, y] : run.Points) {
      sxy += (x - mx) * (y / run.Run.Rate - my);
      sxx += (x - mx) * (x - mx);
    }
  }
  double perRate = sxx > 0.0 ? sxy / sxx : 0.0;
  // The speed gives the length to a fraction of a second, far from enough
  // for seconds late in a medium. Every report says more: its whole seconds
  // are its fraction times the length, floored, so the length lies in
  // [time / fraction, (time + 1) / fraction) for each of them at once.
  double lowest = 0.0;
  double highest = 1e12;
  for (const PlayerSample& sample : log.Samples) {
    if (sample.State != TPlayerState::Stopped && sample.Position > 0.0) {
      lowest = std::max(lowest, static_cast<double>(sample.TimeSeconds) / sample.Position);
      highest = std::min(highest, static_cast<double>(sample.TimeSeconds + 1) / sample.Position);
    }
  }
  // The player reports its demuxer's time stamps, which lie on a grid
  // through the whole seconds: some report lands just past a whole second
  // (a seek to whole seconds lands on one exactly), none closer before one
  // than a step of the grid. The lower end is the sharp one, far sharper
  // than the speed of short runs; the speed only decides without bounds.
  if (lowest > 0.0 && lowest < highest && highest < 1e12) {
    perRate = 1.0 / lowest;
  }
  FLength = perRate > 0.0 ? 1.0 / perRate : 0.0;
  for (RunData& run : runs) {
    if (run.Points.size() >= 2 && perRate > 0.0) {
      double mx = 0.0;
      double my = 0.0;
      for (const auto& [x, y] : run.Points) {
        mx += x;
        my += y;
      }
      mx /= static_cast<double>(run.Points.size());
      my /= static_cast<double>(run.Points.size());
      run.Run.Slope = perRate * run.Run.Rate;
      run.Run.Intercept = my - run.Run.Slope * mx;
    }
    FRuns.push_back(run.Run);
  }
}

const PlayRun* PlayerTruth::RunAt(std::int64_t us) const {
  for (const PlayRun& run : FRuns) {
    if (us >= run.StartUs && us <= run.EndUs && run.Changes >= 2) {
      return &run;
    }
  }
  return nullptr;
}

double PlayerTruth::SecondsOf(const PlayRun& run, std::int64_t us) const {
  return (run.Intercept + run.Slope * static_cast<double>(us - run.StartUs) * 1e-6) * FLength;
}

std::optional<double> PlayerTruth::PositionAt(std::int64_t us) const {
  const PlayRun* run = RunAt(us);
  if (run == nullptr) {
    return std::nullopt;
  }
  return SecondsOf(*run, us);
}

}  // namespace followcheck
