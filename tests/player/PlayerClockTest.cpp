// The player's clock against a simulated VLC whose true position is known at
// every moment, and against recordings of the real one, where the truth is
// the line through all of a run's updates, before and after any moment.
#include "player/PlayerClock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "PollLog.h"
#include "VlcSimulator.h"
#include "player/PlayerLineFit.h"

namespace {

using sim::TAction;
using sim::TSimulatedVlc;
using sim::TStep;

// The time code reads the model every quarter frame.
constexpr std::int64_t kQuarterFrameUs = 10000;
constexpr double kNever = std::numeric_limits<double>::infinity();

double Percentile(std::vector<double> values, double share) {
  if (values.empty()) {
    return 0.0;
  }
  std::sort(values.begin(), values.end());
  const auto rank = static_cast<std::size_t>(std::ceil(share * static_cast<double>(values.size())));
  return values[std::clamp<std::size_t>(rank, 1, values.size()) - 1];
}

double Largest(const std::vector<double>& values) {
  return values.empty() ? 0.0 : *std::max_element(values.begin(), values.end());
}

struct TPolled {
  TPlayerPoll Poll;
  TPlayerClockModel Model;
  double Bound = 0.0;
};

// The clock fed poll by poll, and what it made of each.
template <class NextPoll>
std::vector<TPolled> Follow(NextPoll next, std::int64_t untilUs) {
  std::vector<TPolled> polled;
  TPlayerClock clock;
  for (TPlayerPoll poll = next(); poll.ReceivedUs <= untilUs; poll = next()) {
    clock.Update(poll);
    polled.push_back({poll, clock.Model(), clock.ErrorBound()});
  }
  return polled;
}

// ---------------------------------------------------------------------------
// The simulated player.

struct TScenario {
  const char* Name;
  sim::TVlcBehaviour Vlc;
  sim::TPollerBehaviour Poller;
  std::vector<TStep> Script;
  double Seconds;
  // One for the first start, one for each seek, stop and new medium; a
  // refinement must never add one.
  std::uint32_t Jumps;
  // From the first start.
  double LockWithinSeconds = 3.0;
  std::uint64_t Seed = 1;
};

void PrintTo(const TScenario& scenario, std::ostream* out) {
  *out << scenario.Name;
}

const TStep kPlay{0.5, TAction::Play};

const std::vector<TScenario> kScenarios{
    {"Steady", sim::TVlcBehaviour{}, sim::TPollerBehaviour{}, {kPlay}, 60.0, 1},
    {"Rate1001",
     sim::TVlcBehaviour{},
     sim::TPollerBehaviour{},
     {kPlay, {0.7, TAction::SetRate, 1.001}},
     60.0,
     1},
    {"RateChangedWhilePlaying",
     sim::TVlcBehaviour{},
     sim::TPollerBehaviour{},
     {kPlay, {20.0, TAction::SetRate, 1.001}},
     40.0,
     1},
    {"Updates250ms",
     sim::TVlcBehaviour{.BlockSeconds = 0.0},
     sim::TPollerBehaviour{},
     {{0.537, TAction::Play}},
     40.0,
     1,
     3.0,
     2},
    {"Updates500ms",
     sim::TVlcBehaviour{.UpdateSeconds = 0.5, .BlockSeconds = 0.0},
     sim::TPollerBehaviour{},
     {{0.611, TAction::Play}},
     40.0,
     1,
     5.0,
     3},
    // Fewer updates: the length is pinned later, and the clock's bound with
    // it.
    {"Updates250To500ms",
     sim::TVlcBehaviour{.UpdateSpreadSeconds = 0.25},
     sim::TPollerBehaviour{},
     {kPlay},
     40.0,
     1,
     7.0,
     4},
    {"FixedPollPeriod",
     sim::TVlcBehaviour{},
     sim::TPollerBehaviour{.GapUs = 20000, .GapJitterUs = 0},
     {kPlay},
     40.0,
     1,
     5.0},
    // A period near the player's 50 ms blocks sees its updates at nearly the
    // same phase each time, so the brackets narrow slowly, and the speed read
    // from them disagrees with the whole-second reports for a while: the
    // clock does not lock on either until they agree.
    {"PollsEvery50ms",
     sim::TVlcBehaviour{},
     sim::TPollerBehaviour{.GapUs = 29000, .GapJitterUs = 1000},
     {kPlay},
     40.0,
     1,
     20.0},
    {"LengthFlooredShortMedium",
     sim::TVlcBehaviour{.LengthSeconds = 30.7},
     sim::TPollerBehaviour{},
     {kPlay},
     29.0,
     1,
     5.0},
    {"AnswerJitter",
     sim::TVlcBehaviour{},
     sim::TPollerBehaviour{.SendJitterUs = 2000, .AnswerJitterUs = 15000},
     {kPlay},
     40.0,
     1,
     15.0},
    // Another client polls as well (a second program, a browser, a test's
    // sampler): the server answers any time up to its 20 ms after it read
    // the status, and a request may take a few ms to arrive. Each answer then
    // says less about when the status was read, and the lock comes later.
    {"AnotherClientCutsTheWaitShort",
     sim::TVlcBehaviour{},
     sim::TPollerBehaviour{.SendJitterUs = 4000, .WaitCutShort = true},
     {kPlay},
     40.0,
     1,
     15.0},
    {"FailedPolls",
     sim::TVlcBehaviour{},
     sim::TPollerBehaviour{.FailureShare = 0.05},
     {kPlay},
     40.0,
     1},
    {"PlayerClockFast",
     sim::TVlcBehaviour{.Drift = 50e-6},
     sim::TPollerBehaviour{},
     {kPlay},
     90.0,
     1},
    {"PlayerClockSlow",
     sim::TVlcBehaviour{.Drift = -50e-6},
     sim::TPollerBehaviour{},
     {kPlay},
     90.0,
     1},
    {"PauseAndResume",
     sim::TVlcBehaviour{},
     sim::TPollerBehaviour{},
     {kPlay,
      {10.0, TAction::Pause},
      {13.0, TAction::Resume},
      {20.0, TAction::Pause},
      {20.3, TAction::Resume}},
     30.0,
     1},
    {"StalePause",
     sim::TVlcBehaviour{.PauseLagSeconds = -1.0},
     sim::TPollerBehaviour{},
     {kPlay, {10.0, TAction::Pause}, {13.0, TAction::Resume}},
     20.0,
     1},
    {"SeekForwardAndBack",
     sim::TVlcBehaviour{},
     sim::TPollerBehaviour{},
     {kPlay,
      {10.0, TAction::Seek, 120.0},
      {20.0, TAction::Seek, 30.0},
      {30.0, TAction::Seek, 32.0},
      {40.0, TAction::Seek, 26.0}},
     50.0,
     5},
    {"SeekWhilePaused",
     sim::TVlcBehaviour{},
     sim::TPollerBehaviour{},
     {kPlay, {10.0, TAction::Pause}, {11.0, TAction::Seek, 60.0}, {12.0, TAction::Resume}},
     20.0,
     2},
    // The first polls see the start, the next ones the seek. The length is
    // then known only to a tenth of a second, a position 300 s in to 50 ms,
    // and the clock says so until its data pins the length.
    {"StartFromTheMiddle",
     sim::TVlcBehaviour{},
     sim::TPollerBehaviour{},
     {kPlay, {0.6, TAction::Seek, 300.0}},
     40.0,
     2,
     30.0},
    {"StopAndStartAgain",
     sim::TVlcBehaviour{},
     sim::TPollerBehaviour{},
     {kPlay, {10.0, TAction::Stop}, {12.0, TAction::Play}},
     25.0,
     3},
    {"NewFile",
     sim::TVlcBehaviour{},
     sim::TPollerBehaviour{},
     {kPlay, {15.0, TAction::NewFile, 200.3, "second.flac"}},
     30.0,
     2},
    // Three hours, and a seek to 2:30:00: the length is known to a second
    // at first, which far in the medium is far from a frame.
    {"LongMediumAfterASeekFarIn",
     sim::TVlcBehaviour{.LengthSeconds = 10800.4},
     sim::TPollerBehaviour{},
     {kPlay, {2.0, TAction::Seek, 9000.0}},
     60.0,
     2,
     3.0},
    // At one and a half times the speed the updates come 167 ms apart on
    // our clock and their brackets narrow slowly: the lock takes half a
    // minute.
    {"Rate1_5",
     sim::TVlcBehaviour{},
     sim::TPollerBehaviour{},
     {kPlay, {0.7, TAction::SetRate, 1.5015}},
     60.0,
     1,
     40.0},
    // Following begins while the player already plays, a third into the
    // medium: the first poll shows it playing.
    {"PickedUpMidFile",
     sim::TVlcBehaviour{.LengthSeconds = 600.4},
     sim::TPollerBehaviour{},
     {{-3.0, TAction::Play}, {-3.0, TAction::Seek, 200.0}},
     60.0,
     1,
     30.0},
    // A player at the end of its medium stands there, and still says it
    // plays.
    {"StandsAtItsEnd",
     sim::TVlcBehaviour{.LengthSeconds = 10.5},
     sim::TPollerBehaviour{},
     {kPlay},
     25.0,
     1,
     6.0},
    // The next item of the playlist under the same title and the same
    // floored length, but of another true length: only the playlist id
    // tells it is another medium, whose length must be found afresh.
    {"NextItemOfTheSameTitle",
     sim::TVlcBehaviour{},
     sim::TPollerBehaviour{},
     {kPlay, {40.0, TAction::NewFile, 600.2, "tone.wav"}},
     80.0,
     2},
};

struct TSimulatedRun {
  explicit TSimulatedRun(const TScenario& scenario)
      : Vlc(scenario.Vlc, scenario.Poller, scenario.Script, scenario.Seed),
        Polled(Follow([this] { return Vlc.NextPoll(); }, TSimulatedVlc::UsAt(scenario.Seconds))) {}

