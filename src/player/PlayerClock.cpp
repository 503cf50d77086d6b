#include "player/PlayerClock.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace {

// A player that reports only whole seconds updates them at least this often
// (in player seconds): a new second shows no later than this after it began.
constexpr double kUpdateGapSeconds = 0.6;
// Where the player starts to play from a new place (a start, a seek, a
// resume) it reports that place, but its later reports lie on a line that
// passed it up to this much further on or, for some demuxers, this much
// behind (VLC 3.0 here: a seek's reply 43 ms behind the line after it in AAC,
// 234 ms ahead in FLAC; a resume up to 290 ms ahead of the paused report).
// Starting a medium, it may also say it plays while it is still opening the
// medium: the line may then begin up to this much later (108 ms for MP4).
// The bound spans all of that. The estimate starts 30 ms on (a start: 20 ms),
// near where a WAV file's line lies after a seek (32-42 ms); the first update
// after it, about 250 ms on, corrects the rest.
constexpr double kTransitionLeadSeconds = 0.3;
constexpr double kTransitionLagSeconds = 0.05;
constexpr double kOpeningLagSeconds = 0.12;
constexpr double kLikeliestLeadSeconds = 0.03;
constexpr double kLikeliestOpeningLeadSeconds = 0.02;
// A position that moved this much further than playing explains was sought.
constexpr double kSeekSeconds = 1.0;
// A new rate may take this long to count.
constexpr double kRateTakeUpSeconds = 0.6;
// How far the player's clock may run from ours beyond the rate it was asked
// for, before the data says otherwise.
constexpr double kDrift = 1e-4;
// The slopes searched: ten per cent around what the rate and the length say.
constexpr double kSlopeSearch = 0.1;
// A paused player seen for the first time shows a position this stale at most.
constexpr double kStaleSeconds = 0.3;
// A lock needs this many brackets in the current run of play: a bound from
// fewer could be luck.
constexpr int kMinLockBrackets = 3;

double SaneRate(double rate) {
  return std::isfinite(rate) && rate > 0.0 ? rate : 1.0;
}

}  // namespace

double TPlayerClockModel::PositionAt(std::int64_t ourUs) const {
  switch (State) {
    case TPlayerState::Playing: {
      const double run = Stalled ? 0.0 : Rate * static_cast<double>(ourUs - AnchorUs) * 1e-6;
      const double seconds = std::max(0.0, AnchorSeconds + run);
      return EndSeconds > 0.0 ? std::min(seconds, EndSeconds) : seconds;
    }
    case TPlayerState::Paused:
      return EndSeconds > 0.0 ? std::clamp(AnchorSeconds, 0.0, EndSeconds)
                              : std::max(0.0, AnchorSeconds);
    case TPlayerState::Stopped:
    case TPlayerState::Unknown:
      break;
  }
  return 0.0;
}

TPlayerClock::TSample TPlayerClock::SampleOf(const TPlayerPoll& poll) {
  TSample sample{poll, FExchange.Of(poll)};
  sample.ReceivedUs = std::max(poll.ReceivedUs, poll.SentUs);
  sample.Rate = SaneRate(poll.Rate);
  return sample;
}

void TPlayerClock::Update(const TPlayerPoll& poll) {
  if (poll.State == TPlayerState::Unknown || IsOpening(poll)) {
    return;
  }
  if (FPrevious && poll.SentUs < FPrevious->SentUs) {
    return;
  }
  const TSample now = SampleOf(poll);
  const TPlayerClockModel before = FModel;
  const double boundBefore = FBound;
  FJumped = false;
  bool mediumStarted = false;
  if (now.State == TPlayerState::Stopped) {
    OnStopped(now);
  } else {
    if (IsNewMedium(poll)) {
      // A medium whose length was not known yet is the same one becoming
      // known, not a new one.
      const bool becameKnown = FLengthSeconds == 0 && poll.CurrentPlId == FPlId &&
                               (FTitle.empty() || FTitle == poll.Title);
      StartMedium(poll);
      if (!becameKnown && FPhase != TPhase::Unknown) {
        Jump();
        SetPhase(TPhase::Unknown);
        mediumStarted = true;
      }
    }
    // The report's whole seconds may sharpen the length before the report
    // is placed.
    AddReport(now, mediumStarted);
    if (now.State == TPlayerState::Paused) {
      OnPaused(now);
    } else {
      OnPlaying(now, mediumStarted);
    }
  }
  if (!FJumped && before.State == TPlayerState::Playing && FModel.State == TPlayerState::Playing) {
    // New data moves the estimate within the doubt the clock had about it:
    // that is a refinement, which the time code takes up slowly. A move
    // beyond a frame and beyond that doubt is a jump, and so is one beyond
    // two frames: taking that up slowly would take too long.
    const double shift = FModel.PositionAt(now.ReceivedUs) - before.PositionAt(now.ReceivedUs);
    if (std::abs(shift) > std::clamp(boundBefore, FrameSeconds, 2 * FrameSeconds)) {
      Jump();
    }
  }
  FPrevious = now;
}

