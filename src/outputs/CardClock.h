#pragma once
// When the sound card will play a sample, on our clock: the card runs on a
// crystal of its own, some ten or hundred ppm off ours, and reports only how
// many samples it has played, often in steps of a period. A report is late
// by up to a step or a wake (the moment is read after the count), and now
// and then early (a driver whose count runs a period ahead of what was
// heard, as Wine's over PulseAudio does). So the card's speed is the
// least-squares slope through the last seconds of reports where the count
// moved on, and the line lies on the lower edge of those reports: through
// the twentieth of them that came soonest after their count was reached, so
// that a few early ones count for nothing. A report far later than the
// line (a card that stood still for a while) begins the line again, and so
// do reports that all come later than the line for a while (a card that ran
// dry for a moment and plays on that much later). While the card's count
// stands still for longer than a report can be late, nobody knows when the
// next sample is heard: the card stands still.
#include <cstdint>
#include <optional>
#include <vector>

class TCardClock {
 public:
  explicit TCardClock(std::int32_t sampleRate);

  // The card had played this many samples at this moment (PerformanceMicroseconds).
  void Observe(std::int64_t playedSamples, std::int64_t perfUs);
  // When the sample will be heard; none before the first report.
  std::optional<double> PerfUsOf(std::int64_t sample) const;
  // The count has not moved on since the line says it should have, by more
  // than a report can be late.
  bool StandsStill(std::int64_t perfUs) const;
  void Reset();

  // Reports of a new count kept for the line: seconds of them.
  static constexpr std::size_t kReports = 512;

 private:
  struct TReport {
    double Sample;
    double PerfUs;
  };
  // Forgets the reports: the next one begins the line.
  void BeginAgain();

  std::int32_t FSampleRate;
  std::vector<TReport> FReports;
  // Scratch for the line's edge, kept to allocate nothing while playing.
  std::vector<double> FResiduals;
  std::size_t FNext = 0;
  std::int64_t FLastCount = -1;
  // The first of the reports in a row that came later than the line by
  // more than a late read explains; none while the last was on the line.
  std::optional<double> FLateSinceUs;
  int FLateReports = 0;
  // The line PerfUs = FOriginUs + FUsPerSample * sample.
  double FOriginUs = 0;
  double FUsPerSample = 0;
  bool FKnown = false;
};