  TSimulatedVlc Vlc;
  std::vector<TPolled> Polled;
};

// Each scenario is run once, and every test looks at that run.
const TSimulatedRun& RunOf(const TScenario& scenario) {
  static std::map<std::string, std::unique_ptr<TSimulatedRun>> runs;
  std::unique_ptr<TSimulatedRun>& run = runs[scenario.Name];
  if (!run) {
    run = std::make_unique<TSimulatedRun>(scenario);
  }
  return *run;
}

class PlayerClockOnSimulatedVlc : public testing::TestWithParam<TScenario> {
 protected:
  PlayerClockOnSimulatedVlc() : FVlc(RunOf(GetParam()).Vlc), FPolled(RunOf(GetParam()).Polled) {
    // What happened at each action shows first in the answer of the first
    // poll sent after it: until then nothing could know.
    for (const TStep& step : FVlc.Script()) {
      const std::int64_t actionUs = TSimulatedVlc::UsAt(step.AtSeconds);
      const std::size_t first = FirstSentFrom(actionUs);
      FBlind.push_back({actionUs, first < FPolled.size()
                                      ? FPolled[first].Poll.ReceivedUs
                                      : std::numeric_limits<std::int64_t>::max()});
    }
  }

  std::size_t FirstSentFrom(std::int64_t us) const {
    return static_cast<std::size_t>(
        std::find_if(FPolled.begin(), FPolled.end(),
                     [us](const TPolled& p) { return p.Poll.SentUs >= us; }) -
        FPolled.begin());
  }

