/*
 * Holds the time code's stamps against the lines that PlayerTruth fits to the player's samples,
 * and turns the result into text. MeasureFollow builds the truth once and goes over it three
 * times: quarter frames inside runs for offsets, drift and excess, then runs that began with a
 * seek, then pauses. Each seek or pause is tied to the command that caused it by time alone.
 * Figures are kept optional, so that nothing measured stays apart from a measured zero, and where
 * several seeks or pauses count, the slowest one is reported.
 */
#include "followcheck/FollowMetrics.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace followcheck {

namespace {

// How long after a run's first sample was sent its seek command may still be stamped and count as
// the cause.
constexpr std::int64_t kExchangeUs = 50'000;

// Takes the nearest rank, with no interpolation: for 5 values and a share of 0.50 the index is
// ceil(2.5) - 1 = 2, the third smallest. The values must not be empty, which the callers check;
// they come as a copy, so sorting leaves the caller's order alone.
double Percentile(std::vector<double> values, double share) {
  std::sort(values.begin(), values.end());
  const auto index =
      static_cast<std::size_t>(std::ceil(share * static_cast<double>(values.size())) - 1.0);
  return values[std::min(index, values.size() - 1)];
}

// A run that merely resumed or changed its rate gets no settling time of its own, but a full frame
// opens one in whichever run it falls. Both windows leave out their end: a stamp exactly kSettleUs
// later counts again.
bool SettlingAfterJump(const TimeCodeLog& timeCode, const PlayRun& run, std::int64_t us) {
  if (run.Jumped && us < run.StartUs + kSettleUs) {
    return true;
  }
  return std::any_of(timeCode.FullFrameUs.begin(), timeCode.FullFrameUs.end(),
                     [us](std::int64_t at) { return us >= at && us < at + kSettleUs; });
}

// Least squares slope, in units of y per unit of x. Fewer than two points, or points all at one x
// (a zero denominator), give none.
std::optional<double> Slope(const std::vector<std::pair<double, double>>& points) {
  if (points.size() < 2) {
    return std::nullopt;
  }
  const auto n = static_cast<double>(points.size());
  double sx = 0, sy = 0, sxx = 0, sxy = 0;
  for (const auto& [x, y] : points) {
    sx += x;
    sy += y;
    sxx += x * x;
    sxy += x * y;
  }
  const double denominator = n * sxx - sx * sx;
  if (denominator <= 0) {
    return std::nullopt;
  }
  return (n * sxy - sx * sy) / denominator;
}

// Both time limits are inclusive. The commands are in the log's order, so the last match in that
// order wins; the prefix lets "seek" find "seek&val=120".
std::optional<std::int64_t> LastCommandBefore(const PlayerLog& player, std::int64_t us,
                                              const std::string& prefix, std::int64_t notBeforeUs) {
  std::optional<std::int64_t> found;
  for (const PlayerCommand& command : player.Commands) {
    if (command.SentUs <= us && command.SentUs >= notBeforeUs &&
        command.Command.rfind(prefix, 0) == 0) {
      found = command.SentUs;
    }
  }
  return found;
}

}  // namespace

