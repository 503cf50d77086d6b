#pragma once
// The length of the media in seconds, which turns the player's fine position
// (a fraction of the length) into seconds. The player reports the length only
// in whole seconds, floored, so the fraction times that length is wrong by up
// to a second. Two things pin it down: each report's whole seconds are the
// floor of the fraction times the true length, and the fraction's speed
// against our clock is the playback rate divided by the length.
#include <cstdint>

#include "player/Interval.h"

class TMediaLength {
 public:
  // A new medium of at least `floorSeconds` and less than one second more.
  void Reset(std::int64_t floorSeconds);
  // The newest report: `timeSeconds` is the floor of `fraction` times the
  // length. It counts at once but stays provisional until Confirm: the player
  // reads its time and its fraction one after the other, and an update in
  // between pairs them wrongly; the next report replaces a provisional one.
  void Report(double fraction, std::int64_t timeSeconds);
  // A second poll showed the same pair.
  void Confirm();
  // The lengths the fraction's speed allows for a player that keeps the rate
  // it was asked for. Each range narrows what the ones before allowed; one
  // that allows none of that replaces them, as the newest data.
  void AddFromRate(double lowest, double highest);
  // The length the fraction's speed gives by least squares, and its standard
  // error. The sharpest so far counts: a new rate starts the speed's data
  // afresh, and its first few seconds say less than the run before it.
  void SetFromSpeed(double seconds, double error);

  // The player reports its demuxer's time stamps, which lie on a grid
  // through the whole seconds: some report soon lands just past a whole
  // second (a seek to whole seconds lands on one), and no report comes
  // closer before one than a step of the grid. So the lower end of what the
  // reports allow is the sharp one, and the length is that end, unless the
  // speed says clearly more: early on, when no report has pinned it yet.
  double Seconds() const;
  // The lengths still taken for possible: what the reports allow, narrowed
  // by the speed to a few of its standard errors. The clock's bound spans
  // these.
  double Shortest() const;
  double Longest() const;
  // How far the true length can be from Seconds(): to the farther of those.
  double Spread() const;
  // The lengths the whole-second reports still allow.
  double Lowest() const;
  double Highest() const;
  // The reports allow one length: the position is the time over it. Where
  // they do not, the position has an offset or a slope of its own, and the
  // length is no truth. (A speed that disagrees with the reports only widens
  // the doubt: the speed may be the wrong one.)
  bool Agrees() const;
  // The newest report, still provisional, allows no length that the
  // confirmed ones allow: paired right, it refutes the time over the length;
  // paired wrongly, it is replaced by the next.
  bool Contradicted() const;
  // The lengths the speed and the rate allow, whatever the reports say:
  // the seconds per unit of position.
  TInterval FromSpeed() const;
  // The lengths one speed's least squares allows: a few of its standard
  // errors, and the drift of the player's clock against ours.
  static TInterval SpeedRange(double seconds, double error);

 private:
  using TRange = TInterval;
  // The confirmed reports' range narrowed by the provisional one, unless the
  // two disagree.
  TRange Allowed() const;
  // What the reports allow narrowed by what the rate says.
  TRange Likely() const;
  TRange Possible() const;

  std::int64_t FFloor = 0;
  TRange FConfirmed;
  TRange FProvisional;
  bool FHasProvisional = false;
  // Reports that contradict each other (a player that takes its time from
  // elsewhere than its position) switch this evidence off for the medium.
  bool FReportsAgree = true;
  TRange FFromRate{0.0, 1e300};
  double FFromSpeed = 0.0;
  double FFromSpeedError = 0.0;
  bool FHasFromSpeed = false;
};
