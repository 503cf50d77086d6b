// The transport's decisions: a free start with the delay between the time
// code and the player's key, cancelled by a Stop inside its wait; a new
// remote that starts over with what is known of the player; and the window's
// requests, the remote's snapshots and an output's reads all at once on real
// threads (run under the thread sanitizer).
#if !defined(_WIN32)

#include "transport/Transport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>
#include <vector>

#include "engine/SimulatedGenerator.h"
#include "platform/standin/HttpControl.h"
#include "support/RemoteWorkers.h"
#include "support/VlcWebPlayer.h"
#include "transport/RealTimeWait.h"

namespace {

class TransportTest : public GeneratorOnSimulatedTime {
 protected:
  // The waits asked for, each running what a test put inside it.
  TTransport::TStartWait Wait() {
    return [this](std::int32_t milliseconds) {
      waits.push_back(milliseconds);
      if (inside) {
        inside();
      }
    };
  }
  std::vector<std::int32_t> waits;
  std::function<void()> inside;
};

TEST_F(TransportTest, AFreeStartWaitsTheDelayLessOneTimerPeriod) {
  struct TCase {
    std::int32_t DelayMs;
    std::int32_t WaitMs;
  };
  for (const TCase c : {TCase{500, 490}, TCase{-500, 510}, TCase{0, 10}}) {
    SCOPED_TRACE(c.DelayMs);
    TMTC mtc(0);
    TTransport transport(mtc, Wait());
    transport.SetDelayMs(c.DelayMs);
    bool runningInWait = false;
    inside = [&] { runningInWait = mtc.IsRunning(); };
    waits.clear();
    EXPECT_EQ(transport.PlayPause(), std::optional<bool>(true));
    EXPECT_EQ(waits, std::vector<std::int32_t>{c.WaitMs});
    // The time code goes second only when the delay is longer than the period.
    EXPECT_EQ(runningInWait, c.DelayMs <= 0);
    EXPECT_TRUE(mtc.IsRunning());
    EXPECT_EQ(transport.PlayPause(), std::optional<bool>(false));
    EXPECT_FALSE(mtc.IsRunning());
  }
}

TEST_F(TransportTest, AStopOrACloseInsideTheWaitCancelsTheRestOfTheStart) {
  for (bool close : {false, true}) {
    SCOPED_TRACE(close);
    TMTC mtc(0);
    TTransport transport(mtc, Wait());
    transport.SetDelayMs(300);
    inside = [&] {
      if (close) {
        transport.CancelStart();
      } else {
        transport.Stop();
      }
    };
    EXPECT_EQ(transport.PlayPause(), std::nullopt);
    EXPECT_FALSE(mtc.IsRunning());
    // The next start is not cancelled by the old Stop.
    inside = nullptr;
    EXPECT_EQ(transport.PlayPause(), std::optional<bool>(true));
    EXPECT_TRUE(mtc.IsRunning());
    transport.Stop();
    EXPECT_FALSE(mtc.IsRunning());
    EXPECT_EQ(transport.Time(), TMTCTime{});
  }
}

TEST_F(TransportTest, ResetZeroesAFreeTimeCodeAndSyncLeavesItAlone) {
  TMTC mtc(0);
  TTransport transport(mtc, Wait());
  ASSERT_EQ(transport.PlayPause(), std::optional<bool>(true));
  for (int i = 0; i < 40; ++i) {
    ASSERT_TRUE(standin::FireTimer(mtc.GetTimerId()));
  }
  const TMTCTime reached = transport.Time();
  EXPECT_EQ(reached.Frames, 10);
  transport.Sync();
  EXPECT_EQ(transport.Time(), reached);
  transport.Reset();
  EXPECT_EQ(transport.Time(), TMTCTime{});
  EXPECT_TRUE(mtc.IsRunning());
}

class TransportFollowing : public ::testing::Test {
 protected:
  void SetUp() override {
    standin::ResetTimers();
    standin::ResetMidiOut();
    standin::ResetKernel();
    standin::ResetHttp();
    standin::SetMidiOutDevices({{"Out 0"}});
    player = std::make_unique<standin::VlcWebPlayer>("127.0.0.1", kPort, "geheim");
    player->SetDelayMilliseconds(1);
  }
  void TearDown() override {
    EXPECT_TRUE(WaitForRemoteWorkersToEnd());
    player.reset();
    standin::ResetHttp();
    standin::ResetTimers();
    standin::ResetMidiOut();
    standin::ResetKernel();
  }

