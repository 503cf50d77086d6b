// A player that says it plays while its report stands (a stalled stream,
// buffering) is held where it reported itself, within the longest a playing
// player's report ever stands, and followed again once it moves; a medium
// whose reports come slowly, or only in whole seconds, never counts as
// stalled, nor does any recording of the real player.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "PollLog.h"
#include "player/PlayerClock.h"

namespace {

constexpr std::int64_t kOriginUs = 5'000'000'000;
constexpr std::int64_t kPollUs = 30'000;
constexpr double kLength = 600.0;

// A player polled every 30 ms, reporting its position every UpdateSeconds of
// our clock; between StallFrom and StallUntil (seconds from the start) it
// stands, says it plays and reports nothing new, and then goes on from where
// it stood.
struct TStallingPlayer {
  double UpdateSeconds = 0.25;
  double Rate = 1.0;
  // A medium of unknown length reports only whole seconds.
  bool KnownLength = true;
  double StallFrom = 1e9;
  double StallUntil = 1e9;

  double TrueSecondsAt(double t) const {
    const double played = t < StallFrom ? t : StallFrom + std::max(0.0, t - StallUntil);
    return 10.0 + Rate * played;
  }
  // The moment of the report the player shows at t.
  double ReportMomentAt(double t) const {
    const double last = std::floor(t / UpdateSeconds) * UpdateSeconds;
    if (t >= StallUntil && last < StallUntil) {
      return StallFrom;
    }
    return last >= StallFrom && last < StallUntil ? StallFrom : last;
  }
  TPlayerPoll PollAt(double t) const {
    TPlayerPoll poll;
    poll.SentUs = kOriginUs + std::llround(t * 1e6);
    poll.ReceivedUs = poll.SentUs + 21'000;
    poll.State = TPlayerState::Playing;
    poll.Rate = Rate;
    const double seconds = TrueSecondsAt(ReportMomentAt(t));
    poll.TimeSeconds = static_cast<std::int64_t>(std::floor(seconds));
    poll.LengthSeconds = KnownLength ? static_cast<std::int64_t>(kLength) : 0;
    poll.Position = KnownLength ? std::round(seconds / kLength * 1e9) / 1e9 : 0.0;
    poll.Title = "stream.ogg";
    poll.CurrentPlId = 4;
    return poll;
  }
};

struct TSeen {
  double T = 0.0;
  TPlayerClockModel Model;
};

std::vector<TSeen> Follow(const TStallingPlayer& player, double seconds) {
  TPlayerClock clock;
  std::vector<TSeen> seen;
  // Found stopped first, so that the start is seen.
  TPlayerPoll stopped;
  stopped.SentUs = kOriginUs - kPollUs;
  stopped.ReceivedUs = stopped.SentUs + 21'000;
  stopped.State = TPlayerState::Stopped;
  clock.Update(stopped);
  for (double t = 0.0; t < seconds; t += kPollUs * 1e-6) {
    const TPlayerPoll poll = player.PollAt(t);
    clock.Update(poll);
    seen.push_back({t, clock.Model()});
  }
  return seen;
}

double UsOf(double t) {
  return static_cast<double>(kOriginUs) + t * 1e6;
}

struct TStallCase {
  const char* Name;
  TStallingPlayer Player;
  // The longest a report of this medium may stand while it plays.
  double MostStillSeconds;
};

TEST(PlayerClockStall, AStandingReportIsHeldWhereThePlayerIsAndFollowedWhenItMoves) {
  const TStallCase cases[] = {
      {"quarter-second reports", {0.25, 1.0, true, 5.0, 9.0}, TPlayerClock::MostStillFineSeconds},
      {"Ogg's reports every second",
       {1.0, 1.0, true, 5.0, 9.0},
       TPlayerClock::MostStillFineSeconds},
      {"whole seconds only", {0.25, 1.0, false, 5.1, 11.0}, TPlayerClock::MostStillWholeSeconds},
      {"at half speed", {0.25, 0.5, true, 5.0, 11.0}, TPlayerClock::MostStillFineSeconds / 0.5},
  };
  for (const TStallCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const TStallingPlayer& player = c.Player;
    const double stalledAt = player.TrueSecondsAt(player.StallFrom);
    const std::vector<TSeen> seen = Follow(player, player.StallUntil + 3.0);
    double heldFrom = -1.0;
    double goesOnFrom = -1.0;
    std::uint32_t serial = 0;
    for (const TSeen& s : seen) {
      if (s.T < player.StallFrom) {
        EXPECT_FALSE(s.Model.Stalled) << s.T;
        serial = s.Model.JumpSerial;
        continue;
      }
      if (s.Model.Stalled && heldFrom < 0.0) {
        heldFrom = s.T;
        // Held at once where the player stands: a jump back to it.
        EXPECT_NE(s.Model.JumpSerial, serial);
      }
      if (heldFrom >= 0.0 && !s.Model.Stalled && goesOnFrom < 0.0) {
        goesOnFrom = s.T;
      }
      if (s.Model.Stalled) {
        EXPECT_EQ(s.Model.State, TPlayerState::Playing);
        // The whole seconds say where it is to within one.
        const double tolerance = player.KnownLength ? 0.002 : 0.5;
        EXPECT_NEAR(s.Model.PositionAt(std::llround(UsOf(s.T))), stalledAt, tolerance) << s.T;
        EXPECT_NEAR(s.Model.PositionAt(std::llround(UsOf(s.T + 5.0))), stalledAt, tolerance) << s.T;
      }
    }
    // The report last moved at the last update before the stall; it is held
    // within the longest a report may stand, plus a poll.
    const double lastMove = player.ReportMomentAt(player.StallFrom);
    ASSERT_GE(heldFrom, 0.0);
    EXPECT_GT(heldFrom - lastMove, c.MostStillSeconds - 0.1);
    EXPECT_LE(heldFrom - lastMove, c.MostStillSeconds + 0.1);
    // Followed again at the player's first new report (whole seconds show
    // one only at the next second), and on its line.
    ASSERT_GE(goesOnFrom, 0.0);
    EXPECT_LE(goesOnFrom - player.StallUntil,
              player.UpdateSeconds + (player.KnownLength ? 0.05 : 1.0 / player.Rate));
    const TSeen& last = seen.back();
    EXPECT_FALSE(last.Model.Stalled);
    const double tolerance = player.KnownLength ? 0.1 : 1.0;
    EXPECT_NEAR(last.Model.PositionAt(std::llround(UsOf(last.T))), player.TrueSecondsAt(last.T),
                tolerance);
  }
}

TEST(PlayerClockStall, MediaWhoseReportsComeSlowlyNeverStall) {
  const TStallingPlayer players[] = {
      // Ogg and Opus: about a second, and a little more at times.
      {1.04, 1.0, true},
      {1.04, 0.5, true},
      {1.04, 0.25, true},
      // Whole seconds alone, updated a quarter second late at worst.
      {0.25, 1.0, false},
      {0.25, 0.25, false},
  };
  for (const TStallingPlayer& player : players) {
    SCOPED_TRACE(testing::Message() << player.UpdateSeconds << " s, rate " << player.Rate
                                    << (player.KnownLength ? "" : ", whole seconds"));
    const std::vector<TSeen> seen = Follow(player, 40.0);
    for (const TSeen& s : seen) {
      ASSERT_FALSE(s.Model.Stalled) << s.T;
    }
    EXPECT_EQ(seen.back().Model.State, TPlayerState::Playing);
  }
}

TEST(PlayerClockStall, AStalledPlayerPausedIsPausedWhereItStood) {
  const TStallingPlayer player{0.25, 1.0, true, 3.0, 1e9};
  TPlayerClock clock;
  TPlayerPoll stopped;
  stopped.SentUs = kOriginUs - kPollUs;
  stopped.ReceivedUs = stopped.SentUs + 21'000;
  stopped.State = TPlayerState::Stopped;
  clock.Update(stopped);
  double t = 0.0;
  for (; t < 6.0; t += kPollUs * 1e-6) {
    clock.Update(player.PollAt(t));
  }
  ASSERT_TRUE(clock.Model().Stalled);
  TPlayerPoll paused = player.PollAt(t);
  paused.State = TPlayerState::Paused;
  clock.Update(paused);
  const TPlayerClockModel model = clock.Model();
  EXPECT_FALSE(model.Stalled);
  EXPECT_EQ(model.State, TPlayerState::Paused);
  EXPECT_NEAR(model.PositionAt(paused.ReceivedUs), player.TrueSecondsAt(3.0), 0.002);
}

TEST(PlayerClockStall, NoRecordingOfTheRealPlayerStalls) {
  const std::filesystem::path folder = std::filesystem::path(MTC_TEST_DATA) / "player" / "polls";
  int recordings = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.path().extension() != ".polls") {
      continue;
    }
    SCOPED_TRACE(entry.path().filename().string());
    ++recordings;
    TPlayerClock clock;
    int playing = 0;
    for (const TPlayerPoll& poll : ReadPollLogFile(entry.path().string(), true)) {
      clock.Update(poll);
      ASSERT_FALSE(clock.Model().Stalled) << poll.SentUs;
      playing += clock.Model().State == TPlayerState::Playing ? 1 : 0;
    }
    EXPECT_GT(playing, 0);
  }
  // Among them Ogg Vorbis and Opus, whose reports come a second apart.
  EXPECT_GE(recordings, 20);
}

}  // namespace
