#pragma once
// A VLC on a simulated clock, for the tests of the player's clock. It plays
// by a script of user actions (play, pause, seek, ...) and answers polls the
// way the real one does: its input loop reports the position a few times a
// second, at a block the demuxer reads, and the report stands still in
// between; a start or a seek reports its place at once; time and length are
// floored. Its web server reads the status when the
// request arrives and answers 20 ms later. Random numbers are seeded, so a run
// repeats.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "player/PlayerClock.h"

namespace sim {

struct TVlcBehaviour {
  double LengthSeconds = 600.9;
  std::string Title = "tone.wav";
  // The input loop reports no sooner than this after its last report...
  double UpdateSeconds = 0.25;
  // ...plus up to this much more, at random...
  double UpdateSpreadSeconds = 0.0;
  // ...at the next block the demuxer reads; 0 reports at once. The loop
  // wakes up to LoopLagSeconds after a block's moment and reports the block:
  // so its reports come 250 or 300 ms apart, and lie a little behind the line.
  double BlockSeconds = 0.05;
  double LoopLagSeconds = 0.0005;
  // How far a report may lie off the exact line besides.
  double ValueNoiseSeconds = 0.0002;
  // Where it starts to play from a new place it reports that place but reads
  // ahead at once: the line of its later reports starts this much further on
  // after a start and after a seek.
  double StartLeadSeconds = 0.035;
  double SeekLeadSeconds = 0.05;
  // Paused, it reports where it stopped, this much behind its line; or, when
  // negative, keeps its last report.
  double PauseLagSeconds = 0.03;
  // The player's clock against ours beyond the rate it was asked for.
  double Drift = 0.0;
  // A position that is not the time over the length, as an MP3's byte
  // offset past a tag: (time + PositionOffsetSeconds) / PositionScaleSeconds,
  // with the scale the length when 0.
  double PositionOffsetSeconds = 0.0;
  double PositionScaleSeconds = 0.0;
};

// By default back to back with a gap of 0 to 10 ms, so that the polls' phase
// against the player's updates wanders.
struct TPollerBehaviour {
  // From an answer to the next request, plus up to GapJitterUs at random.
  std::int64_t GapUs = 0;
  std::int64_t GapJitterUs = 10000;
  // The request's and the answer's way take up to this much more than usual.
  std::int64_t SendJitterUs = 300;
  std::int64_t AnswerJitterUs = 300;
  // The server waits this long between reading the status and answering;
  // another client's request cuts the wait short, to anywhere below it.
  std::int64_t AnswerWaitUs = 20000;
  bool WaitCutShort = false;
  // Polls that fail, at random.
  double FailureShare = 0.0;
};

enum class TAction { Play, Pause, Resume, Seek, SetRate, Stop, NewFile };

struct TStep {
  TStep(double atSeconds, TAction action, double value = 0.0, std::string title = {})
      : AtSeconds(atSeconds), Action(action), Value(value), Title(std::move(title)) {}

  double AtSeconds;
  TAction Action;
  // Seek: the target; SetRate: the rate; NewFile: the length.
  double Value;
  std::string Title;
};

class TSimulatedVlc {
 public:
  // Our clock's stamps begin far from zero, like a machine's that has run
  // for a while.
  static constexpr std::int64_t OriginUs = 5'000'000'000;

  TSimulatedVlc(TVlcBehaviour vlc, TPollerBehaviour poller, std::vector<TStep> script,
                std::uint64_t seed)
      : FVlc(std::move(vlc)),
        FPoller(poller),
        FScript(std::move(script)),
        FRandom(seed),
        FLength(FVlc.LengthSeconds),
        FTitle(FVlc.Title) {
    std::stable_sort(FScript.begin(), FScript.end(),
                     [](const TStep& a, const TStep& b) { return a.AtSeconds < b.AtSeconds; });
    BuildTruth();
    FNextSendUs = OriginUs;
  }

  static std::int64_t UsAt(double seconds) { return OriginUs + std::llround(seconds * 1e6); }
  const std::vector<TStep>& Script() const { return FScript; }

  // Where the player really is and what it does, at any moment of our clock.
  // A player at the end of its medium stands there, and may still say it
  // plays.
  double TruePosition(std::int64_t us) const { return std::min(LinePosition(us), EndAt(us)); }
  TPlayerState TrueState(std::int64_t us) const { return SpanAt(us).State; }

