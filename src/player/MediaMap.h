#pragma once
// The map from the player's position (0..1, whatever its demuxer reports) to
// its time in seconds, and how far that map can be off. Its truth is the
// player's `time`: at each update the player's time lay in [time, time + 1),
// and the position it reported with it maps into that second.
//
// For most media the position is the time over the length, and only the
// length is unknown (TMediaLength, over all runs of the medium). Where the
// reports refute that (MP3: the position comes from the byte offset, the
// time from the decoder), the position has an offset and a slope of its own,
// and the offset moves a little at each seek: the map is then fitted afresh
// in each run from that run's reports, its slope from the position's speed
// (and from the run's own where that differs: a variable bit rate).
// Where no line meets a run's reports, the oldest go: the map holds in
// pieces.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "player/Interval.h"
#include "player/MediaLength.h"

class TMediaMap {
 public:
  // A new medium of at least `floorSeconds`.
  void Reset(std::int64_t floorSeconds);
  // A start or a seek: the run's own map is found afresh.
  void StartRun();
  // ...where the player's report shows where it went: a seek's reply shows
  // its target and the position it went to. Where the position is no time
  // over the length, the likeliest map passes there until the run's own
  // reports say otherwise.
  void StartRunAt(double position, std::int64_t timeSeconds);
  // The newest report; provisional until Confirm, as for TMediaLength.
  void Report(double position, std::int64_t timeSeconds);
  void Confirm();
  // What the position's speed says of the seconds per unit of position, for
  // a player that keeps the rate it was asked for (see TMediaLength).
  void AddFromRate(double lowest, double highest);
  void SetFromSpeed(double seconds, double error);
  // What the position's speed in this run alone says, newest first: where
  // the position is no time over the length, it may run faster in one part
  // of the medium than in another (a variable bit rate), and the medium's
  // sharpest speed, read elsewhere, is then no scale for this run.
  void SetRunSpeed(double seconds, double error);

  // Seconds per unit of position: the length for a plain medium.
  double Scale() const;
  // The scales the data still allows.
  TInterval ScaleRange() const;
  // Where the player is at a position, likeliest, and every place the data
  // allows. While the newest report may refute the time over the length
  // (ProportionInDoubt), the places span both maps, the likeliest stays.
  double SecondsAt(double position) const;
  TInterval RangeAt(double position) const;
  // The inverse of SecondsAt.
  double PositionOf(double seconds) const;
  // The position is the time over a length that the reports allow.
  bool Proportional() const { return FLength.Agrees(); }
  // The position is the time over the length, unless the newest report,
  // still provisional, is paired right: it refutes it (an MP3's byte offset
  // runs tens of ms off its time), and it may be the first that does.
  bool ProportionInDoubt() const { return FLength.Contradicted(); }
  const TMediaLength& Length() const { return FLength; }

 private:
  struct TReport {
    double Position = 0.0;
    std::int64_t Seconds = 0;
  };
  // The run's own map: the places its reports allow at a position, for
  // one scale.
  TInterval RunRangeAt(double position, double scale) const;
  // ...and for every scale the data allows.
  TInterval RunRangeAt(double position) const;
  // The places the map allows as it stands, the newest report taken as
  // paired wrongly where it is in doubt.
  TInterval OwnRangeAt(double position) const;
  void AddRunReport(const TReport& report);

  TMediaLength FLength;
  std::vector<TReport> FRun;
  TReport FProvisional;
  bool FHasProvisional = false;
  bool FSkipFirst = false;
  std::optional<TInterval> FRunSpeed;
  // Where the run began: a seek's reply shows its target with the position
  // it went to.
  std::optional<TReport> FRunAnchor;
  // The newest report of all, confirmed or not: a new run's first moments
  // have nothing else of their own.
  TReport FNewest;
  bool FHaveNewest = false;
};