bool TPlayerClock::IsOpening(const TPlayerPoll& poll) {
  return poll.State != TPlayerState::Stopped && poll.LengthSeconds == 0 && poll.Title.empty() &&
         poll.TimeSeconds == 0 && poll.Position == 0.0;
}

bool TPlayerClock::IsNewMedium(const TPlayerPoll& poll) const {
  // The playlist item tells another medium of the same title and length.
  return poll.CurrentPlId != FPlId || poll.Title != FTitle || poll.LengthSeconds != FLengthSeconds;
}

void TPlayerClock::StartMedium(const TPlayerPoll& poll) {
  FTitle = poll.Title;
  FPlId = poll.CurrentPlId;
  FLengthSeconds = poll.LengthSeconds;
  FFine = poll.LengthSeconds >= 1;
  FMap.Reset(poll.LengthSeconds);
  FRateHint = SaneRate(poll.Rate);
  FFit.Clear();
  FLastReportSeconds = 0.0;
}

bool TPlayerClock::ReportMoved(const TSample& now) const {
  return FPrevious &&
         (now.Position != FPrevious->Position || now.TimeSeconds != FPrevious->TimeSeconds);
}

bool TPlayerClock::StandsTooLong(const TSample& now) const {
  // At a slower rate the player's seconds, and its reports, come slower.
  const double still =
      (FFine ? MostStillFineSeconds : MostStillWholeSeconds) / std::min(SaneRate(now.Rate), 1.0);
  return static_cast<double>(now.ReceivedUs - FMovedUs) > still * 1e6;
}

void TPlayerClock::Stall(const TSample& now) {
  // Where the player says it is, which it has not left since; no line to
  // extrapolate, so no lock. Back there is a jump unless the estimate stood
  // there already, as at the medium's end.
  const TReport report = ReportOf(now);
  SetPhase(TPhase::Stalled);
  FModel.AnchorUs = now.Read.LikeliestUs;
  FModel.AnchorSeconds = report.Seconds;
  FModel.Locked = false;
  FBound = report.Spread;
}

bool TPlayerClock::ValueChanged(const TSample& now) const {
  if (!FPrevious) {
    return false;
  }
  return FFine ? now.Position != FPrevious->Position : now.TimeSeconds != FPrevious->TimeSeconds;
}

TUpdateBracket TPlayerClock::BracketOf(const TSample& before, const TSample& now) const {
  TUpdateBracket bracket;
  bracket.Us.Low = before.SentUs;
  bracket.Us.High = now.Read.Us.High;
  if (FFine) {
    bracket.Value.Low = now.Position;
    bracket.Value.High = now.Position;
  } else {
    bracket.Value.Low = now.TimeSeconds;
    bracket.Value.High = now.TimeSeconds + kUpdateGapSeconds * FRateHint;
  }
  return bracket;
}

TPlayerClock::TReport TPlayerClock::ReportOf(const TSample& now) const {
  if (FFine) {
    const double seconds = ToSeconds(now.Position);
    const TInterval range = FMap.RangeAt(now.Position);
    return {seconds, std::max(range.High - seconds, seconds - range.Low)};
  }
  return {now.TimeSeconds + 0.5, 0.5};
}