  // The next poll, one after the other like a poll thread's.
  TPlayerPoll NextPoll() {
    TPlayerPoll poll;
    poll.SentUs = FNextSendUs;
    if (Chance(FPoller.FailureShare)) {
      poll.ReceivedUs = poll.SentUs + 1000 + Jitter(FPoller.AnswerJitterUs);
      poll.State = TPlayerState::Unknown;
      poll.Title = "connection refused";
      FNextSendUs = poll.ReceivedUs + FPoller.GapUs + Jitter(FPoller.GapJitterUs);
      return poll;
    }
    const std::int64_t readUs = poll.SentUs + 200 + Jitter(FPoller.SendJitterUs);
    const std::int64_t waitUs =
        FPoller.WaitCutShort ? Jitter(FPoller.AnswerWaitUs) : FPoller.AnswerWaitUs;
    poll.ReceivedUs = readUs + waitUs + 100 + Jitter(FPoller.AnswerJitterUs);
    AdvanceTo(readUs);
    poll.State = TrueState(readUs);
    poll.Rate = FRate;
    if (poll.State != TPlayerState::Stopped) {
      poll.TimeSeconds = static_cast<std::int32_t>(std::floor(FReported));
      poll.LengthSeconds = static_cast<std::int32_t>(std::floor(FLength));
      // Recorded with nine decimals.
      const double scale = FVlc.PositionScaleSeconds > 0.0 ? FVlc.PositionScaleSeconds : FLength;
      poll.Position = std::round((FReported + FVlc.PositionOffsetSeconds) / scale * 1e9) / 1e9;
      poll.Title = FTitle;
      poll.CurrentPlId = FPlId;
    }
    FNextSendUs = poll.ReceivedUs + FPoller.GapUs + Jitter(FPoller.GapJitterUs);
    return poll;
  }

 private:
  struct TSpan {
    std::int64_t FromUs = 0;
    TPlayerState State = TPlayerState::Stopped;
    double Position = 0.0;
    // Player seconds per second of ours.
    double Speed = 1.0;
  };

  double LinePosition(std::int64_t us) const {
    const TSpan& span = SpanAt(us);
    return span.State == TPlayerState::Playing
               ? span.Position + span.Speed * static_cast<double>(us - span.FromUs) * 1e-6
               : span.Position;
  }

  // The length of the medium playing at a moment.
  double EndAt(std::int64_t us) const {
    double end = FVlc.LengthSeconds;
    for (const TStep& step : FScript) {
      if (step.Action == TAction::NewFile && UsAt(step.AtSeconds) <= us) {
        end = step.Value;
      }
    }
    return end;
  }

  const TSpan& SpanAt(std::int64_t us) const {
    auto later = std::upper_bound(FTruth.begin(), FTruth.end(), us,
                                  [](std::int64_t t, const TSpan& s) { return t < s.FromUs; });
    return *std::prev(later);
  }

  void BuildTruth() {
    FTruth.push_back({std::numeric_limits<std::int64_t>::min() / 2, TPlayerState::Stopped, 0.0,
                      1.0 + FVlc.Drift});
    double rate = 1.0;
    // A seek while paused reads ahead only when the player plays on.
    double leadOnResume = 0.0;
    for (const TStep& step : FScript) {
      const std::int64_t us = UsAt(step.AtSeconds);
      TSpan next = FTruth.back();
      next.Position = LinePosition(us);
      next.FromUs = us;
      switch (step.Action) {
        case TAction::Play:
        case TAction::NewFile:
          next.State = TPlayerState::Playing;
          next.Position = FVlc.StartLeadSeconds;
          break;
        case TAction::Pause:
          next.State = TPlayerState::Paused;
          break;
        case TAction::Resume:
          next.State = TPlayerState::Playing;
          next.Position += leadOnResume;
          leadOnResume = 0.0;
          break;
        case TAction::Seek:
          if (next.State == TPlayerState::Paused) {
            next.Position = step.Value;
            leadOnResume = FVlc.SeekLeadSeconds;
          } else {
            next.Position = step.Value + FVlc.SeekLeadSeconds;
          }
          break;
        case TAction::SetRate:
          rate = step.Value;
          break;
        case TAction::Stop:
          next.State = TPlayerState::Stopped;
          next.Position = 0.0;
          break;
      }
      next.Speed = rate * (1.0 + FVlc.Drift);
      FTruth.push_back(next);
    }
  }

