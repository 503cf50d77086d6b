// The remote's worker thread against the stand-in's scripted VLC in real
// time: it connects, carries out commands in the order given, ends while a
// player hangs, and shares its snapshot and queue safely (run under tsan).
#if !defined(_WIN32)

#include "player/VlcWeb.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/standin/HttpControl.h"
#include "platform/standin/KernelControl.h"
#include "platform/standin/VlcWebPlayer.h"

namespace {

using standin::VlcWebState;

constexpr INTERNET_PORT kPort = 8081;
const TVlcWebAddress kAddress{"127.0.0.1", kPort, "geheim"};

// A deadline only for a test that fails: the worker would never get there.
bool WaitFor(const std::function<bool()>& done) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) {
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

class VlcWebTest : public ::testing::Test {
 protected:
  void SetUp() override {
    standin::ResetKernel();
    standin::ResetHttp();
    player = std::make_unique<standin::VlcWebPlayer>("127.0.0.1", kPort, "geheim");
    player->SetDelayMilliseconds(1);
  }
  void TearDown() override {
    player.reset();
    standin::ResetHttp();
    standin::ResetKernel();
  }

  // The remote goes before the player it asks.
  std::unique_ptr<standin::VlcWebPlayer> player;
};

TEST_F(VlcWebTest, TheWorkerConnectsAndCarriesOutCommandsInOrder) {
  TVLCWeb remote(kAddress);
  ASSERT_TRUE(
      WaitFor([&] { return remote.Snapshot().Connection == TVlcWebConnection::Connected; }));
  // A stopped VLC names no medium.
  EXPECT_EQ(remote.Snapshot().Title, "");
  remote.Play();
  remote.Seek(100);
  remote.Pause();
  ASSERT_TRUE(WaitFor([&] { return remote.Snapshot().Clock.State == TPlayerState::Paused; }));
  EXPECT_EQ(player->State(), VlcWebState::Paused);
  EXPECT_EQ(remote.Snapshot().Title, "tone.wav");
  EXPECT_GE(player->TruePosition(), 100.0);
  remote.Stop();
  ASSERT_TRUE(WaitFor([&] { return remote.Snapshot().Clock.State == TPlayerState::Stopped; }));
  EXPECT_EQ(player->Commands(),
            (std::vector<std::string>{"pl_play", "seek 100", "pl_forcepause", "pl_stop"}));
}

TEST_F(VlcWebTest, ARemoteOfAPlayerThatHangsStillEnds) {
  player->SetDelayMilliseconds(60000);
  {
    TVLCWeb remote(kAddress);
    ASSERT_TRUE(WaitFor([&] { return player->RequestCount() > 0; }));
    EXPECT_EQ(remote.Snapshot().Connection, TVlcWebConnection::Connecting);
  }
  // Reaching here is the check: the worker gave up at its time-out.
  EXPECT_EQ(player->RequestCount(), 1);
}

TEST_F(VlcWebTest, SnapshotsAndCommandsFromManyThreadsAtOnce) {
  player->Play();
  TVLCWeb remote(kAddress);
  std::atomic<bool> stop{false};
  std::atomic<int> snapshots{0};
  std::vector<std::thread> users;
  for (int i = 0; i < 4; ++i) {
    users.emplace_back([&, i] {
      std::minstd_rand random(static_cast<unsigned>(i + 1));
      while (!stop) {
        const TVlcWebSnapshot snapshot = remote.Snapshot();
        // A snapshot is whole: a connected one always carries the title.
        if (snapshot.Connection == TVlcWebConnection::Connected) {
          EXPECT_EQ(snapshot.Title, "tone.wav");
        }
        ++snapshots;
        switch (random() % 4) {
          case 0:
            remote.Play();
            break;
          case 1:
            remote.Pause();
            break;
          case 2:
            remote.Seek(static_cast<std::int32_t>(random() % 500));
            break;
          default:
            break;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
      }
    });
  }
  ASSERT_TRUE(WaitFor([&] { return player->Commands().size() > 50; }));
  stop = true;
  for (std::thread& user : users) {
    user.join();
  }
  remote.Stop();
  ASSERT_TRUE(WaitFor([&] { return remote.Snapshot().Clock.State == TPlayerState::Stopped; }));
  EXPECT_EQ(player->State(), VlcWebState::Stopped);
  EXPECT_GT(snapshots.load(), 50);
}

}  // namespace

#endif
