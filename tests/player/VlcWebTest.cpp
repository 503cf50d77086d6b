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
#include "support/RemoteWorkers.h"
#include "support/VlcWebPlayer.h"
#include "transport/RealTimeWait.h"

namespace {

using standin::VlcWebState;

constexpr INTERNET_PORT kPort = 8081;
const TVlcWebAddress kAddress{"127.0.0.1", kPort, "geheim"};

class VlcWebTest : public ::testing::Test {
 protected:
  void SetUp() override {
    standin::ResetKernel();
    standin::ResetHttp();
    player = std::make_unique<standin::VlcWebPlayer>("127.0.0.1", kPort, "geheim");
    player->SetDelayMilliseconds(1);
  }
  void TearDown() override {
    EXPECT_TRUE(WaitForRemoteWorkersToEnd());
    player.reset();
    standin::ResetHttp();
    standin::ResetKernel();
  }

  // The remote goes before the player it asks.
  std::unique_ptr<standin::VlcWebPlayer> player;
};

TEST_F(VlcWebTest, TheWorkerConnectsAndCarriesOutCommandsInOrder) {
  TVLCWeb remote(kAddress);
  ASSERT_TRUE(WaitInRealTimeFor(
      [&] { return remote.Snapshot().Connection == TVlcWebConnection::Connected; }));
  // A stopped VLC names no medium.
  EXPECT_EQ(remote.Snapshot().Title, "");
  remote.Play();
  remote.Seek(100);
  remote.Pause();
  ASSERT_TRUE(
      WaitInRealTimeFor([&] { return remote.Snapshot().Clock.State == TPlayerState::Paused; }));
  EXPECT_EQ(player->State(), VlcWebState::Paused);
  EXPECT_EQ(remote.Snapshot().Title, "tone.wav");
  EXPECT_GE(player->TruePosition(), 100.0);
  remote.Stop();
  ASSERT_TRUE(
      WaitInRealTimeFor([&] { return remote.Snapshot().Clock.State == TPlayerState::Stopped; }));
  EXPECT_EQ(player->Commands(),
            (std::vector<std::string>{"pl_play", "seek 100", "pl_forcepause", "pl_stop"}));
}

TEST_F(VlcWebTest, ARemoteOfAPlayerThatHangsStillEnds) {
  player->SetDelayMilliseconds(60000);
  {
    TVLCWeb remote(kAddress);
    ASSERT_TRUE(WaitInRealTimeFor([&] { return player->RequestCount() > 0; }));
    EXPECT_EQ(remote.Snapshot().Connection, TVlcWebConnection::Connecting);
  }
  // Reaching here is the check: the worker gave up at its time-out.
  EXPECT_EQ(player->RequestCount(), 1);
}

TEST_F(VlcWebTest, ACallThatHangsShowsNoAnswerSoonAndTheRemoteGoesWithoutWaiting) {
  player->Hang();
  std::atomic<int> reportsAfterTheEnd{0};
  std::atomic<bool> ended{false};
  auto remote = std::make_unique<TVLCWeb>(kAddress, [&](const TVlcWebSnapshot&) {
    if (ended) {
      ++reportsAfterTheEnd;
    }
  });
  const auto start = std::chrono::steady_clock::now();
  ASSERT_TRUE(WaitInRealTimeFor(
      [&] { return remote->Snapshot().Connection == TVlcWebConnection::NoAnswer; }));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
  EXPECT_EQ(remote->Snapshot().Detail, "127.0.0.1:8081");
  // Should the destructor wait for the request, the player lets it go
  // only after a while, and the wait shows.
  std::thread releaser([&] {
    std::this_thread::sleep_for(std::chrono::seconds(3));
    player->Release();
  });
  const auto before = std::chrono::steady_clock::now();
  remote.reset();
  ended = true;
  EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(1));
  releaser.join();
  EXPECT_TRUE(WaitForRemoteWorkersToEnd());
  EXPECT_EQ(reportsAfterTheEnd.load(), 0);
  EXPECT_EQ(player->RequestCount(), 1);
}

TEST_F(VlcWebTest, AfterFailuresThePollsBackOffAndANameIsNotLookedUpAtEveryPoll) {
  struct Case {
    std::string Name;
    TVlcWebAddress Address;
  };
  const std::vector<Case> cases{
      {"wrong password", TVlcWebAddress{"127.0.0.1", kPort, "falsch"}},
      {"a name that does not resolve", TVlcWebAddress{"nirgends.example", kPort, "geheim"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const int requestsBefore = player->RequestCount();
    const int lookupsBefore = standin::HttpNameLookupCount();
    {
      TVLCWeb remote(c.Address);
      std::this_thread::sleep_for(std::chrono::seconds(2));
      EXPECT_NE(remote.Snapshot().Connection, TVlcWebConnection::Connected);
    }
    ASSERT_TRUE(WaitForRemoteWorkersToEnd());
    // 50, 100, 200, 400, 800 ms and then every second: 7 at most in 2 s,
    // where back to back made a hundred a second.
    EXPECT_LE(
        player->RequestCount() - requestsBefore + standin::HttpNameLookupCount() - lookupsBefore,
        8);
  }
}

TEST_F(VlcWebTest, WhatTheObserverReachesMayGoTheMomentTheRemoteHasGone) {
  player->Play();
  std::minstd_rand random(3);
  for (int i = 0; i < 40; ++i) {
    // Freed right after the remote, as the window frees what follows it: a
    // report after the destructor would touch freed memory (asan, tsan).
    auto reached = std::make_unique<std::vector<int>>();
    {
      TVLCWeb remote(kAddress, [&reached](const TVlcWebSnapshot&) { reached->push_back(1); });
      std::this_thread::sleep_for(std::chrono::microseconds(random() % 3000));
      remote.Pause();
    }
    reached.reset();
  }
  EXPECT_TRUE(WaitForRemoteWorkersToEnd());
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
  ASSERT_TRUE(WaitInRealTimeFor([&] { return player->Commands().size() > 50; }));
  stop = true;
  for (std::thread& user : users) {
    user.join();
  }
  remote.Stop();
  ASSERT_TRUE(
      WaitInRealTimeFor([&] { return remote.Snapshot().Clock.State == TPlayerState::Stopped; }));
  EXPECT_EQ(player->State(), VlcWebState::Stopped);
  EXPECT_GT(snapshots.load(), 50);
}

}  // namespace

#endif
