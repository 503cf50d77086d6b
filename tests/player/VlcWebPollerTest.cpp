// The exchanges with VLC's web interface, one by one on the simulated clock,
// against the stand-in's scripted VLC: what the snapshot says for each way a
// player can answer or fail to, and what each command does to the player.
#if !defined(_WIN32)

#include "player/VlcWebPoller.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/standin/HttpControl.h"
#include "platform/standin/KernelControl.h"
#include "player/PollBackOff.h"
#include "support/VlcWebPlayer.h"

namespace {

using standin::VlcWebState;

constexpr INTERNET_PORT kPort = 8080;

// The default is the password the fixture's player is created with, so only a test that passes
// another one is refused.
TVlcWebAddress Address(std::string password = "geheim") {
  return TVlcWebAddress{"127.0.0.1", kPort, std::move(password)};
}

// Runs the poller in the test's own thread: each Exchange is called directly and time moves on the
// simulated clock, so seconds of polling need no real waiting and tests can compare the clock with
// the player's true position at the same instant.
class VlcWebPollerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    standin::ResetKernel();
    standin::ResetHttp();
    standin::UseSimulatedTime(true);
    player = std::make_unique<standin::VlcWebPlayer>("127.0.0.1", kPort, "geheim",
                                                     "Gr\xC3\xBC\xC3\x9F"
                                                     "e.wav",
                                                     600.5);
  }
  void TearDown() override {
    player.reset();
    standin::ResetHttp();
    standin::ResetKernel();
  }

  // Plain polls back to back with a gap of 0 to 10 ms, as the worker makes them.
  void PollFor(TVlcWebPoller& poller, std::uint64_t milliseconds) {
    // The end is checked only before an exchange, so the last one may run past it. The time an
    // exchange itself takes counts as well as the gaps.
    const auto end = standin::ElapsedMilliseconds() + milliseconds;
    while (standin::ElapsedMilliseconds() < end) {
      poller.Exchange(std::nullopt);
      standin::AdvanceTime(static_cast<DWORD>(gap(random)));
    }
  }

  std::unique_ptr<standin::VlcWebPlayer> player;
  // A fixed seed repeats the same gaps on each run, so a failure can be reproduced.
  std::minstd_rand random{7};
  std::uniform_int_distribution<int> gap{0, 10};
};