FollowMetrics MeasureFollow(const PlayerLog& player, const TimeCodeLog& timeCode, double delayMs) {
  const PlayerTruth truth(player);
  const double delay = delayMs / 1000.0;
  FollowMetrics metrics;

  std::vector<double> offsets;
  // RunAt returns just runs with two updates or more, so a longer run with fewer must not be
  // picked: no stamp would ever match it and the drift would be lost.
  const PlayRun* longest = nullptr;
  for (const PlayRun& run : truth.Runs()) {
    if (run.Updates >= 2 &&
        (longest == nullptr || run.EndUs - run.StartUs > longest->EndUs - longest->StartUs)) {
      longest = &run;
    }
  }
  std::vector<std::pair<double, double>> drift;
  for (const StampedTime& stamp : timeCode.QuarterFrames) {
    const PlayRun* run = truth.RunAt(stamp.Us);
    if (run == nullptr || SettlingAfterJump(timeCode, *run, stamp.Us)) {
      continue;
    }
    // Positive when the time code is ahead. Stamp 10.00 s, player at 10.25 s and a delay of 0.20 s
    // give 10.00 - 10.05, so -50 ms. The percentiles take its size, while the samples and the
    // drift keep the sign.
    const double offset = stamp.Seconds - (run->SecondsAt(stamp.Us) - delay);
    offsets.push_back(std::abs(offset) * 1000.0);
    metrics.Samples.push_back({stamp.Us, offset * 1000.0, run->BoundSeconds * 1000.0});
    metrics.TruthBoundMs = std::max(metrics.TruthBoundMs.value_or(0.0), run->BoundSeconds * 1000.0);
    // Compares addresses, so RunAt and Runs must hand out the same objects. Microseconds over 60e6
    // are minutes, which makes the slope ms per minute.
    if (run == longest) {
      drift.push_back({static_cast<double>(stamp.Us) / 60e6, offset * 1000.0});
    }
  }
  metrics.Offsets = static_cast<int>(offsets.size());
  if (!offsets.empty()) {
    metrics.OffsetP50Ms = Percentile(offsets, 0.50);
    metrics.OffsetP99Ms = Percentile(offsets, 0.99);
    metrics.OffsetMaxMs = *std::max_element(offsets.begin(), offsets.end());
  }
  metrics.FreeDriftMsPerMin = Slope(drift);
  std::vector<double> excesses;
  for (const OffsetSample& sample : metrics.Samples) {
    if (sample.BoundMs <= kDecidableBoundMs) {
      // An offset of -70 ms with a bound of 50 ms exceeds by 20 ms; one of 30 ms is within the
      // bound and counts as 0.
      excesses.push_back(std::max(0.0, std::abs(sample.OffsetMs) - sample.BoundMs));
    }
  }
  metrics.DecidableOffsets = static_cast<int>(excesses.size());
  if (!excesses.empty()) {
    metrics.ExcessP99Ms = Percentile(excesses, 0.99);
    metrics.ExcessMaxMs = *std::max_element(excesses.begin(), excesses.end());
  }

  // Seeks: a run that began with a jump after an earlier run, with its command.
  std::int64_t previousEnd = 0;
  for (const PlayRun& run : truth.Runs()) {
    const bool after = previousEnd != 0;
    // A poll sent just before the command can show its effect: its request
    // may reach the player after the command's.
    const auto command = LastCommandBefore(player, run.StartUs + kExchangeUs, "seek", previousEnd);
    // Moved on before any of the skips below, so that a run which is not judged still limits how
    // far back the next one looks for its command.
    previousEnd = run.EndUs;
    if (!after || !run.Jumped || !command) {
      continue;
    }
    if (run.Updates < 2) {
      ++metrics.SeeksUndecided;
      continue;
    }
    // Nearer than its bound the truth cannot tell where the player was.
    const double near = kFrameSeconds + run.BoundSeconds;
    bool followed = false;
    // The search starts at the command, not at the run's start, so stamps in between are held
    // against the new run's line too. The first hit ends it, which needs the stamps in order of
    // time.
    for (const StampedTime& stamp : timeCode.QuarterFrames) {
      if (stamp.Us < *command || stamp.Us > run.EndUs) {
        continue;
      }
      const double wanted = run.SecondsAt(stamp.Us) - delay;
      if (std::abs(stamp.Seconds - wanted) <= near) {
        const double ms = static_cast<double>(stamp.Us - *command) / 1000.0;
        metrics.SeekFollowMs = std::max(metrics.SeekFollowMs.value_or(0.0), ms);
        followed = true;
        break;
      }
    }
    if (followed) {
      ++metrics.SeeksFollowed;
    } else {
      ++metrics.SeeksMissed;
      const double watched = static_cast<double>(run.EndUs - *command) / 1000.0;
      metrics.SeekMissedWatchMs = std::max(metrics.SeekMissedWatchMs.value_or(0.0), watched);
    }
  }

  for (const PauseSpan& pause : truth.Pauses()) {
    const auto command =
        LastCommandBefore(player, pause.FirstPausedUs, "pl_forcepause", pause.LastPlayingUs);
    // Without a command, samples at 1,000,000 and 1,200,000 us put the pause at 1,100,000.
    const std::int64_t at = command.value_or((pause.LastPlayingUs + pause.FirstPausedUs) / 2);
    const std::int64_t until = pause.ResumedUs ? pause.LastPausedUs : INT64_MAX;
    std::optional<std::int64_t> last;
    for (const std::int64_t stamp : timeCode.AllQuarterFrameUs) {
      // The second before the pause is included so that a stream which fell silent slightly early
      // still gives a result, raised to 0 below. One silent for longer gives none.
      if (stamp >= at - 1'000'000 && stamp < until) {
        last = stamp;
      }
    }
    // The stream stops for the pause: what goes out after a resume of our
    // own is not the pause's.
    if (last) {
      const double ms = std::max(0.0, static_cast<double>(*last - at) / 1000.0);
      metrics.PauseFollowMs = std::max(metrics.PauseFollowMs.value_or(0.0), ms);
    }
  }
  return metrics;
}