void TPlayerClock::Refit() {
  if (FFine) {
    const TInterval scales =
        FMap.ScaleRange().Hull({FMap.Length().Lowest(), FMap.Length().Highest()});
    FFit.Refit({FRateHint / scales.High * (1.0 - kSlopeSearch),
                FRateHint / scales.Low * (1.0 + kSlopeSearch)});
    if (FFit.DataSlopeConstrained()) {
      const TSlopeRange data = FFit.DataSlope();
      FMap.AddFromRate(FRateHint / data.High, FRateHint / data.Low);
    }
    // The seconds per unit of position that the position's speed says, with
    // its error, over every run and over this run alone.
    const auto take = [&](TPlayerLineFit::TSegments which, auto set) {
      if (const auto speed = FFit.LeastSquaresSlope(which); speed && speed->Slope > 0.0) {
        const double seconds = FRateHint / speed->Slope;
        (FMap.*set)(seconds, seconds * speed->Error / speed->Slope);
      }
    };
    take(TPlayerLineFit::TSegments::All, &TMediaMap::SetFromSpeed);
    take(TPlayerLineFit::TSegments::Newest, &TMediaMap::SetRunSpeed);
  } else {
    FFit.Refit({FRateHint * (1.0 - kSlopeSearch), FRateHint * (1.0 + kSlopeSearch)});
  }
  // Whatever the length, the position runs at the rate the player was asked
  // for, unless the data says otherwise.
  const double slope = FRateHint / Scale();
  FFit.Choose({slope * (1.0 - kDrift), slope * (1.0 + kDrift)});
  PrepareSpan();
  FRefitDue = false;
}

void TPlayerClock::PrepareSpan() {
  FEdgeCount = 0;
  auto across = [this](TSlopeRange range, auto lengthOf) {
    for (int step = 0; step < kSpanSlopes; ++step) {
      const double slope = range.Low + (range.High - range.Low) * step / (kSpanSlopes - 1);
      const auto [shortest, longest] = lengthOf(slope);
      FEdges[FEdgeCount++] = {FFit.BandOf(slope), shortest, longest};
    }
  };
  const TSlopeRange slopes = FFit.DataSlope();
  if (!FFine) {
    across(slopes, [](double) { return std::pair{1.0, 1.0}; });
    return;
  }
  // A player that keeps the rate it was asked for ties each slope of the
  // fraction to one length. Only where that leaves nothing the whole-second
  // reports allow is the tie given up.
  const TMediaLength& length = FMap.Length();
  const TSlopeRange tied{std::max(slopes.Low, FRateHint / length.Longest()),
                         std::min(slopes.High, FRateHint / length.Shortest())};
  if (tied.Low <= tied.High) {
    across(tied, [this](double slope) { return std::pair{FRateHint / slope, FRateHint / slope}; });
  } else {
    across(slopes, [&length](double) { return std::pair{length.Shortest(), length.Longest()}; });
  }
}

TPlayerClock::TSpan TPlayerClock::FittedSpanAt(std::int64_t us) const {
  TSpan span{std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()};
  double lowestValue = span.Lowest;
  double highestValue = span.Highest;
  for (int edge = 0; edge < FEdgeCount; ++edge) {
    const TEdge& e = FEdges[edge];
    lowestValue = std::min(lowestValue, e.Band.LowestAt(us));
    highestValue = std::max(highestValue, e.Band.HighestAt(us));
    for (const double length : {e.Shortest, e.Longest}) {
      for (const double value : {e.Band.LowestAt(us), e.Band.HighestAt(us)}) {
        span.Lowest = std::min(span.Lowest, length * value);
        span.Highest = std::max(span.Highest, length * value);
      }
    }
  }
  if (!FFine || FEdgeCount == 0) {
    return span;
  }
  // The map's own doubt at the positions the lines reach: where the position
  // is the time over the length, it narrows the span; where it is not, it is
  // the span.
  const TSpan mapped{FMap.RangeAt(lowestValue).Low, FMap.RangeAt(highestValue).High};
  if (!FMap.Proportional()) {
    return mapped;
  }
  const TSpan both{std::max(span.Lowest, mapped.Lowest), std::min(span.Highest, mapped.Highest)};
  const TSpan proportional =
      both.Lowest <= both.Highest
          ? both
          : TSpan{std::min(span.Lowest, mapped.Lowest), std::max(span.Highest, mapped.Highest)};
  if (!FMap.ProportionInDoubt()) {
    return proportional;
  }
  // The newest report may refute the time over the length: the map that
  // takes it as paired right may hold as well.
  return {std::min(proportional.Lowest, mapped.Lowest),
          std::max(proportional.Highest, mapped.Highest)};
}