  // The model the time code has at a moment: the one made from the last
  // answer in by then.
  TPlayerClockModel ModelAt(std::int64_t us) const {
    const auto later =
        std::upper_bound(FPolled.begin(), FPolled.end(), us,
                         [](std::int64_t t, const TPolled& p) { return t < p.Poll.ReceivedUs; });
    return later == FPolled.begin() ? TPlayerClockModel() : std::prev(later)->Model;
  }

  bool Blind(std::int64_t us) const {
    return std::any_of(FBlind.begin(), FBlind.end(), [us](const auto& window) {
      return us >= window.first && us < window.second;
    });
  }

  double Error(const TPlayerClockModel& model, std::int64_t us) const {
    return std::abs(model.PositionAt(us) - FVlc.TruePosition(us));
  }

  bool BothPlaying(const TPlayerClockModel& model, std::int64_t us) const {
    return model.State == TPlayerState::Playing && FVlc.TrueState(us) == TPlayerState::Playing &&
           !Blind(us);
  }

  // |PositionAt - the true position| every quarter frame while the clock
  // says it is locked.
  std::vector<double> LockedErrors(std::int64_t fromUs, std::int64_t toUs) const {
    std::vector<double> errors;
    for (std::int64_t us = fromUs; us < toUs; us += kQuarterFrameUs) {
      const TPlayerClockModel model = ModelAt(us);
      if (model.Locked && BothPlaying(model, us)) {
        errors.push_back(Error(model, us));
      }
    }
    return errors;
  }

