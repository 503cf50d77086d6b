#pragma once
// Where the player really was, from its own polls alone, for every medium.
//
// VLC updates its status (time and position together) every 250 ms or so
// (Ogg: every second); between updates a poll repeats the last one. An update
// shows as a poll that differs from the one before, and happened between the
// moments those two polls were read. What is exact at an update:
//   - `time` is the player's seconds then, floored: its step from n to n + 1
//     is seen at the first update after the player passed n + 1;
//   - `position` is the demuxer's: for some media time over length, for
//     others a byte offset over the file's size (MP3 with a tag), so it maps
//     to seconds through a line of its own, not through the length.
// The truth therefore takes from all updates of the log the map from position
// to seconds that every update's floored `time` allows (through the origin
// with the lowest length they allow where one fits: a seek's reply sits
// exactly at its whole second; else the middle of what they allow), and
// through each run of play (between pauses, stops, jumps and new rates) the
// line of seconds over our clock that passes every update's mapped position
// within the moments the update can have happened. Where the map is not one
// line for the whole medium (variable bit rate), each run takes its own.
// Every run says how far its line can be off: its bound.
//
// Usage: PlayerTruth truth(samples); then truth.PositionAt(us) and
// truth.BoundAt(us) (seconds, inside a run of play), or truth.Runs().
#include <cstdint>
#include <optional>
#include <vector>

#include "followcheck/PlayerLog.h"

namespace followcheck {

struct TruthOptions {
  // Where in an exchange VLC read the status it answers with: as soon as the
  // request has arrived, before the 20 ms it waits to answer (its web
  // server's loop reads, runs the handler, then sleeps on its sockets), so
  // within the first ReadWindowUs after the request was sent, or the
  // exchange less that wait where the way there took longer. Polled alone,
  // a line fits either end of the exchanges; while another client polls,
  // which cuts the wait short, only this one does (bench/follow_vlc's logs:
  // a band of 1-5 ms here, no line at all with the status read at the end).
  // A run whose updates contradict it takes the whole exchanges, which
  // always hold. A window as long as the exchanges takes them whole.
  std::int64_t ReadWindowUs = 2'000;
};

struct PlayRun {
  // Our clock: the first and the last poll of the run (sent).
  std::int64_t StartUs = 0;
  std::int64_t EndUs = 0;
  // Began with a jump (a seek, a start), not a resume or a new rate.
  bool Jumped = false;
  // The rate VLC reported during the run, and the line's own slope.
  double ReportedRate = 1.0;
  double Rate = 1.0;
  // The player's seconds at StartUs.
  double StartSeconds = 0.0;
  // How far the line can be off, seconds: half its band plus the map's.
  double BoundSeconds = 0.0;
  // Status updates seen inside the run; a line needs two.
  int Updates = 0;

  double SecondsAt(std::int64_t us) const {
    return StartSeconds + Rate * static_cast<double>(us - StartUs) * 1e-6;
  }
};

struct PauseSpan {
  // The last sample that played and the first that did not.
  std::int64_t LastPlayingUs = 0;
  std::int64_t FirstPausedUs = 0;
  // The last sample that was still paused: the player played on after it,
  // if at all.
  std::int64_t LastPausedUs = 0;
  // The first sample that played again, or none.
  std::optional<std::int64_t> ResumedUs;
};

// Seconds = Offset + Scale * position.
struct MediumMap {
  double Scale = 0.0;
  double Offset = 0.0;
  // How far the map can be off, seconds; < 0 when no one line fits the
  // whole medium.
  double BandSeconds = 0.0;
  // A map through the origin: how far its scale can be from the true one.
  // Its error grows with the position, so a run near the start is known
  // sharper than the band at the furthest report says.
  std::optional<double> ScaleSpread;
};

class PlayerTruth {
 public:
  explicit PlayerTruth(const std::vector<PlayerSample>& samples, TruthOptions options = {});
  explicit PlayerTruth(const PlayerLog& log, TruthOptions options = {})
      : PlayerTruth(log.Samples, options) {}

  const std::vector<PlayRun>& Runs() const { return FRuns; }
  const std::vector<PauseSpan>& Pauses() const { return FPauses; }
  // The map of the medium with the most updates (each medium, told apart
  // by its title, has its own).
  const MediumMap& Map() const { return FMap; }
  // A run with a line (two updates or more) that holds us, or none.
  const PlayRun* RunAt(std::int64_t us) const;
  // Seconds and their bound, inside a run with a line only.
  std::optional<double> PositionAt(std::int64_t us) const;
  std::optional<double> BoundAt(std::int64_t us) const;

 private:
  std::vector<PlayRun> FRuns;
  std::vector<PauseSpan> FPauses;
  MediumMap FMap;
};

}  // namespace followcheck
