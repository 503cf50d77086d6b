#pragma once
// The player's clock: where the player is, as a function of our
// high-resolution clock, estimated from polls of its status.
//
// The player reports its position only a few times a second and stands still
// in between, but each report is exact at the moment the player made it. The
// clock fits a line through those moments (TPlayerLineFit), turns the fine
// position into seconds by a map that the whole seconds of the reports keep
// honest (TMediaMap), and says how far off it can be: the bound spans every
// line and every map the data allows. It extrapolates between reports, holds
// while the player pauses and notices jumps: seeks, new media and stops. No platform calls and no
// threads: a poll thread feeds it and hands each new model to whoever reads the time.
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "player/ExchangeWindow.h"
#include "player/MediaMap.h"
#include "player/PlayerLineFit.h"
#include "player/PlayerPoll.h"

// The estimate at one moment, small enough to copy to the timer thread.
struct TPlayerClockModel {
  TPlayerState State = TPlayerState::Unknown;
  // PositionAt is good to TPlayerClock::LockToleranceSeconds by the clock's
  // own bound (and, for that bound, the player keeps the rate it was asked
  // for). Stopped counts as locked; a held pause rarely does.
  bool Locked = false;
  // Player seconds per second of our clock while playing.
  double Rate = 0.0;
  std::int64_t AnchorUs = 0;
  double AnchorSeconds = 0.0;
  // Changes at every jump of the player's position that the time code must
  // follow at once: the first position seen, a seek, new media, a stop, and a
  // correction of the estimate by more than a frame.
  std::uint32_t JumpSerial = 0;

  // Where the medium ends, seconds, by the clock's estimate; 0 while not
  // known. A player at its end stands there, whatever it says.
  double EndSeconds = 0.0;

  // The player says it plays, but its report has stood longer than a playing
  // player's ever does (a stalled stream, buffering): it is where it last
  // reported itself, AnchorSeconds, until its report moves again. State stays
  // Playing.
  bool Stalled = false;

  // Extrapolated while playing (held while stalled), held while paused, zero when stopped or
  // unknown; never below zero nor past the end.
  double PositionAt(std::int64_t ourUs) const;
};

class TPlayerClock {
 public:
  // Locked: the clock's own bound on its error is at most this. The bound is
  // a worst case; the error itself is then mostly a millisecond or two.
  static constexpr double LockToleranceSeconds = 0.0065;
  // A frame at 25 frames per second: a position that moves further than this
  // against the prediction is a jump, less is a correction.
  static constexpr double FrameSeconds = 0.040;
  // A playing player's report moves at least this often, in player seconds:
  // most media every quarter second, Ogg about every second; whole seconds
  // alone change about every second, and up to 0.6 s late. Standing longer,
  // the player is stalled.
  static constexpr double MostStillFineSeconds = 1.5;
  static constexpr double MostStillWholeSeconds = 2.5;

  // Polls in the order they were sent; an older one is ignored, and so is
  // one that failed.
  void Update(const TPlayerPoll& poll);
  TPlayerClockModel Model() const { return FModel; }
  // The clock's own bound on |PositionAt - the player's position| at the
  // last poll, seconds.
  double ErrorBound() const { return FBound; }

 private:
  // A poll and when, within its exchange, the player read what it said.
  struct TSample : TPlayerPoll {
    TReadWindow Read;
  };

  // A report in seconds and how far off it can be.
  struct TReport {
    double Seconds = 0.0;
    double Spread = 0.0;
  };

  TSample SampleOf(const TPlayerPoll& poll);
  // A player that says it plays but names no medium and no length is still
  // opening one: its answer says nothing yet.
  static bool IsOpening(const TPlayerPoll& poll);
  bool IsNewMedium(const TPlayerPoll& poll) const;
  void StartMedium(const TPlayerPoll& poll);
  bool ValueChanged(const TSample& now) const;
  // Either part of the report, the time or the position, moved.
  bool ReportMoved(const TSample& now) const;
  // A report's value in the fit's units: the fraction for media of known
  // length, whole seconds otherwise.
  TUpdateBracket BracketOf(const TSample& before, const TSample& now) const;
  TReport ReportOf(const TSample& now) const;
  double ToSeconds(double value) const { return FFine ? FMap.SecondsAt(value) : value; }
  double ToValue(double seconds) const { return FFine ? FMap.PositionOf(seconds) : seconds; }
  // Seconds per unit of the fit's value.
  double Scale() const { return FFine ? FMap.Scale() : 1.0; }
  void Refit();
  // The positions the lines the data allows give at a moment: the bound is
  // how far they reach from the estimate.
  struct TSpan {
    double Lowest = 0.0;
    double Highest = 0.0;
  };
  // The lines of a few slopes across those the data allows, each with the
  // lengths it can go with, cached at each refit for the polls in between.
  struct TEdge {
    TPlayerLineFit::TBand Band;
    double Shortest = 1.0;
    double Longest = 1.0;
  };
  static constexpr int kSpanSlopes = 9;
  void PrepareSpan();
  TSpan FittedSpanAt(std::int64_t us) const;
  double FittedSecondsAt(std::int64_t us) const;
  double FittedBoundAt(std::int64_t us) const;
  // True when the report lies further from the fitted line than a frame and
  // the fit's own bound.
  bool IsJump(const TUpdateBracket& bracket) const;
  // At most one step of the serial per poll.
  void Jump();

  void OnStopped(const TSample& now);
  void OnPaused(const TSample& now);
  void OnPlaying(const TSample& now, bool mediumStarted);
  // A playing report that has stood too long holds the player where it last
  // reported itself.
  bool StandsTooLong(const TSample& now) const;
  void Stall(const TSample& now);
  // A report where the player starts to play from a new place, or starts a
  // medium it may still be opening.
  TUpdateBracket Transition(TUpdateBracket bracket, bool opening) const;
  // A report that changed while playing: on the line, or a jump.
  void AddEvent(const TSample& now);
  // The map's new run after a jump, anchored where a seek went.
  void StartRunAfterJump(const TSample& now);
  void AddReport(const TSample& now, bool mediumStarted);
  void PublishPlaying(std::int64_t atUs);

  TPlayerClockModel FModel;
  double FBound = 0.0;
  TExchangeWindow FExchange;
  // Whether a jump was counted in this update.
  bool FJumped = false;
  std::optional<TSample> FPrevious;
  // What the player does as the clock follows it; the model's state is
  // this, with both ways of holding a pause as Paused.
  enum class TPhase {
    Unknown,
    Stopped,
    Playing,
    // Held where the playing line was at the pause...
    PausedOnLine,
    // ...or where the paused player reported itself, which it may read
    // ahead of when it plays on.
    PausedAtReport,
    // Says it plays, but its report stands: held at the report.
    Stalled,
  };
  TPhase FPhase = TPhase::Unknown;
  void SetPhase(TPhase phase);

  // The medium being played.
  std::string FTitle;
  std::int64_t FPlId = -1;
  std::int64_t FLengthSeconds = -1;
  bool FFine = false;
  double FRateHint = 1.0;
  TMediaMap FMap;
  TPlayerLineFit FFit;
  bool FRefitDue = false;
  std::array<TEdge, kSpanSlopes> FEdges{};
  int FEdgeCount = 0;
  // The value of the newest report, in seconds: a pause holds no earlier.
  double FLastReportSeconds = 0.0;
  // When a playing player's report last moved (or it began to play), our
  // clock.
  std::int64_t FMovedUs = 0;
};