double TPlayerClock::FittedSecondsAt(std::int64_t us) const {
  // The line of the likeliest map; the span around it is only the bound.
  return ToSeconds(FFit.ValueAt(us));
}

double TPlayerClock::FittedBoundAt(std::int64_t us) const {
  const TSpan span = FittedSpanAt(us);
  const double seconds = FittedSecondsAt(us);
  return std::max(span.Highest - seconds, seconds - span.Lowest);
}

bool TPlayerClock::IsJump(const TUpdateBracket& bracket) const {
  const double tolerance = FrameSeconds + FBound;
  const double earliest = FModel.PositionAt(bracket.Us.Low) - tolerance;
  const double latest = FModel.PositionAt(bracket.Us.High) + tolerance;
  return ToSeconds(bracket.Value.High) < earliest || ToSeconds(bracket.Value.Low) > latest;
}

void TPlayerClock::Jump() {
  if (!FJumped) {
    ++FModel.JumpSerial;
    FJumped = true;
  }
}

void TPlayerClock::OnStopped(const TSample& now) {
  // A player first seen stopped has not moved.
  if (FPhase != TPhase::Unknown && FPhase != TPhase::Stopped) {
    Jump();
  }
  SetPhase(TPhase::Stopped);
  FModel.EndSeconds = 0.0;
  FModel.Locked = true;
  FModel.Rate = 0.0;
  FModel.AnchorUs = now.Read.LikeliestUs;
  FModel.AnchorSeconds = 0.0;
  FBound = 0.0;
}

TUpdateBracket TPlayerClock::Transition(TUpdateBracket bracket, bool opening) const {
  const double perSecond = FRateHint / Scale();
  bracket.Likeliest = bracket.Value.Low +
                      (opening ? kLikeliestOpeningLeadSeconds : kLikeliestLeadSeconds) * perSecond;
  bracket.Value.High += kTransitionLeadSeconds * perSecond;
  bracket.Value.Low -= (opening ? kOpeningLagSeconds : kTransitionLagSeconds) * perSecond;
  return bracket;
}

void TPlayerClock::StartRunAfterJump(const TSample& now) {
  // A seek's report shows where it went; a report that moved on as playing
  // does, but far from the estimate, lies somewhere in its second.
  const double played = static_cast<double>(now.ReceivedUs - FPrevious->SentUs) * 1e-6 * FRateHint;
  const double moved = (now.Position - FPrevious->Position) * FMap.Scale();
  if (std::abs(moved - played) > kSeekSeconds) {
    FMap.StartRunAt(now.Position, now.TimeSeconds);
  } else {
    FMap.StartRun();
  }
}

void TPlayerClock::AddEvent(const TSample& now) {
  const TUpdateBracket bracket = BracketOf(*FPrevious, now);
  FRefitDue = true;
  if (FPhase == TPhase::Playing && IsJump(bracket)) {
    FFit.StartSegment();
    FFit.Add(Transition(bracket, false));
    StartRunAfterJump(now);
    Jump();
    return;
  }
  if (!FFit.HasLine()) {
    FFit.StartSegment();
  }
  FFit.Add(bracket);
}