  double SecondsToLock(std::int64_t fromUs) const {
    for (const TPolled& polled : FPolled) {
      if (polled.Poll.SentUs >= fromUs && polled.Model.Locked &&
          polled.Model.State == TPlayerState::Playing) {
        return static_cast<double>(polled.Poll.ReceivedUs - fromUs) * 1e-6;
      }
    }
    return kNever;
  }

  std::int64_t EndUs() const { return TSimulatedVlc::UsAt(GetParam().Seconds); }

  const TSimulatedVlc& FVlc;
  const std::vector<TPolled>& FPolled;
  std::vector<std::pair<std::int64_t, std::int64_t>> FBlind;
};

TEST_P(PlayerClockOnSimulatedVlc, LocksSoonAfterTheStart) {
  EXPECT_LE(SecondsToLock(TSimulatedVlc::UsAt(kPlay.AtSeconds)), GetParam().LockWithinSeconds);
}

TEST_P(PlayerClockOnSimulatedVlc, IsWithinAFewMillisecondsWhileLocked) {
  const std::vector<double> errors = LockedErrors(TSimulatedVlc::UsAt(0.0), EndUs());
  // Locked for the last ten seconds at least.
  ASSERT_GT(errors.size(), 500u);
  EXPECT_LE(Percentile(errors, 0.99), TPlayerClock::LockToleranceSeconds);
  EXPECT_LE(Largest(errors), 0.020);
}

// The bound the clock gives is what makes its lock worth anything. It holds
// for a player that keeps the rate it was asked for; one whose clock drifts
// from ours may pass it by the drift times the position. Beyond that, a
// tenth of a millisecond for the rounding of the reports.
constexpr double kBoundSlack = 0.0001;

TEST_P(PlayerClockOnSimulatedVlc, IsNeverFurtherOffThanItsOwnBound) {
  for (const TPolled& polled : FPolled) {
    const std::int64_t us = polled.Poll.ReceivedUs;
    if (BothPlaying(polled.Model, us)) {
      const double drift = std::abs(GetParam().Vlc.Drift) * FVlc.TruePosition(us);
      ASSERT_LE(Error(polled.Model, us), polled.Bound + drift + kBoundSlack)
          << "at " << static_cast<double>(us - TSimulatedVlc::OriginUs) * 1e-6 << " s";
    }
  }
}

TEST_P(PlayerClockOnSimulatedVlc, JumpsOnlyWhereThePlayerJumped) {
  ASSERT_FALSE(FPolled.empty());
  EXPECT_EQ(FPolled.back().Model.JumpSerial, GetParam().Jumps);
}

TEST_P(PlayerClockOnSimulatedVlc, FollowsEachActionAtTheFirstPollThatShowsIt) {
  for (const TStep& step : FVlc.Script()) {
    const std::int64_t actionUs = TSimulatedVlc::UsAt(step.AtSeconds);
    if (actionUs < TSimulatedVlc::OriginUs) {
      // Before the first poll: what following picks up, not an action it
      // sees.
      continue;
    }
    const std::size_t first = FirstSentFrom(actionUs);
    ASSERT_LT(first, FPolled.size());
    ASSERT_GT(first, 0u);
    const TPlayerClockModel& seen = FPolled[first].Model;
    const TPlayerClockModel& before = FPolled[first - 1].Model;
    const std::int64_t seenUs = FPolled[first].Poll.ReceivedUs;
    SCOPED_TRACE(testing::Message() << "action at " << step.AtSeconds << " s");
    switch (step.Action) {
      case TAction::Play:
      case TAction::NewFile:
        EXPECT_EQ(seen.State, TPlayerState::Playing);
        EXPECT_EQ(seen.JumpSerial, before.JumpSerial + 1);
        EXPECT_LE(Error(seen, seenUs), 0.040);
        break;
      case TAction::Seek:
        EXPECT_EQ(seen.JumpSerial, before.JumpSerial + 1);
        if (seen.State == TPlayerState::Paused) {
          EXPECT_NEAR(seen.AnchorSeconds, step.Value, 0.005);
        } else {
          EXPECT_LE(Error(seen, seenUs), 0.040);
        }
        break;
      case TAction::Pause:
        EXPECT_EQ(seen.State, TPlayerState::Paused);
        EXPECT_EQ(seen.JumpSerial, before.JumpSerial);
        EXPECT_NEAR(seen.AnchorSeconds, FVlc.TruePosition(actionUs), 0.040);
        break;
      case TAction::Resume:
        EXPECT_EQ(seen.State, TPlayerState::Playing);
        EXPECT_EQ(seen.JumpSerial, before.JumpSerial);
        EXPECT_LE(Error(seen, seenUs), 0.060);
        break;
      case TAction::Stop:
        EXPECT_EQ(seen.State, TPlayerState::Stopped);
        EXPECT_EQ(seen.JumpSerial, before.JumpSerial + 1);
        EXPECT_EQ(seen.PositionAt(seenUs), 0.0);
        break;
      case TAction::SetRate:
        EXPECT_EQ(seen.JumpSerial, before.JumpSerial);
        EXPECT_NEAR(seen.Rate, step.Value, 1e-3);
        break;
    }
  }
}

TEST_P(PlayerClockOnSimulatedVlc, SettlesWithinTenMillisecondsOfASeekOnceLocked) {
  const std::vector<TStep>& script = FVlc.Script();
  for (std::size_t i = 0; i < script.size(); ++i) {
    if (script[i].Action != TAction::Seek) {
      continue;
    }
    const std::int64_t endUs =
        i + 1 < script.size() ? TSimulatedVlc::UsAt(script[i + 1].AtSeconds) : EndUs();
    EXPECT_LE(Largest(LockedErrors(TSimulatedVlc::UsAt(script[i].AtSeconds), endUs)), 0.010)
        << "seek at " << script[i].AtSeconds << " s";
  }
}

INSTANTIATE_TEST_SUITE_P(Scenarios, PlayerClockOnSimulatedVlc, testing::ValuesIn(kScenarios),
                         [](const testing::TestParamInfo<TScenario>& info) {
                           return std::string(info.param.Name);
                         });

// ---------------------------------------------------------------------------
// Recordings of the real player.

std::string RecordingPath(const std::string& name) {
#if defined(MTC_TEST_DATA)
  return std::string(MTC_TEST_DATA) + "/player/polls/" + name + ".polls";
#else
  const std::string folder = std::filesystem::path(__FILE__).parent_path().string();
#if defined(_WIN32)
  // The tests of the Windows build run under Wine, which sees the source
  // tree through drive Z:.
  return "Z:" + folder + "/polls/" + name + ".polls";
#else
  return folder + "/polls/" + name + ".polls";
#endif
#endif
}

// The media the recorder made, by the titles the player gives them.
double TrueLength(const std::string& title) {
  if (title == "tone.wav") {
    return 600.5;
  }
  if (title ==
      "Zweiter Titel: Gr\xC3\xBC\xC3\x9F"
      "e") {
    return 300.25;
  }
  return 0.0;
}

struct TRecordedUpdate {
  std::int64_t LoUs = 0;
  std::int64_t HiUs = 0;
  double Seconds = 0.0;
  std::size_t Poll = 0;
};

// A run of play and the line through all its updates.
struct TRecordedRun {
  std::vector<TRecordedUpdate> Updates;
  std::int64_t EndUs = 0;
  TPlayerLineFit Line;
};

// A run is what lies between starts, seeks, pauses and new media; the report
// that comes with one of those is no update of a run.
std::vector<TRecordedRun> RunsOf(const std::vector<TPlayerPoll>& polls) {
  std::vector<TRecordedRun> runs;
  bool open = false;
  for (std::size_t i = 1; i < polls.size(); ++i) {
    const TPlayerPoll& before = polls[i - 1];
    const TPlayerPoll& now = polls[i];
    const double length = TrueLength(now.Title);
    const double step = (now.Position - before.Position) * length;
    const bool playing = now.State == TPlayerState::Playing &&
                         before.State == TPlayerState::Playing && now.Title == before.Title &&
                         length > 0.0 && step >= 0.0 && step < 1.0;
    if (!playing) {
      open = false;
      continue;
    }
    if (step == 0.0) {
      if (open) {
        runs.back().EndUs = now.ReceivedUs;
      }
      continue;
    }
    if (!open) {
      runs.emplace_back();
      open = true;
    }
    // The player read its status after the request and 20 ms before its
    // answer.
    const std::int64_t latestReadUs = std::max(now.SentUs, now.ReceivedUs - 19500);
    runs.back().Updates.push_back({before.SentUs, latestReadUs, now.Position * length, i});
    runs.back().EndUs = now.ReceivedUs;
  }
  for (TRecordedRun& run : runs) {
    run.Line.StartSegment();
    for (const TRecordedUpdate& update : run.Updates) {
      run.Line.Add({{update.LoUs, update.HiUs}, {update.Seconds, update.Seconds}});
    }
    run.Line.Refit({0.9, 1.1});
    run.Line.Choose(run.Line.DataSlope());
  }
  return runs;
}

struct TRecording {
  const char* Name;
  std::uint32_t Jumps;
};

void PrintTo(const TRecording& recording, std::ostream* out) {
  *out << recording.Name;
}

struct TRecordedFollow {
  explicit TRecordedFollow(const std::string& name)
      : Polls(ReadPollLogFile(RecordingPath(name), true)), Runs(RunsOf(Polls)) {
    std::size_t next = 0;
    Polled = Follow([this, &next] { return next < Polls.size() ? Polls[next++] : Beyond(); },
                    std::numeric_limits<std::int64_t>::max() - 1);
  }