// The forced commands name the state wanted instead of toggling it, so sending one twice does no
// harm. Play depends on the second argument: pl_play for a stopped player, pl_forceresume
// otherwise. A seek before the start is held at 0, as -3 shows.
TEST(VlcWebPathTest, EachCommandSaysWhereThePlayerShallBe) {
  struct Case {
    std::optional<TVlcWebOrder> Order;
    bool Stopped;
    std::string Path;
  };
  const std::vector<Case> cases{
      {std::nullopt, false, "/requests/status.json"},
      {TVlcWebOrder{TVlcWebCommand::Play}, true, "/requests/status.json?command=pl_play"},
      {TVlcWebOrder{TVlcWebCommand::Play}, false, "/requests/status.json?command=pl_forceresume"},
      {TVlcWebOrder{TVlcWebCommand::Pause}, false, "/requests/status.json?command=pl_forcepause"},
      {TVlcWebOrder{TVlcWebCommand::Stop}, false, "/requests/status.json?command=pl_stop"},
      {TVlcWebOrder{TVlcWebCommand::Seek, 120}, false,
       "/requests/status.json?command=seek&val=120"},
      {TVlcWebOrder{TVlcWebCommand::Seek, -3}, false, "/requests/status.json?command=seek&val=0"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(VlcWebPath(c.Order, c.Stopped), c.Path);
  }
}

// No exchange has been made here, so the snapshot has to be usable from construction on.
TEST_F(VlcWebPollerTest, BeforeTheFirstAnswerItSaysWhereItConnects) {
  TVlcWebPoller poller(Address());
  EXPECT_EQ(poller.Snapshot().Connection, TVlcWebConnection::Connecting);
  EXPECT_NE(poller.Snapshot().Detail.find("127.0.0.1:8080"), std::string::npos);
}

TEST_F(VlcWebPollerTest, APlayingPlayerIsFollowedWithinAFewMilliseconds) {
  player->SetRate(1.001);
  player->Play();
  TVlcWebPoller poller(Address());
  // Six seconds at four updates a second give the clock about 24 reports to lock on.
  PollFor(poller, 6000);
  // A reference, not a copy. No exchange follows, so the checks below rest on what the last answer
  // left behind.
  const TVlcWebSnapshot& snapshot = poller.Snapshot();
  EXPECT_EQ(snapshot.Connection, TVlcWebConnection::Connected);
  EXPECT_EQ(snapshot.Detail, "");
  // The player's name is UTF-8, the snapshot's title has one byte per character: C3 BC arrives as
  // FC and C3 9F as DF.
  EXPECT_EQ(snapshot.Title,
            "Gr\xFC\xDF"
            "e.wav");
  EXPECT_EQ(snapshot.Clock.State, TPlayerState::Playing);
  EXPECT_TRUE(snapshot.Clock.Locked);
  // The tolerance is half the distance to 1.0, so a clock that ignored the player's rate would
  // fail.
  EXPECT_NEAR(snapshot.Clock.Rate, 1.001, 0.0005);
  // Between updates too: the clock extrapolates what the player only
  // reports four times a second.
  for (int step = 0; step < 5; ++step) {
    // Five steps of 53 ms reach 265 ms past the last exchange, more than the 250 ms between two of
    // the player's updates.
    standin::AdvanceTime(53);
    EXPECT_NEAR(snapshot.Clock.PositionAt(PerformanceMicroseconds()), player->TruePosition(),
                0.010);
  }
}

TEST_F(VlcWebPollerTest, EachFailureIsAStateWithAReason) {
  struct Case {
    std::string Name;
    std::function<void(standin::VlcWebPlayer&)> Misbehave;
    std::string Password;
    TVlcWebConnection Connection;
    std::string DetailPart;
  };
  // Tells the kinds of failure apart: a refused password is Unauthorized, a closed port or a
  // connection dropped without an answer is Unreachable, running out of time is NoAnswer, and an
  // answer that arrives but cannot be used is BadReply. The two Unauthorized cases must stay
  // first: a later case may leave the shared player paused, and they expect it to be playing
  // still.
  const std::vector<Case> cases{
      {"wrong password", [](auto&) {}, "falsch", TVlcWebConnection::Unauthorized, "401"},
      {"no password", [](auto&) {}, "", TVlcWebConnection::Unauthorized, "Passwort"},
      {"port closed", [](auto& p) { p.Vanish(); }, "geheim", TVlcWebConnection::Unreachable,
       "127.0.0.1:8080"},
      {"garbage", [](auto& p) { p.AnswerAlways(200, "<html>hello</html>"); }, "geheim",
       TVlcWebConnection::BadReply, "unlesbar"},
      {"cut off", [](auto& p) { p.CutBodiesAfter(40); }, "geheim", TVlcWebConnection::BadReply,
       "unlesbar"},
      {"server error", [](auto& p) { p.AnswerAlways(500, "{}"); }, "geheim",
       TVlcWebConnection::BadReply, "HTTP 500"},
      {"closed without an answer", [](auto& p) { p.AnswerAlways(0, ""); }, "geheim",
       TVlcWebConnection::Unreachable, "abgebrochen"},
      {"too slow", [](auto& p) { p.SetDelayMilliseconds(5000); }, "geheim",
       TVlcWebConnection::NoAnswer, "127.0.0.1:8080"},
      {"never answers", [](auto& p) { p.SetDelayMilliseconds(600000); }, "geheim",
       TVlcWebConnection::NoAnswer, "127.0.0.1:8080"},
      // Each byte well within a call's time-outs, the whole far beyond.
      {"drips", [](auto& p) { p.Drip(20); }, "geheim", TVlcWebConnection::NoAnswer,
       "127.0.0.1:8080"},
      {"endless header lines", [](auto& p) { p.SendEndlessHeaders(); }, "geheim",
       TVlcWebConnection::BadReply, "zu gro\xDF"},
      {"20 MB body", [](auto& p) { p.AnswerAlways(200, std::string(20 << 20, ' ')); }, "geheim",
       TVlcWebConnection::BadReply, "zu gro\xDF"},
      {"redirect", [](auto& p) { p.RedirectTo("http://127.0.0.1:18081/requests/status.json"); },
       "geheim", TVlcWebConnection::BadReply, "Umleitung (HTTP 302) nicht gefolgt"},
  };
  // Where the redirect points: the password must never reach it.
  standin::VlcWebPlayer elsewhere("127.0.0.1", 18081, "geheim");
  player->Play();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // One player serves all cases, so these three calls undo the previous case. They have to come
    // before Misbehave, or they would undo the new one as well.
    player->AnswerNormally();
    player->SetDelayMilliseconds(20);
    player->Reappear();
    c.Misbehave(*player);
    // A fresh poller for each case, so no connection or earlier answer can colour the result.
    TVlcWebPoller poller(Address(c.Password));
    const auto before = standin::ElapsedMilliseconds();
    const TVlcWebSnapshot snapshot = poller.Exchange(TVlcWebOrder{TVlcWebCommand::Pause});
    EXPECT_EQ(snapshot.Connection, c.Connection);
    EXPECT_NE(snapshot.Detail.find(c.DetailPart), std::string::npos) << snapshot.Detail;
    // Never longer than the time-outs, and a command that was not understood
    // or not allowed changes nothing.
    EXPECT_LE(standin::ElapsedMilliseconds() - before,
              static_cast<std::uint64_t>(TVlcHttpClient::kExchangeMs));
    // Checked only here because in other cases the order may have reached the player even though
    // its answer was of no use.
    if (c.Connection == TVlcWebConnection::Unauthorized) {
      EXPECT_EQ(player->State(), VlcWebState::Playing);
    }
  }
  // Counts requests of any kind, so the redirect must not be followed even without the password.
  EXPECT_EQ(elsewhere.RequestCount(), 0);
}