void TPlayerClock::OnPlaying(const TSample& now, bool mediumStarted) {
  const bool wasPlaying = FPhase == TPhase::Playing;
  switch (FPhase) {
    case TPhase::Unknown:
    case TPhase::Stopped: {
      // The position is known once the player is seen to start, or once its
      // report is seen to move; a player found playing is waited for until
      // it reports anew.
      const bool starts = FPrevious && (FPrevious->State == TPlayerState::Stopped || mediumStarted);
      if (!starts && !ValueChanged(now)) {
        return;
      }
      // The slopes of earlier runs of the same medium hold for this one only
      // at the same rate.
      if (now.Rate != FRateHint) {
        FFit.Clear();
        FRateHint = now.Rate;
      }
      const TUpdateBracket bracket = BracketOf(*FPrevious, now);
      FFit.StartSegment();
      FFit.Add(starts ? Transition(bracket, true) : bracket);
      if (starts) {
        FMap.StartRunAt(now.Position, now.TimeSeconds);
      } else {
        // Found playing: its report lies somewhere in its second.
        FMap.StartRun();
      }
      FRefitDue = true;
      Jump();
      break;
    }
    case TPhase::PausedOnLine:
    case TPhase::PausedAtReport: {
      // The player goes on from where it paused, at some moment since the
      // last poll: a bracket like any update, as wide as the held position's
      // doubt, and reaching ahead like a start where the player was moved
      // while paused.
      if (now.Rate != FRateHint) {
        FFit.Clear();
        FRateHint = now.Rate;
      }
      const bool atReport = FPhase == TPhase::PausedAtReport;
      const double lead = atReport ? kTransitionLeadSeconds * FRateHint : 0.0;
      FFit.StartSegment();
      FFit.Add(
          {{FPrevious->SentUs, now.Read.Us.High},
           {ToValue(FModel.AnchorSeconds - FBound), ToValue(FModel.AnchorSeconds + FBound + lead)},
           ToValue(FModel.AnchorSeconds + (atReport ? kLikeliestLeadSeconds * FRateHint : 0.0))});
      Refit();
      PublishPlaying(now.ReceivedUs);
      if (ValueChanged(now)) {
        AddEvent(now);
      }
      break;
    }
    case TPhase::Stalled:
      if (!ReportMoved(now)) {
        return;
      }
      // It plays on, from wherever buffering left it: a new place like a
      // seek, shown by the report that moved.
      if (now.Rate != FRateHint) {
        FFit.Clear();
        FRateHint = now.Rate;
      }
      FFit.StartSegment();
      FFit.Add(Transition(BracketOf(*FPrevious, now), false));
      FMap.StartRun();
      FRefitDue = true;
      break;
    case TPhase::Playing:
      if (!ReportMoved(now) && StandsTooLong(now)) {
        Stall(now);
        return;
      }
      if (now.Rate != FRateHint && FFit.HasLine()) {
        // A new rate bends the line somewhere since the last poll; the
        // position goes on from where the old line was, likeliest, but the
        // player may take the new rate up late or step a little (VLC 3.0 here:
        // 0.29 s behind the old line in Ogg Vorbis, going from 1.5 to 1).
        const double from = FittedSecondsAt(FPrevious->SentUs);
        const double to = FittedSecondsAt(now.Read.Us.High);
        const double late = kRateTakeUpSeconds * std::abs(now.Rate - FRateHint);
        const TUpdateBracket bend{{FPrevious->SentUs, now.Read.Us.High},
                                  {ToValue(from - FBound - late), ToValue(to + FBound + late)},
                                  ToValue(from + 0.5 * (to - from))};
        FRateHint = now.Rate;
        FFit.Clear();
        FFit.StartSegment();
        FFit.Add(bend);
        FRefitDue = true;
      }
      FRateHint = now.Rate;
      if (ValueChanged(now)) {
        AddEvent(now);
      }
      break;
  }
  if (!FFit.HasLine()) {
    return;
  }
  if (FRefitDue) {
    Refit();
  }
  PublishPlaying(now.ReceivedUs);
  if (ValueChanged(now)) {
    FLastReportSeconds = ReportOf(now).Seconds;
  }
  if (!wasPlaying || ReportMoved(now)) {
    FMovedUs = now.ReceivedUs;
  }
}