  static TPlayerPoll Beyond() {
    TPlayerPoll poll;
    poll.ReceivedUs = std::numeric_limits<std::int64_t>::max();
    return poll;
  }

  std::vector<TPlayerPoll> Polls;
  std::vector<TRecordedRun> Runs;
  std::vector<TPolled> Polled;
};

const TRecordedFollow& FollowOf(const std::string& name) {
  static std::map<std::string, std::unique_ptr<TRecordedFollow>> follows;
  std::unique_ptr<TRecordedFollow>& follow = follows[name];
  if (!follow) {
    follow = std::make_unique<TRecordedFollow>(name);
  }
  return *follow;
}

class PlayerClockOnRecordedVlc : public testing::TestWithParam<TRecording> {
 protected:
  PlayerClockOnRecordedVlc()
      : FPolls(FollowOf(GetParam().Name).Polls),
        FRuns(FollowOf(GetParam().Name).Runs),
        FPolled(FollowOf(GetParam().Name).Polled) {}

  // Each poll of a run from its second update on, with the model made from
  // it and the run's line.
  template <class Visit>
  void ForEachPollOfARun(Visit visit) const {
    for (const TRecordedRun& run : FRuns) {
      if (run.Updates.size() < 8) {
        continue;
      }
      for (std::size_t i = run.Updates[1].Poll;
           i < FPolls.size() && FPolls[i].ReceivedUs <= run.EndUs; ++i) {
        const std::int64_t us = FPolls[i].ReceivedUs;
        visit(FPolled[i], std::abs(FPolled[i].Model.PositionAt(us) - run.Line.ValueAt(us)));
      }
    }
  }