TEST_F(VlcWebPollerTest, ABrokenByteInTheTitleBecomesAReplacementAndFollowingGoesOn) {
  // The old player must go first: a plain assignment would build the new one while the old still
  // holds the same address and port.
  player.reset();
  // FC and DF are not UTF-8 here, and a status reply with such bytes is refused as a parse error.
  // They must therefore be replaced before the parse, one question mark for each byte.
  player = std::make_unique<standin::VlcWebPlayer>("127.0.0.1", kPort, "geheim",
                                                   "Gr\xFC\xDF"
                                                   "e.wav");
  player->Play();
  TVlcWebPoller poller(Address());
  PollFor(poller, 1000);
  EXPECT_EQ(poller.Snapshot().Connection, TVlcWebConnection::Connected);
  EXPECT_EQ(poller.Snapshot().Title, "Gr??e.wav");
  EXPECT_EQ(poller.Snapshot().Clock.State, TPlayerState::Playing);
}

TEST_F(VlcWebPollerTest, AHostNameIsLookedUpOnceWhileItsPlayerAnswers) {
  standin::VlcWebPlayer named("vlc.example", kPort, "geheim");
  named.SetDelayMilliseconds(1);
  TVlcWebPoller poller(TVlcWebAddress{"vlc.example", kPort, "geheim"});
  for (int i = 0; i < 50; ++i) {
    poller.Exchange(std::nullopt);
  }
  EXPECT_EQ(poller.Snapshot().Connection, TVlcWebConnection::Connected);
  // Fifty exchanges share the one lookup made by the first.
  EXPECT_EQ(standin::HttpNameLookupCount(), 1);
  named.Vanish();
  poller.Exchange(std::nullopt);
  EXPECT_EQ(poller.Snapshot().Connection, TVlcWebConnection::Unreachable);
  named.Reappear();
  poller.Exchange(std::nullopt);
  EXPECT_EQ(poller.Snapshot().Connection, TVlcWebConnection::Connected);
  // Once more after the failed connection, not at every poll.
  EXPECT_EQ(standin::HttpNameLookupCount(), 2);
}

TEST(PollBackOffTest, FailuresInARowWaitTwiceAsLongUpToASecondAndAnAnswerEndsIt) {
  TPollBackOff backOff(1);
  // Each wait doubles the one before: 800 would give 1600, which is held at 1000 and stays there.
  const std::vector<int> expectedMs{50, 100, 200, 400, 800, 1000, 1000};
  for (int ms : expectedMs) {
    EXPECT_EQ(backOff.Next(true), std::chrono::milliseconds(ms));
  }
  for (int i = 0; i < 100; ++i) {
    EXPECT_LE(backOff.Next(false), std::chrono::milliseconds(10));
  }
  // The answers in between cleared the count of failures, so the waits start again at 50 ms and
  // not at 1000.
  EXPECT_EQ(backOff.Next(true), std::chrono::milliseconds(50));
}

TEST_F(VlcWebPollerTest, APlayerThatVanishesAndComesBackIsFollowedAgain) {
  player->Play();
  TVlcWebPoller poller(Address());
  PollFor(poller, 1000);
  ASSERT_EQ(poller.Snapshot().Connection, TVlcWebConnection::Connected);
  player->Vanish();
  // PollFor keeps its short gaps during the outage; the back-off is not part of the poller and has
  // its own test.
  PollFor(poller, 200);
  EXPECT_EQ(poller.Snapshot().Connection, TVlcWebConnection::Unreachable);
  player->Reappear();
  // The same poller goes on, and three seconds let its clock settle again before it is held to 10
  // ms. It must match where the player is now, not a run continued from before the outage.
  PollFor(poller, 3000);
  EXPECT_EQ(poller.Snapshot().Connection, TVlcWebConnection::Connected);
  EXPECT_NEAR(poller.Snapshot().Clock.PositionAt(PerformanceMicroseconds()), player->TruePosition(),
              0.010);
}