void TPlayerClock::OnPaused(const TSample& now) {
  const TReport report = ReportOf(now);
  // The held position is what the paused player reported, not where its
  // line was: it may read ahead when it plays on.
  bool atReport = FPhase == TPhase::PausedAtReport || FPhase == TPhase::Stalled;
  switch (FPhase) {
    case TPhase::Playing: {
      if (ValueChanged(now)) {
        if (IsJump(BracketOf(*FPrevious, now))) {
          // A seek and a pause since the last poll: the report is where the
          // seek went.
          StartRunAfterJump(now);
          Jump();
          FModel.AnchorSeconds = report.Seconds;
          FBound = report.Spread;
          atReport = true;
          break;
        }
        // A player that pauses may report where it stopped; that lies a
        // little behind the line it played, so it is no point of the line,
        // only a floor for where it paused.
        FLastReportSeconds = report.Seconds;
      }
      // Where it paused is where the playing line was at the pause, some
      // moment since the last poll; a report older than that is no truth.
      const std::int64_t pausedUs =
          FPrevious->Read.LikeliestUs + (now.Read.LikeliestUs - FPrevious->Read.LikeliestUs) / 2;
      const double halfway =
          static_cast<double>(std::max(now.Read.Us.High - pausedUs, pausedUs - FPrevious->SentUs)) *
          1e-6 * FModel.Rate;
      if (FFit.HasLine()) {
        const double latest = std::max(FittedSecondsAt(now.Read.LikeliestUs), FLastReportSeconds);
        FModel.AnchorSeconds = std::clamp(FittedSecondsAt(pausedUs), FLastReportSeconds, latest);
        FBound = FittedBoundAt(pausedUs) + halfway;
      } else {
        FModel.AnchorSeconds = std::max(FModel.PositionAt(pausedUs), FLastReportSeconds);
        FBound += halfway;
      }
      atReport = false;
      break;
    }
    case TPhase::PausedOnLine:
    case TPhase::PausedAtReport:
    case TPhase::Stalled:
      if (ValueChanged(now)) {
        // A paused player reports anew only when it was moved: the report is
        // where it is now.
        if (std::abs(report.Seconds - FModel.AnchorSeconds) > FrameSeconds + FBound) {
          FMap.StartRunAt(now.Position, now.TimeSeconds);
          Jump();
        }
        FModel.AnchorSeconds = report.Seconds;
        FBound = report.Spread;
        atReport = true;
        FLastReportSeconds = report.Seconds;
      }
      break;
    case TPhase::Unknown:
    case TPhase::Stopped:
      FMap.StartRun();
      Jump();
      FModel.AnchorSeconds = report.Seconds;
      FBound = report.Spread + kStaleSeconds * now.Rate;
      atReport = true;
      FLastReportSeconds = report.Seconds;
      break;
  }
  SetPhase(atReport ? TPhase::PausedAtReport : TPhase::PausedOnLine);
  FModel.AnchorUs = now.Read.LikeliestUs;
  FModel.Locked = FBound <= LockToleranceSeconds;
}

void TPlayerClock::AddReport(const TSample& now, bool mediumStarted) {
  if (!FFine) {
    return;
  }
  const double lowest = FMap.Length().Lowest();
  const double highest = FMap.Length().Highest();
  const bool proportional = FMap.Proportional();
  if (!FPrevious || mediumStarted || now.Position != FPrevious->Position ||
      now.TimeSeconds != FPrevious->TimeSeconds) {
    FMap.Report(now.Position, now.TimeSeconds);
  } else {
    FMap.Confirm();
  }
  FRefitDue = FRefitDue || FMap.Length().Lowest() != lowest || FMap.Length().Highest() != highest ||
              FMap.Proportional() != proportional;
}

void TPlayerClock::PublishPlaying(std::int64_t atUs) {
  SetPhase(TPhase::Playing);
  const double end = FFine ? FMap.SecondsAt(1.0) : 0.0;
  FModel.EndSeconds = std::isfinite(end) && end > 0.0 ? end : 0.0;
  FModel.AnchorUs = atUs;
  FModel.AnchorSeconds = FittedSecondsAt(atUs);
  FModel.Rate = FFit.Slope() * Scale();
  FBound = FittedBoundAt(atUs);
  FModel.Locked = FBound <= LockToleranceSeconds && FFit.SegmentSize() >= kMinLockBrackets;
}

void TPlayerClock::SetPhase(TPhase phase) {
  FPhase = phase;
  FModel.Stalled = phase == TPhase::Stalled;
  switch (phase) {
    case TPhase::Unknown:
      FModel.State = TPlayerState::Unknown;
      return;
    case TPhase::Stopped:
      FModel.State = TPlayerState::Stopped;
      return;
    case TPhase::PausedOnLine:
    case TPhase::PausedAtReport:
      FModel.State = TPlayerState::Paused;
      return;
    case TPhase::Playing:
    case TPhase::Stalled:
      FModel.State = TPlayerState::Playing;
      return;
  }
}
