#include "followcheck/PlayerTruth.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <string>

#include "followcheck/BandFit.h"

namespace followcheck {

namespace {

// A step of `time` or `position` beyond what the elapsed time explains, by
// this much, is a jump: updates come at most about a second apart.
constexpr double kJumpSeconds = 1.5;
// The line's slope is searched this far either side of the reported rate.
constexpr double kRateSpread = 0.01;
// VLC reports a rate asked for once as 1.001000 and then 1.001001: the same.
constexpr double kSameRate = 1e-5;
// VLC's web server waits this long before it answers a lone client (20 ms,
// less its own slack).
constexpr std::int64_t kAnswerWaitUs = 19'500;

// One status update: it happened between the reads of two polls.
struct Update {
  // From the read of the poll before, at the earliest its request's sending,
  // to this poll's read: at the latest its reply, likely within the read
  // window after its request.
  std::int64_t FromUs = 0;
  std::int64_t ToUs = 0;
  std::int64_t ToLikelyUs = 0;
  std::int64_t Time = 0;
  double Position = 0.0;
};

struct RunData {
  PlayRun Run;
  // The medium: its title and reported length.
  std::string Title;
  double ReportedLength = 1.0;
  std::vector<Update> Updates;
  // The run's first report (a seek's reply shows the target, exactly at a
  // whole second): for the map only, its moment says nothing.
  Update First;
};

struct MapFit {
  MediumMap Map;
  bool Fitted = false;
};

// The length the position's speed gives: the rate over the speed, by least
// squares through each run's updates (each at the middle of its moments),
// and its error, widened for the windows' errors, which wander slowly and
// so hang together.
struct SpeedLength {
  double Seconds = 0.0;
  double Error = 0.0;
};

constexpr int kSpeedUpdates = 4;
constexpr double kSpeedSpanSeconds = 2.0;
constexpr double kSpeedErrorWidening = 3.0;

std::optional<SpeedLength> SpeedOf(const std::vector<const RunData*>& runs) {
  double weights = 0.0;
  double weighted = 0.0;
  for (const RunData* run : runs) {
    const std::vector<Update>& updates = run->Updates;
    if (static_cast<int>(updates.size()) < kSpeedUpdates) {
      continue;
    }
    const auto n = static_cast<double>(updates.size());
    double mt = 0.0;
    double mp = 0.0;
    for (const Update& u : updates) {
      mt += static_cast<double>(u.FromUs + (u.ToLikelyUs - u.FromUs) / 2) * 1e-6;
      mp += u.Position;
    }
    mt /= n;
    mp /= n;
    double stt = 0.0;
    double stp = 0.0;
    double spp = 0.0;
    for (const Update& u : updates) {
      const double t = static_cast<double>(u.FromUs + (u.ToLikelyUs - u.FromUs) / 2) * 1e-6 - mt;
      stt += t * t;
      stp += t * (u.Position - mp);
      spp += (u.Position - mp) * (u.Position - mp);
    }
    const double span = static_cast<double>(updates.back().ToUs - updates.front().FromUs) * 1e-6;
    if (span < kSpeedSpanSeconds || stt <= 0.0 || stp <= 0.0) {
      continue;
    }
    const double slope = stp / stt;
    const double slopeError = std::sqrt(std::max(0.0, spp - slope * stp) / (n - 2.0) / stt);
    const double length = run->Run.ReportedRate / slope;
    const double error = length * std::max(slopeError / slope, 1e-9);
    weights += 1.0 / (error * error);
    weighted += length / (error * error);
  }
  if (weights <= 0.0) {
    return std::nullopt;
  }
  return SpeedLength{weighted / weights, kSpeedErrorWidening / std::sqrt(weights)};
}

// The map through the origin, for media whose position is time over length:
// every report's floored time bounds the length, and the lowest length they
// allow is sharp where some report lands at a whole second (a seek's reply
// does; WAV's demuxer has a grid through them). Where none comes near one
// (AAC in MP4 has a grid 150 ms past them, Opus reports once a second 820 ms
// past them), the lowest is too short, and the position's speed says so
// clearly: then the speed's length counts. The band is how far the highest
// allowed would put the furthest report from the lowest.
std::optional<MediumMap> FitOriginMap(const std::vector<const Update*>& updates,
                                      const std::optional<SpeedLength>& speed) {
  double lowest = 0.0;
  double highest = std::numeric_limits<double>::infinity();
  double furthest = 0.0;
  for (const Update* u : updates) {
    if (u->Position <= 0.0) {
      if (u->Time != 0) {
        return std::nullopt;
      }
      continue;
    }
    const auto time = static_cast<double>(u->Time);
    lowest = std::max(lowest, time / u->Position);
    highest = std::min(highest, (time + 1.0) / u->Position);
    furthest = std::max(furthest, u->Position);
  }
  if (furthest <= 0.0 || !(lowest < highest) || lowest <= 0.0) {
    return std::nullopt;
  }
  double scale = lowest;
  if (speed && speed->Seconds - speed->Error > lowest) {
    scale = std::min(speed->Seconds, highest);
  }
  return MediumMap{scale, 0.0, (highest - lowest) * furthest,
                   std::max(scale - lowest, highest - scale)};
}

// Else any line from position to seconds (a byte offset past a tag): the
// middle of the band that the floored times allow, never further than half
// the band from the truth.
MapFit FitMap(const std::vector<const Update*>& updates, double reportedLength,
              const std::optional<SpeedLength>& speed) {
  if (updates.empty()) {
    return {};
  }
  if (const auto origin = FitOriginMap(updates, speed)) {
    return {*origin, true};
  }
  double mean = 0.0;
  for (const Update* u : updates) {
    mean += u->Position;
  }
  mean /= static_cast<double>(updates.size());
  std::vector<BandObservation> observations;
  observations.reserve(updates.size());
  for (const Update* u : updates) {
    const double x = u->Position - mean;
    const auto time = static_cast<double>(u->Time);
    observations.push_back({x, x, time, time + 1.0});
  }
  const double minScale = 0.5 * reportedLength;
  const double maxScale = 2.0 * reportedLength;
  const BandLine band = FitBand(observations, minScale, maxScale, reportedLength + 0.5);
  double lowest = 0.0;
  double highest = 0.0;
  for (const BandObservation& o : observations) {
    lowest = std::min(lowest, o.X0);
    highest = std::max(highest, o.X0);
  }
  MapFit fit;
  fit.Map.Scale = band.Slope;
  fit.Map.Offset = 0.5 * (band.Low + band.High) - band.Slope * mean;
  // The map's own error: half the band, or any other map the reports allow
  // at any of their positions; negative when no line fits them.
  fit.Map.BandSeconds = band.Width() < 0.0
                            ? 0.5 * band.Width()
                            : std::max(0.5 * band.Width(), BandSpread(observations, band, minScale,
                                                                      maxScale, lowest, highest));
  fit.Fitted = true;
  return fit;
}

double Mapped(const MediumMap& map, double position) {
  return map.Offset + map.Scale * position;
}

// The map's error over a run: for a map through the origin, its scale's
// spread at the furthest position the run reaches (its line's end), else
// the band.
double MapErrorIn(const RunData& data, const MediumMap& map) {
  if (!map.ScaleSpread || map.Scale <= 0.0) {
    return std::abs(map.BandSeconds);
  }
  double furthest = data.First.Position;
  for (const Update& u : data.Updates) {
    furthest = std::max(furthest, u.Position);
  }
  const double end = data.Run.SecondsAt(data.Run.EndUs) / map.Scale;
  return *map.ScaleSpread * std::max(furthest, end);
}

void FitLine(RunData& data, const MediumMap& map) {
  PlayRun& run = data.Run;
  run.Updates = static_cast<int>(data.Updates.size());
  if (data.Updates.size() < 2) {
    return;
  }
  const double rate = run.ReportedRate;
  const double minRate = rate * (1.0 - kRateSpread);
  const double maxRate = rate * (1.0 + kRateSpread);
  auto fit = [&](bool likely, std::vector<BandObservation>& observations) {
    observations.clear();
    for (const Update& u : data.Updates) {
      const double seconds = Mapped(map, u.Position);
      const std::int64_t to = likely ? u.ToLikelyUs : u.ToUs;
      observations.push_back({static_cast<double>(u.FromUs - run.StartUs) * 1e-6,
                              static_cast<double>(to - run.StartUs) * 1e-6, seconds, seconds});
    }
    return FitBand(observations, minRate, maxRate, rate);
  };
  // The read window where the run agrees with it; the whole exchanges where
  // it does not (VLC answers sooner and reads earlier while another client
  // polls too).
  std::vector<BandObservation> observations;
  BandLine band = fit(true, observations);
  if (band.Width() < 0.0) {
    band = fit(false, observations);
  }
  run.Rate = band.Slope;
  run.StartSeconds = 0.5 * (band.Low + band.High);
  // Any line the updates allow, anywhere in the run, and the map's own error
  // at the run's positions.
  const double end = static_cast<double>(run.EndUs - run.StartUs) * 1e-6;
  const double lineSpread = std::max(0.5 * std::abs(band.Width()),
                                     BandSpread(observations, band, minRate, maxRate, 0.0, end));
  run.BoundSeconds = lineSpread + MapErrorIn(data, map);
}

bool Differs(const PlayerSample& a, const PlayerSample& b) {
  return a.TimeSeconds != b.TimeSeconds || a.Position != b.Position;
}

}  // namespace

PlayerTruth::PlayerTruth(const std::vector<PlayerSample>& samples, TruthOptions options) {
  auto readBy = [&](const PlayerSample& s) {
    const std::int64_t exchange = std::max<std::int64_t>(0, s.ReceivedUs - s.SentUs);
    return s.SentUs + std::min(exchange, std::max(options.ReadWindowUs, exchange - kAnswerWaitUs));
  };
  std::vector<RunData> runs;
  std::optional<RunData> open;
  const PlayerSample* previous = nullptr;
  // The sample that showed the run's last update, or its first.
  const PlayerSample* lastChange = nullptr;
  auto close = [&] {
    if (open) {
      runs.push_back(std::move(*open));
      open.reset();
    }
  };
  for (const PlayerSample& sample : samples) {
    const bool playing = sample.State == TPlayerState::Playing;
    if (!playing) {
      if (open && sample.State == TPlayerState::Paused) {
        FPauses.push_back({previous->SentUs, sample.SentUs, sample.SentUs, std::nullopt});
      } else if (!FPauses.empty() && !FPauses.back().ResumedUs &&
                 sample.State == TPlayerState::Paused) {
        FPauses.back().LastPausedUs = sample.SentUs;
      }
      close();
      previous = &sample;
      continue;
    }
    if (!FPauses.empty() && !FPauses.back().ResumedUs && previous != nullptr &&
        previous->State == TPlayerState::Paused) {
      FPauses.back().ResumedUs = sample.SentUs;
    }
    bool jumped = false;
    if (open) {
      const double elapsed = static_cast<double>(sample.SentUs - lastChange->SentUs) * 1e-6;
      const double allowed = sample.Rate * elapsed + kJumpSeconds;
      const double length = std::max<double>(1.0, static_cast<double>(sample.LengthSeconds));
      jumped = sample.TimeSeconds < previous->TimeSeconds || sample.Position < previous->Position ||
               static_cast<double>(sample.TimeSeconds - lastChange->TimeSeconds) > allowed ||
               (sample.Position - lastChange->Position) * length > allowed;
    }
    // A new rate bends the line where it is: a run of its own, which goes on
    // from where the last one was.
    // Another medium (the next in the playlist) is a jump as well.
    jumped = jumped || (open && sample.Title != open->Title);
    const bool newRate =
        open && !jumped && std::abs(sample.Rate - open->Run.ReportedRate) > kSameRate;
    if (jumped || !open || newRate) {
      const bool resumed = !open && previous != nullptr && previous->State == TPlayerState::Paused;
      close();
      open = RunData{};
      open->Run.StartUs = sample.SentUs;
      open->Run.ReportedRate = sample.Rate;
      open->Run.Rate = sample.Rate;
      open->Run.Jumped = !resumed && !newRate;
      open->Title = sample.Title;
      open->First = {sample.SentUs, sample.ReceivedUs, sample.ReceivedUs, sample.TimeSeconds,
                     sample.Position};
      lastChange = &sample;
    } else if (Differs(sample, *previous)) {
      open->Updates.push_back({previous->SentUs, sample.ReceivedUs, readBy(sample),
                               sample.TimeSeconds, sample.Position});
      lastChange = &sample;
    }
    open->Run.EndUs = sample.SentUs;
    open->ReportedLength =
        std::max(open->ReportedLength, static_cast<double>(sample.LengthSeconds));
    previous = &sample;
  }
  close();

  // One map for the whole medium, or each run its own where the medium's
  // position is no straight line (a variable bit rate).
  // One map per medium, from all its runs.
  std::map<std::string, std::vector<const Update*>> byMedium;
  std::map<std::string, double> lengths;
  for (const RunData& run : runs) {
    auto& updates = byMedium[run.Title];
    updates.push_back(&run.First);
    for (const Update& u : run.Updates) {
      updates.push_back(&u);
    }
    lengths[run.Title] = std::max(lengths[run.Title], run.ReportedLength);
  }
  std::map<std::string, std::vector<const RunData*>> runsOf;
  for (const RunData& run : runs) {
    runsOf[run.Title].push_back(&run);
  }
  std::map<std::string, std::optional<SpeedLength>> speeds;
  std::map<std::string, MapFit> maps;
  std::size_t most = 0;
  for (const auto& [title, updates] : byMedium) {
    speeds[title] = SpeedOf(runsOf[title]);
    maps[title] = FitMap(updates, lengths[title], speeds[title]);
    if (updates.size() > most) {
      most = updates.size();
      FMap = maps[title].Map;
    }
  }
  for (RunData& run : runs) {
    // Each run takes the sharper of the two: the whole medium's map (its
    // band says how far the medium's position strays from one line) or its
    // own.
    const double reportedLength = run.ReportedLength;
    RunData withWhole = run;
    FitLine(withWhole, maps[run.Title].Map);
    std::vector<const Update*> own{&run.First};
    for (const Update& u : run.Updates) {
      own.push_back(&u);
    }
    const MapFit ownMap = FitMap(own, reportedLength, speeds[run.Title]);
    if (ownMap.Fitted) {
      FitLine(run, ownMap.Map);
    }
    if (!ownMap.Fitted || withWhole.Run.BoundSeconds <= run.Run.BoundSeconds) {
      run.Run = withWhole.Run;
    }
    FRuns.push_back(run.Run);
  }
}

const PlayRun* PlayerTruth::RunAt(std::int64_t us) const {
  for (const PlayRun& run : FRuns) {
    if (us >= run.StartUs && us <= run.EndUs && run.Updates >= 2) {
      return &run;
    }
  }
  return nullptr;
}

std::optional<double> PlayerTruth::PositionAt(std::int64_t us) const {
  const PlayRun* run = RunAt(us);
  if (run == nullptr) {
    return std::nullopt;
  }
  return run->SecondsAt(us);
}

std::optional<double> PlayerTruth::BoundAt(std::int64_t us) const {
  const PlayRun* run = RunAt(us);
  if (run == nullptr) {
    return std::nullopt;
  }
  return run->BoundSeconds;
}

}  // namespace followcheck
