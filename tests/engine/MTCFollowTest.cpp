// The generator following a clock outside it: each piece when that clock
// reaches it, full frames for jumps and for "Sync", nothing while it holds.
// Ticks are fired by hand on simulated time, one per millisecond, as the
// waking timer would make them; one test runs everything on real threads.
#if !defined(_WIN32)

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

#include "engine/FullFrame.h"
#include "engine/MTCClass.h"
#include "engine/SimulatedGenerator.h"
#include "engine/TimeCodePrinter.h"
#include "platform/standin/KernelControl.h"
#include "platform/standin/MidiControl.h"
#include "platform/standin/TimerControl.h"

namespace {

struct TMessage {
  bool FullFrame = false;
  TMTCTime Time;   // a full frame's time
  int Piece = -1;  // a quarter frame's piece
  int Nibble = -1;
};

std::vector<TMessage> SentSince(std::size_t from) {
  std::vector<TMessage> messages;
  const auto sent = standin::SentMidiMessages();
  for (std::size_t i = from; i < sent.size(); ++i) {
    TMessage message;
    if (const auto frame = ParseFullFrame(sent[i].bytes)) {
      message.FullFrame = true;
      message.Time = frame->Time;
    } else {
      message.Piece = static_cast<int>((sent[i].message >> 12) & 7);
      message.Nibble = static_cast<int>((sent[i].message >> 8) & 15);
    }
    messages.push_back(message);
  }
  return messages;
}

class Following : public GeneratorOnSimulatedTime {
 protected:
  // A player that plays from now on at the time code given.
  static TFollowTarget PlayingFrom(std::int64_t timeCodeUs, double rate = 1.0) {
    return {true, PerformanceMicroseconds(), timeCodeUs, rate};
  }
};

TEST_F(Following, APlayerFromTheStartGivesTheStreamWithoutAFullFrame) {
  TMTC mtc(0);
  mtc.Follow(PlayingFrom(0));
  ASSERT_TRUE(mtc.IsFollowing());
  ASSERT_EQ(standin::ActiveTimers().size(), 1u);
  EXPECT_EQ(standin::ActiveTimers()[0].delay, TMTC::ScheduleTimerPeriodMs);
  Run(mtc, 2000);
  const auto sent = SentSince(0);
  ASSERT_GE(sent.size(), 199u);
  ASSERT_LE(sent.size(), 201u);
  for (std::size_t i = 0; i < sent.size(); ++i) {
    ASSERT_FALSE(sent[i].FullFrame) << i;
    EXPECT_EQ(sent[i].Piece, static_cast<int>(i % 8)) << i;
  }
  // Two seconds of the followed clock: 50 frames on.
  EXPECT_NEAR(static_cast<double>(FrameNumber(mtc.GetTime(), TFrameRate::fr25)), 50.0, 1.0);
}

TEST_F(Following, AStartInTheMiddleIsAnnouncedWithAFullFrame) {
  TMTC mtc(0);
  mtc.Follow(PlayingFrom(120'000'000));
  Run(mtc, 30);
  const auto sent = SentSince(0);
  ASSERT_GE(sent.size(), 3u);
  ASSERT_TRUE(sent[0].FullFrame);
  EXPECT_EQ(sent[0].Time, (TMTCTime{0, 2, 0, 0}));
  EXPECT_EQ(sent[1].Piece, 0);
  EXPECT_EQ(sent[2].Piece, 1);
}

TEST_F(Following, APauseStopsTheStreamAndTheResumeGoesOn) {
  TMTC mtc(0);
  mtc.Follow(PlayingFrom(0));
  Run(mtc, 1000);
  const TMTCTime atPause = mtc.GetTime();
  mtc.Follow({false, PerformanceMicroseconds(), 1'000'000, 1.0});
  const std::size_t paused = standin::SentMidiMessages().size();
  Run(mtc, 500);
  EXPECT_EQ(standin::SentMidiMessages().size(), paused);
  EXPECT_EQ(mtc.GetTime(), atPause);
  mtc.Follow(PlayingFrom(1'000'000));
  Run(mtc, 100);
  const auto resumed = SentSince(paused);
  ASSERT_GE(resumed.size(), 9u);
  for (const TMessage& m : resumed) {
    EXPECT_FALSE(m.FullFrame);
  }
}

TEST_F(Following, SyncRelocatesWithAFullFrame) {
  TMTC mtc(0);
  mtc.Follow(PlayingFrom(0));
  Run(mtc, 500);
  const std::size_t before = standin::SentMidiMessages().size();
  mtc.Relocate();
  Run(mtc, 1);
  const auto sent = SentSince(before);
  ASSERT_FALSE(sent.empty());
  EXPECT_TRUE(sent[0].FullFrame);
}

TEST_F(Following, StopAndZeroEndsFollowingAndStopFollowingKeepsTheTime) {
  TMTC mtc(0);
  mtc.Follow(PlayingFrom(5'000'000));
  Run(mtc, 200);
  mtc.StopFollowing();
  EXPECT_FALSE(mtc.IsFollowing());
  EXPECT_FALSE(mtc.IsRunning());
  EXPECT_EQ(mtc.GetTime().Seconds, 5);

  mtc.Follow(PlayingFrom(5'200'000));
  Run(mtc, 100);
  EXPECT_TRUE(mtc.IsFollowing());
  mtc.StopAndZero();
  EXPECT_FALSE(mtc.IsFollowing());
  EXPECT_FALSE(mtc.IsRunning());
  EXPECT_EQ(mtc.GetTime(), TMTCTime{});
  const auto sent = standin::SentMidiMessages();
  ASSERT_TRUE(ParseFullFrame(sent.back().bytes).has_value());
  EXPECT_EQ(ParseFullFrame(sent.back().bytes)->Time, TMTCTime{});
}

// The player's poll thread moves the target, the timer thread sends, and the
// window thread reads the time and asks for a relocation, all at once: under
// the thread sanitizer this shows the tick lock guards everything they share.
TEST(FollowingOnThreads, TargetsTicksAndReadsAtOnce) {
  standin::ResetTimers();
  standin::ResetMidiOut();
  standin::SetMidiOutDevices({{"Out 0"}});
  {
    TMTC mtc(0);
    std::atomic<bool> done{false};
    std::thread poller([&] {
      for (int i = 0; i < 300; ++i) {
        mtc.Follow({i % 7 != 0, PerformanceMicroseconds(), std::int64_t{i} * 20'000, 1.0});
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
      done = true;
    });
    int reads = 0;
    while (!done) {
      const TMTCTime time = mtc.GetTime();
      EXPECT_LT(time.Frames, 25);
      if (++reads % 50 == 0) {
        mtc.Relocate();
      }
      std::this_thread::yield();
    }
    poller.join();
    EXPECT_TRUE(mtc.IsFollowing());
    mtc.StopAndZero();
  }
  EXPECT_GT(standin::SentMidiMessages().size(), 10u);
  standin::ResetTimers();
  standin::ResetMidiOut();
}

}  // namespace

#endif