  bool Chance(double share) {
    return share > 0.0 && std::uniform_real_distribution<double>(0.0, 1.0)(FRandom) < share;
  }
  std::int64_t Jitter(std::int64_t most) {
    return most > 0 ? std::uniform_int_distribution<std::int64_t>(0, most)(FRandom) : 0;
  }
  double Uniform(double low, double high) {
    return high > low ? std::uniform_real_distribution<double>(low, high)(FRandom) : low;
  }

  // The moment from `fromUs` on at which the player reaches `position`, with
  // no action in between.
  std::int64_t ReachUs(double position, std::int64_t fromUs) const {
    const TSpan& span = SpanAt(fromUs);
    return fromUs + std::llround((position - LinePosition(fromUs)) / span.Speed * 1e6);
  }

  void ScheduleDue(std::int64_t dueUs) {
    FDueUs = dueUs;
    FReportUs = kNever;
  }

  void AdvanceTo(std::int64_t us) {
    for (;;) {
      const std::int64_t actionUs =
          FNextStep < FScript.size() ? UsAt(FScript[FNextStep].AtSeconds) : kNever;
      const std::int64_t eventUs = std::min({actionUs, FDueUs, FReportUs});
      if (eventUs > us) {
        return;
      }
      if (eventUs == actionUs) {
        Act(FScript[FNextStep++], actionUs);
      } else if (eventUs == FDueUs) {
        // The loop is due to report: it does when it wakes at the next block,
        // a little late.
        const std::int64_t lagUs = std::llround(Uniform(0.0, FVlc.LoopLagSeconds) * 1e6);
        FNextReport = LinePosition(FDueUs - lagUs);
        if (FVlc.BlockSeconds > 0.0) {
          FNextReport =
              FGridOrigin +
              std::ceil((FNextReport - FGridOrigin) / FVlc.BlockSeconds - 1e-9) * FVlc.BlockSeconds;
        }
        FReportUs = ReachUs(FNextReport, FDueUs - lagUs) + lagUs;
        FDueUs = kNever;
      } else {
        FReported = std::min(FNextReport + Uniform(-FVlc.ValueNoiseSeconds, FVlc.ValueNoiseSeconds),
                             FLength);
        ScheduleDue(
            FReportUs +
            std::llround((FVlc.UpdateSeconds + Uniform(0.0, FVlc.UpdateSpreadSeconds)) * 1e6));
      }
    }
  }

  void Act(const TStep& step, std::int64_t us) {
    switch (step.Action) {
      case TAction::NewFile:
        FLength = step.Value;
        FTitle = step.Title;
        ++FPlId;
        [[fallthrough]];
      case TAction::Play:
        FReported = 0.0;
        FGridOrigin = 0.0;
        ScheduleDue(us + std::llround(FVlc.UpdateSeconds * 1e6));
        break;
      case TAction::Pause:
        if (FVlc.PauseLagSeconds >= 0.0) {
          FReported = LinePosition(us) - FVlc.PauseLagSeconds;
        }
        ScheduleDue(kNever);
        break;
      case TAction::Resume:
        // The loop's report timer ran on during the pause: the first report
        // comes at a moment of its own.
        ScheduleDue(us + std::llround(Uniform(0.0, FVlc.UpdateSeconds) * 1e6));
        break;
      case TAction::Seek:
        FReported = step.Value;
        FGridOrigin = step.Value;
        if (TrueState(us) == TPlayerState::Playing) {
          ScheduleDue(us + std::llround(FVlc.UpdateSeconds * 1e6));
        }
        break;
      case TAction::SetRate:
        FRate = step.Value;
        if (FReportUs != kNever) {
          FReportUs = ReachUs(FNextReport, us);
        }
        break;
      case TAction::Stop:
        FReported = 0.0;
        ScheduleDue(kNever);
        break;
    }
  }

  static constexpr std::int64_t kNever = std::numeric_limits<std::int64_t>::max();

  TVlcBehaviour FVlc;
  TPollerBehaviour FPoller;
  std::vector<TStep> FScript;
  std::mt19937_64 FRandom;
  std::vector<TSpan> FTruth;

  std::size_t FNextStep = 0;
  std::int64_t FNextSendUs = 0;
  std::int64_t FDueUs = kNever;
  std::int64_t FReportUs = kNever;
  double FNextReport = 0.0;
  double FReported = 0.0;
  double FGridOrigin = 0.0;
  double FRate = 1.0;
  double FLength;
  std::string FTitle;
  // The playlist item: each new file is the next one.
  std::int64_t FPlId = 3;
};

}  // namespace sim