std::string FormatMetrics(const FollowMetrics& metrics) {
  std::string text;
  // Counts bypass this helper: they are printed as 0, not as "none".
  auto line = [&text](const char* name, const std::optional<double>& value) {
    char buffer[96];
    if (value) {
      std::snprintf(buffer, sizeof buffer, "%s: %.2f\n", name, *value);
    } else {
      std::snprintf(buffer, sizeof buffer, "%s: none\n", name);
    }
    text += buffer;
  };
  line("follow_offset_p50_ms", metrics.OffsetP50Ms);
  line("follow_offset_p99_ms", metrics.OffsetP99Ms);
  line("follow_offset_max_ms", metrics.OffsetMaxMs);
  line("seek_follow_ms", metrics.SeekFollowMs);
  line("pause_follow_ms", metrics.PauseFollowMs);
  line("free_offset_drift_ms_per_min", metrics.FreeDriftMsPerMin);
  line("truth_bound_max_ms", metrics.TruthBoundMs);
  text += "follow_offset_samples: " + std::to_string(metrics.Offsets) + "\n";
  line("follow_excess_p99_ms", metrics.ExcessP99Ms);
  line("follow_excess_max_ms", metrics.ExcessMaxMs);
  text += "follow_decidable_samples: " + std::to_string(metrics.DecidableOffsets) + "\n";
  text += "seeks_followed: " + std::to_string(metrics.SeeksFollowed) + "\n";
  text += "seeks_missed: " + std::to_string(metrics.SeeksMissed) + "\n";
  text += "seeks_undecided: " + std::to_string(metrics.SeeksUndecided) + "\n";
  line("seek_missed_watch_ms", metrics.SeekMissedWatchMs);
  return text;
}

// The band is printed with its sign: negative means that no line fitted the reports. Runs with
// fewer than two updates are listed as well, with the reported rate in both rate columns because
// no line was fitted to them.
std::string FormatTruth(const PlayerTruth& truth) {
  char buffer[200];
  std::snprintf(buffer, sizeof buffer, "map: scale %.4f offset %.4f band %.1f ms\n",
                truth.Map().Scale, truth.Map().Offset, truth.Map().BandSeconds * 1000.0);
  std::string text = buffer;
  for (const PlayRun& run : truth.Runs()) {
    std::snprintf(buffer, sizeof buffer, "run %lld %lld %s %.6f %.6f %.4f %.1f %d\n",
                  static_cast<long long>(run.StartUs), static_cast<long long>(run.EndUs),
                  run.Jumped ? "jumped" : "resumed", run.ReportedRate, run.Rate, run.StartSeconds,
                  run.BoundSeconds * 1000.0, run.Updates);
    text += buffer;
  }
  return text;
}

}  // namespace followcheck