  static constexpr INTERNET_PORT kPort = 8093;
  const TVlcWebAddress address{"127.0.0.1", kPort, "geheim"};
  std::unique_ptr<standin::VlcWebPlayer> player;
};

TEST_F(TransportFollowing, ANewRemoteStartsOverWithWhatIsKnownOfThePlayer) {
  TMTC mtc(0);
  TTransport transport(mtc, [](std::int32_t) {});
  player->Play();
  transport.FollowPlayer(address);
  ASSERT_TRUE(WaitInRealTimeFor([&] { return mtc.IsFollowing() && transport.FollowsPlayer(); }));
  // The same player under another password: the new remote is refused.
  transport.FollowPlayer(TVlcWebAddress{"127.0.0.1", kPort, "falsch"});
  EXPECT_FALSE(transport.FollowsPlayer());
  EXPECT_FALSE(mtc.IsFollowing());
  ASSERT_TRUE(WaitInRealTimeFor([&] {
    return transport.Remote()->Snapshot().Connection == TVlcWebConnection::Unauthorized;
  }));
  EXPECT_FALSE(mtc.IsRunning()) << "the old player's playing started the time code";
  // Off: the time code is the free one's again, and "Play" starts it.
  transport.FollowPlayer(std::nullopt);
  EXPECT_EQ(transport.Remote(), nullptr);
  EXPECT_EQ(transport.PlayPause(), std::optional<bool>(true));
  EXPECT_TRUE(mtc.IsRunning());
}

// The remote's worker hands over snapshots of a player that the test plays,
// pauses, seeks and stops from its own thread, while the window thread makes
// every request and changes the remote, and an output reads the show's time
// from a thread of its own: the transport's lock and the generator's must
// guard whatever they share.
TEST_F(TransportFollowing, RequestsSnapshotsTicksAndReadsAllAtOnce) {
  TMTC mtc(0);
  TTransport transport(mtc, [](std::int32_t) {});
  transport.FollowPlayer(address);
  std::atomic<bool> done{false};
  std::thread output([&] {
    while (!done) {
      const TShowClock clock = transport.ShowClock();
      EXPECT_GE(clock.TimeCodeUsAt(PerformanceMicroseconds()), 0);
      EXPECT_LT(clock.TimeAt(PerformanceMicroseconds()).Frames, 30);
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
  });
  std::thread user([&] {
    for (int i = 0; i < 60; ++i) {
      switch (i % 4) {
        case 0:
          player->Play();
          break;
        case 1:
          player->Seek(i);
          break;
        case 2:
          player->Pause();
          break;
        default:
          player->Stop();
          break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(3));
    }
    done = true;
  });
  int requests = 0;
  while (!done) {
    switch (requests++ % 8) {
      case 0:
        transport.PlayPause();
        break;
      case 1:
        transport.Sync();
        break;
      case 2:
        transport.Reset();
        break;
      case 3:
        transport.SetDelayMs(requests % 200 - 100);
        break;
      case 4:
        transport.Stop();
        break;
      case 5:
        if (requests % 5 == 0) {
          transport.FollowPlayer(address);
        }
        break;
      default:
        EXPECT_LT(transport.Time().Frames, 25);
        break;
    }
    std::this_thread::sleep_for(std::chrono::microseconds(500));
  }
  user.join();
  output.join();
  transport.FollowPlayer(std::nullopt);
  EXPECT_GT(requests, 8);
}

}  // namespace

#endif
