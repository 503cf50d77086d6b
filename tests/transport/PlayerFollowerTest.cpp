// Following the player from the remote's snapshots: the generator follows a
// playing or paused player, stops with the zero pieces and a full frame when
// the player stops, and runs on free when the remote stops answering.
#if !defined(_WIN32)

#include "transport/PlayerFollower.h"

#include <gtest/gtest.h>

#include "engine/FullFrame.h"
#include "engine/SimulatedGenerator.h"
#include "platform/standin/KernelControl.h"
#include "platform/standin/MidiControl.h"
#include "platform/standin/TimerControl.h"

namespace {

class PlayerFollowerTest : public GeneratorOnSimulatedTime {
 protected:
  static TVlcWebSnapshot Snapshot(TPlayerState state, double seconds,
                                  TVlcWebConnection connection = TVlcWebConnection::Connected) {
    TVlcWebSnapshot snapshot;
    snapshot.Connection = connection;
    snapshot.Clock.State = state;
    snapshot.Clock.Rate = state == TPlayerState::Playing ? 1.0 : 0.0;
    snapshot.Clock.AnchorUs = PerformanceMicroseconds();
    snapshot.Clock.AnchorSeconds = seconds;
    return snapshot;
  }
};

TEST_F(PlayerFollowerTest, APlayingPlayerIsFollowedLessTheDelay) {
  TMTC mtc(0);
  TPlayerFollower follower(mtc);
  follower.SetDelayMs(1000);
  EXPECT_FALSE(follower.Answers());
  follower.OnSnapshot(Snapshot(TPlayerState::Playing, 61.0));
  EXPECT_TRUE(follower.Answers());
  EXPECT_TRUE(mtc.IsFollowing());
  Run(mtc, 100);
  // 61 s less a second's delay: a full frame to one minute, then the stream.
  const auto sent = standin::SentMidiMessages();
  ASSERT_FALSE(sent.empty());
  EXPECT_EQ(ParseFullFrame(sent.front().bytes), (TFullFrame{{0, 1, 0, 0}, TFrameRate::fr25}));
  EXPECT_EQ(mtc.GetTime().Minutes, 1);
  EXPECT_EQ(mtc.GetTime().Seconds, 0);
}

TEST_F(PlayerFollowerTest, APlayerThatJumpsAgainAndAgainIsHeldUntilItIsSteady) {
  TMTC mtc(0);
  TPlayerFollower follower(mtc);
  std::uint32_t serial = 1;
  const auto report = [&](double seconds) {
    TVlcWebSnapshot snapshot = Snapshot(TPlayerState::Playing, seconds);
    snapshot.Clock.JumpSerial = serial;
    follower.OnSnapshot(snapshot);
  };
  report(10.0);
  Run(mtc, 300);
  // Seeks, as many as a steady player makes within the window: followed.
  for (int seek = 1; seek <= TPlayerFollower::MostJumpsOfASteadyPlayer; ++seek) {
    ++serial;
    report(seek * 60.0);
    EXPECT_FALSE(follower.PositionJumps()) << seek;
    Run(mtc, 300);
  }
  // One more within the window: the position makes no line.
  ++serial;
  report(500.0);
  EXPECT_TRUE(follower.PositionJumps());
  Run(mtc, 300);
  std::size_t held = standin::SentMidiMessages().size();
  // Where the time code was going before that jump: the last seek's 3 min.
  const TMTCTime heldAt = mtc.GetTime();
  EXPECT_EQ(heldAt.Minutes, 3);
  EXPECT_EQ(heldAt.Seconds, 0);
  for (int poll = 0; poll < 50; ++poll) {
    report(500.3 + poll * 0.03);
    Run(mtc, 30);
  }
  // 1.5 s without a jump: still held.
  EXPECT_TRUE(follower.PositionJumps());
  EXPECT_EQ(mtc.GetTime(), heldAt);
  EXPECT_EQ(standin::SentMidiMessages().size(), held);
  for (int poll = 0; poll < 20; ++poll) {
    report(501.8 + poll * 0.03);
    Run(mtc, 30);
  }
  EXPECT_FALSE(follower.PositionJumps());
  held = standin::SentMidiMessages().size();
  Run(mtc, 500);
  // Followed again: to the player's position, with the stream.
  EXPECT_GT(standin::SentMidiMessages().size(), held + 40);
  EXPECT_EQ(mtc.GetTime().Minutes, 8);
  EXPECT_EQ(mtc.GetTime().Seconds, 22);
}

TEST_F(PlayerFollowerTest, AStalledPlayerHoldsTheTimeCodeWhereItStandsUntilItPlaysOn) {
  TMTC mtc(0);
  TPlayerFollower follower(mtc);
  TVlcWebSnapshot playing = Snapshot(TPlayerState::Playing, 20.0);
  playing.Clock.JumpSerial = 1;
  follower.OnSnapshot(playing);
  Run(mtc, 1000);
  // The clock found the report standing since 20.6 s: the player is there.
  TVlcWebSnapshot stalled = Snapshot(TPlayerState::Playing, 20.6);
  stalled.Clock.Stalled = true;
  stalled.Clock.JumpSerial = 2;
  const std::size_t before = standin::SentMidiMessages().size();
  for (int poll = 0; poll < 60; ++poll) {
    stalled.Clock.AnchorUs = PerformanceMicroseconds();
    follower.OnSnapshot(stalled);
    Run(mtc, 30);
  }
  // One full frame there, and nothing running on.
  const auto sent = standin::SentMidiMessages();
  ASSERT_EQ(sent.size(), before + 1);
  EXPECT_EQ(ParseFullFrame(sent.back().bytes), (TFullFrame{{0, 0, 20, 15}, TFrameRate::fr25}));
  EXPECT_EQ(mtc.GetTime(), (TMTCTime{0, 0, 20, 15}));
  EXPECT_FALSE(follower.PositionJumps());
  // It plays on from there: so does the time code, with the stream.
  TVlcWebSnapshot playsOn = Snapshot(TPlayerState::Playing, 20.6);
  playsOn.Clock.JumpSerial = 2;
  follower.OnSnapshot(playsOn);
  Run(mtc, 1000);
  EXPECT_GT(standin::SentMidiMessages().size(), before + 1 + 90);
  EXPECT_EQ(mtc.GetTime().Seconds, 21);
  EXPECT_GE(mtc.GetTime().Frames, 14);
  EXPECT_LE(mtc.GetTime().Frames, 16);
}

TEST_F(PlayerFollowerTest, AStopSeenHappenStopsAndZeroesTheTimeCode) {
  TMTC mtc(0);
  TPlayerFollower follower(mtc);
  follower.OnSnapshot(Snapshot(TPlayerState::Playing, 5.0));
  Run(mtc, 200);
  follower.OnSnapshot(Snapshot(TPlayerState::Paused, 5.2));
  EXPECT_TRUE(mtc.IsFollowing());
  follower.OnSnapshot(Snapshot(TPlayerState::Stopped, 0.0));
  EXPECT_FALSE(mtc.IsFollowing());
  EXPECT_FALSE(mtc.IsRunning());
  EXPECT_EQ(mtc.GetTime(), TMTCTime{});
  const auto sent = standin::SentMidiMessages();
  EXPECT_EQ(ParseFullFrame(sent.back().bytes), (TFullFrame{{}, TFrameRate::fr25}));
  // Stopped again: nothing more.
  const std::size_t count = sent.size();
  follower.OnSnapshot(Snapshot(TPlayerState::Stopped, 0.0));
  EXPECT_EQ(standin::SentMidiMessages().size(), count);
}

TEST_F(PlayerFollowerTest, APlayerFoundStoppedLeavesTheTimeCodeAlone) {
  TMTC mtc(0);
  TPlayerFollower follower(mtc);
  follower.OnSnapshot(Snapshot(TPlayerState::Stopped, 0.0));
  EXPECT_TRUE(follower.Answers());
  EXPECT_FALSE(mtc.IsFollowing());
  EXPECT_TRUE(standin::SentMidiMessages().empty());
}

TEST_F(PlayerFollowerTest, ARemoteThatStopsAnsweringLeavesTheTimeCodeRunningFree) {
  TMTC mtc(0);
  TPlayerFollower follower(mtc);
  follower.OnSnapshot(Snapshot(TPlayerState::Playing, 3.0));
  Run(mtc, 100);
  follower.OnSnapshot(Snapshot(TPlayerState::Unknown, 0.0, TVlcWebConnection::Unreachable));
  EXPECT_FALSE(follower.Answers());
  EXPECT_FALSE(mtc.IsFollowing());
  EXPECT_TRUE(mtc.IsRunning());
  EXPECT_EQ(mtc.GetTime().Seconds, 3);
}

TEST_F(PlayerFollowerTest, APausedPlayerLostLeavesTheTimeCodeStopped) {
  TMTC mtc(0);
  TPlayerFollower follower(mtc);
  follower.OnSnapshot(Snapshot(TPlayerState::Paused, 3.0));
  Run(mtc, 50);
  follower.OnSnapshot(Snapshot(TPlayerState::Unknown, 0.0, TVlcWebConnection::Unauthorized));
  EXPECT_FALSE(mtc.IsFollowing());
  EXPECT_FALSE(mtc.IsRunning());
}

TEST_F(PlayerFollowerTest, AForgottenPlayerIsNoReasonToRunFreeWhenTheNextRemoteFails) {
  TMTC mtc(0);
  TPlayerFollower follower(mtc);
  follower.OnSnapshot(Snapshot(TPlayerState::Playing, 3.0));
  Run(mtc, 100);
  // The transport changes the remote: it stops following, and forgets.
  mtc.StopFollowing();
  follower.Forget();
  EXPECT_FALSE(follower.Answers());
  follower.OnSnapshot(Snapshot(TPlayerState::Unknown, 0.0, TVlcWebConnection::Unreachable));
  EXPECT_FALSE(mtc.IsFollowing());
  EXPECT_FALSE(mtc.IsRunning());
  EXPECT_EQ(mtc.GetTime().Seconds, 3);
  // Nor is a stop of the new remote's player one seen happen.
  const std::size_t count = standin::SentMidiMessages().size();
  follower.OnSnapshot(Snapshot(TPlayerState::Stopped, 0.0));
  EXPECT_EQ(standin::SentMidiMessages().size(), count);
}

}  // namespace

#endif