  const std::vector<TPlayerPoll>& FPolls;
  const std::vector<TRecordedRun>& FRuns;
  const std::vector<TPolled>& FPolled;
};

TEST_P(PlayerClockOnRecordedVlc, JumpsOnlyWhereThePlayerJumped) {
  ASSERT_EQ(FPolled.size(), FPolls.size());
  EXPECT_EQ(FPolled.back().Model.JumpSerial, GetParam().Jumps);
}

TEST_P(PlayerClockOnRecordedVlc, ShowsThePlayersStateFromTheFirstStartOn) {
  bool started = false;
  for (const TPolled& polled : FPolled) {
    started = started || polled.Model.State == TPlayerState::Playing;
    if (started && polled.Poll.State != TPlayerState::Unknown) {
      ASSERT_EQ(polled.Model.State, polled.Poll.State) << "poll sent at " << polled.Poll.SentUs;
    }
  }
  EXPECT_TRUE(started);
}

// With polls 40 ms apart, at a period whose phase against the player's
// updates repeats every 200 ms, a run's line is pinned more slowly than with
// the wandering polls of the simulation: the figures allow for that.
TEST_P(PlayerClockOnRecordedVlc, KeepsToTheLineOfTheWholeRunWhileLocked) {
  std::vector<double> errors;
  ForEachPollOfARun([&errors](const TPolled& polled, double error) {
    if (polled.Model.Locked && polled.Model.State == TPlayerState::Playing) {
      errors.push_back(error);
    }
  });
  ASSERT_GT(errors.size(), 100u);
  EXPECT_LE(Percentile(errors, 0.99), 0.006);
  EXPECT_LE(Largest(errors), 0.010);
}

TEST_P(PlayerClockOnRecordedVlc, IsNeverFurtherOffThanItsOwnBound) {
  ForEachPollOfARun([](const TPolled& polled, double error) {
    if (polled.Model.State == TPlayerState::Playing) {
      ASSERT_LE(error, polled.Bound + kBoundSlack) << "poll sent at " << polled.Poll.SentUs;
    }
  });
}

// Each update of the player, seen from the model made before it: the value
// it reports lies where that model put the player somewhere in the update's
// bracket.
TEST_P(PlayerClockOnRecordedVlc, PredictsEachUpdateWhileLocked) {
  std::vector<double> misses;
  for (const TRecordedRun& run : FRuns) {
    for (std::size_t k = 1; k < run.Updates.size(); ++k) {
      const TRecordedUpdate& update = run.Updates[k];
      const TPlayerClockModel& model = FPolled[update.Poll - 1].Model;
      if (model.Locked && model.State == TPlayerState::Playing) {
        misses.push_back(std::max({0.0, update.Seconds - model.PositionAt(update.HiUs),
                                   model.PositionAt(update.LoUs) - update.Seconds}));
      }
    }
  }
  ASSERT_GT(misses.size(), 10u);
  EXPECT_LE(Largest(misses), 0.005);
}

// The first start, each seek, stop and new medium. The seek to 596 s in
// newfile.polls, 2.5 s after the start, lands on a whole second and so pins
// the length at once: no correction follows it.
const TRecording kRecordings[] = {{"steady", 1}, {"rate1001", 1}, {"seek", 5},
                                  {"pause", 2},  {"stop", 3},     {"newfile", 4}};

INSTANTIATE_TEST_SUITE_P(Recordings, PlayerClockOnRecordedVlc, testing::ValuesIn(kRecordings),
                         [](const testing::TestParamInfo<TRecording>& info) {
                           return std::string(info.param.Name);
                         });

}  // namespace