TEST_F(VlcWebPollerTest, CommandsActAndTheirAnswersAreFollowedAtOnce) {
  // Before sets the player up by direct calls, which do not show in Commands(), so Sent lists only
  // what came over the web interface.
  struct Case {
    std::string Name;
    std::function<void(standin::VlcWebPlayer&)> Before;
    TVlcWebOrder Order;
    VlcWebState After;
    std::vector<std::string> Sent;
  };
  const std::vector<Case> cases{
      {"start a stopped player",
       [](auto&) {},
       {TVlcWebCommand::Play},
       VlcWebState::Playing,
       {"pl_play"}},
      {"resume a paused one",
       [](auto& p) { p.Play(), p.Pause(); },
       {TVlcWebCommand::Play},
       VlcWebState::Playing,
       {"pl_forceresume"}},
      {"play a playing one",
       [](auto& p) { p.Play(); },
       {TVlcWebCommand::Play},
       VlcWebState::Playing,
       {"pl_forceresume"}},
      {"pause a playing one",
       [](auto& p) { p.Play(); },
       {TVlcWebCommand::Pause},
       VlcWebState::Paused,
       {"pl_forcepause"}},
      {"pause a paused one",
       [](auto& p) { p.Play(), p.Pause(); },
       {TVlcWebCommand::Pause},
       VlcWebState::Paused,
       {"pl_forcepause"}},
      {"stop",
       [](auto& p) { p.Play(); },
       {TVlcWebCommand::Stop},
       VlcWebState::Stopped,
       {"pl_stop"}},
      {"seek",
       [](auto& p) { p.Play(); },
       {TVlcWebCommand::Seek, 120},
       VlcWebState::Playing,
       {"seek 120"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // A new player for each case starts with an empty command list and in the stopped state, which
    // the first case relies on.
    player.reset();
    player = std::make_unique<standin::VlcWebPlayer>("127.0.0.1", kPort, "geheim");
    c.Before(*player);
    TVlcWebPoller poller(Address());
    // Lets the poller learn the player's state, from which it chooses between pl_play and
    // pl_forceresume.
    PollFor(poller, 700);
    // No poll follows before the checks, so the new state must come from the answer to the command
    // itself.
    const TVlcWebSnapshot snapshot = poller.Exchange(c.Order);
    EXPECT_EQ(player->State(), c.After);
    EXPECT_EQ(player->Commands(), c.Sent);
    const TPlayerState expected = c.After == VlcWebState::Playing  ? TPlayerState::Playing
                                  : c.After == VlcWebState::Paused ? TPlayerState::Paused
                                                                   : TPlayerState::Stopped;
    EXPECT_EQ(snapshot.Clock.State, expected);
  }
}

// Without an answer the poller cannot know that the player is stopped. It sends pl_forceresume
// first, which leaves a stopped player as it is, and follows with pl_play within the same Exchange
// once the answer shows the state.
TEST_F(VlcWebPollerTest, APlayBeforeAnyAnswerStartsAStoppedPlayerToo) {
  TVlcWebPoller poller(Address());
  poller.Exchange(TVlcWebOrder{TVlcWebCommand::Play});
  EXPECT_EQ(player->Commands(), (std::vector<std::string>{"pl_forceresume", "pl_play"}));
  EXPECT_EQ(player->State(), VlcWebState::Playing);
  EXPECT_EQ(poller.Snapshot().Clock.State, TPlayerState::Playing);
}

// The fixture's medium lasts 600.5 s but is reported as 600. At 300 s the fraction is 300 / 600.5,
// and times 600 that reads 299.75 s, a quarter of a second short, which is why the position check
// here is wider than in the other tests.
TEST_F(VlcWebPollerTest, ASeekMovesTheClockToTheNewPlaceWithANewJump) {
  player->Play();
  TVlcWebPoller poller(Address());
  PollFor(poller, 3000);
  // Kept to be compared for a change only; by how much the serial moves does not matter.
  const std::uint32_t serial = poller.Snapshot().Clock.JumpSerial;
  poller.Exchange(TVlcWebOrder{TVlcWebCommand::Seek, 300});
  PollFor(poller, 1500);
  const TPlayerClockModel clock = poller.Snapshot().Clock;
  EXPECT_NE(clock.JumpSerial, serial);
  EXPECT_EQ(clock.State, TPlayerState::Playing);
  // Makes sure the player itself took the seek and played on, so the error below is measured from
  // the new place.
  ASSERT_GT(player->TruePosition(), 300.0);
  // So soon after the seek the floored length still leaves the fraction's
  // seconds uncertain by up to 300 / 600 s; a clock that says it is locked
  // must be within its tolerance.
  const double error = clock.PositionAt(PerformanceMicroseconds()) - player->TruePosition();
  EXPECT_LT(std::abs(error), 0.5);
  // Not being locked yet is allowed this early; claiming a lock while outside the tolerance is
  // not.
  if (clock.Locked) {
    EXPECT_LT(std::abs(error), TPlayerClock::LockToleranceSeconds);
  }
}

}  // namespace

#endif
