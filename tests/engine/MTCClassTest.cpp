// The time code generator. Most tests fire the stand-in's timer by hand, so
// every tick is theirs; a few run it on the real timer thread to show what a
// tick in progress does to stopping and destruction; one drives ticks and
// window calls against each other as fast as they go.
#if !defined(_WIN32)

#include "engine/MTCClass.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <ostream>
#include <thread>
#include <vector>

#include "engine/FullFrame.h"
#include "engine/TimeCodePrinter.h"
#include "platform/Exception.h"
#include "platform/standin/KernelControl.h"
#include "platform/standin/MidiControl.h"
#include "platform/standin/TimerControl.h"

namespace {

using namespace std::chrono_literals;
using Bytes = std::vector<int>;

constexpr auto kHangGuard = 10s;

// Stands for a full-frame message among the data bytes.
constexpr int kFullFrame = -2;

// The data bytes of the quarter-frame messages sent since `from`; a full
// frame shows up as kFullFrame, any other message as -1.
Bytes DataBytesSince(std::size_t from) {
  Bytes bytes;
  const auto sent = standin::SentMidiMessages();
  for (std::size_t i = from; i < sent.size(); ++i) {
    if (!sent[i].bytes.empty()) {
      bytes.push_back(ParseFullFrame(sent[i].bytes) ? kFullFrame : -1);
      continue;
    }
    const DWORD message = sent[i].message;
    const bool quarterFrame = (message & 0xFF) == 0xF1 && (message >> 15) == 0;
    bytes.push_back(quarterFrame ? int(message >> 8) : -1);
  }
  return bytes;
}

// The full frames sent since `from`, in order.
std::vector<TFullFrame> FullFramesSince(std::size_t from) {
  std::vector<TFullFrame> frames;
  const auto sent = standin::SentMidiMessages();
  for (std::size_t i = from; i < sent.size(); ++i) {
    if (const auto frame = ParseFullFrame(sent[i].bytes)) {
      frames.push_back(*frame);
    }
  }
  return frames;
}

std::size_t SentCount() {
  return standin::SentMidiMessages().size();
}

class Generator : public testing::Test {
 protected:
  void SetUp() override {
    standin::ResetTimers();
    standin::ResetMidiOut();
    standin::SetMidiOutDevices({{"Out 0"}, {"Out 1"}, {"Out 2"}, {"Busy", false}});
    standin::SetTimersManual(true);
  }
  void TearDown() override {
    EXPECT_TRUE(standin::MidiOutMisuses().empty()) << "a call named a handle that was not open";
    standin::ResetTimers();
    standin::ResetMidiOut();
  }

  // Ticks of the running timer, as the system makes them.
  static void Tick(TMTC& mtc, int count = 1) {
    for (int i = 0; i < count; ++i) {
      ASSERT_TRUE(standin::FireTimer(mtc.GetTimerId())) << "no timer runs";
    }
  }
};

TEST_F(Generator, StartsStoppedAtZeroWithPieceZero) {
  TMTC mtc(0);
  EXPECT_EQ(mtc.GetTime(), TMTCTime{});
  EXPECT_EQ(mtc.GetPiece(), 0);
  EXPECT_FALSE(mtc.IsRunning());
  EXPECT_EQ(mtc.GetTimerId(), 0u);
  EXPECT_TRUE(standin::ActiveTimers().empty());
  EXPECT_EQ(mtc.GetCurrentDevice(), 0);
}

TEST_F(Generator, StartTimerAsksForOnePeriodicTenMillisecondTimer) {
  TMTC mtc(1);
  mtc.StartTimer();
  EXPECT_TRUE(mtc.IsRunning());
  const auto timers = standin::ActiveTimers();
  ASSERT_EQ(timers.size(), 1u);
  EXPECT_EQ(timers[0].id, mtc.GetTimerId());
  EXPECT_EQ(timers[0].delay, 10u);
  EXPECT_EQ(timers[0].resolution, 5u);
  EXPECT_TRUE(timers[0].periodic);
  EXPECT_EQ(SentCount(), 0u) << "the first piece goes out one period after the start";

  mtc.StartTimer();
  EXPECT_EQ(standin::ActiveTimers().size(), 1u);
  EXPECT_EQ(mtc.GetTimerId(), timers[0].id);
}

TEST_F(Generator, FirstNineTicksOfANewGenerator) {
  TMTC mtc(0);
  mtc.StartTimer();
  Tick(mtc, 4);
  EXPECT_EQ(mtc.GetTime(), (TMTCTime{0, 0, 0, 1}));
  Tick(mtc, 4);
  EXPECT_EQ(mtc.GetTime(), (TMTCTime{0, 0, 0, 2}));
  Tick(mtc);
  EXPECT_EQ(DataBytesSince(0), (Bytes{0x00, 0x10, 0x20, 0x30, 0x40, 0x50, 0x60, 0x72, 0x02}));
  EXPECT_EQ(standin::SentMidiMessages()[0].device, 0u);
}

TEST_F(Generator, HundredAndSixThousandTicks) {
  struct Case {
    int ticks;
    TMTCTime time;
    int piece;
  };
  for (const Case& c : {Case{100, {0, 0, 1, 0}, 4}, Case{6000, {0, 1, 0, 0}, 0}}) {
    TMTC mtc(0);
    mtc.StartTimer();
    Tick(mtc, c.ticks);
    EXPECT_EQ(mtc.GetTime(), c.time) << c.ticks << " ticks";
    EXPECT_EQ(mtc.GetPiece(), c.piece) << c.ticks << " ticks";
  }
}

struct Cycle {
  TMTCTime start;
  Bytes pieces;  // data bytes of the next eight messages
  TMTCTime after;
};

class GeneratorCycle : public Generator, public testing::WithParamInterface<Cycle> {};

// Every piece of a cycle carries the time as it stood at piece 0, even when
// the frame advance in the middle of the cycle carries into the minutes or
// hours; the live time still advances at pieces 3 and 7.
TEST_P(GeneratorCycle, CarriesTheTimeLatchedAtPieceZero) {
  TMTC mtc(0);
  const TMTCTime& start = GetParam().start;
  mtc.SetTime(start.Hours, start.Minutes, start.Seconds, start.Frames);
  const std::size_t from = SentCount();
  mtc.StartTimer();
  Tick(mtc, 8);
  EXPECT_EQ(DataBytesSince(from), GetParam().pieces);
  EXPECT_EQ(mtc.GetTime(), GetParam().after);
  EXPECT_EQ(mtc.GetPiece(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Times, GeneratorCycle,
    testing::Values(
        Cycle{{0, 0, 59, 24}, {0x08, 0x11, 0x2B, 0x33, 0x40, 0x50, 0x60, 0x72}, {0, 1, 0, 1}},
        Cycle{{1, 2, 3, 4}, {0x04, 0x10, 0x23, 0x30, 0x42, 0x50, 0x61, 0x72}, {1, 2, 3, 6}},
        Cycle{{15, 59, 59, 24}, {0x08, 0x11, 0x2B, 0x33, 0x4B, 0x53, 0x6F, 0x72}, {16, 0, 0, 1}},
        Cycle{{16, 0, 0, 0}, {0x00, 0x10, 0x20, 0x30, 0x40, 0x50, 0x60, 0x73}, {16, 0, 0, 2}},
        Cycle{{23, 59, 59, 24}, {0x08, 0x11, 0x2B, 0x33, 0x4B, 0x53, 0x67, 0x73}, {0, 0, 0, 1}}));

TEST_F(Generator, HoursWrapToZeroAfterTwentyThree) {
  TMTC mtc(0);
  mtc.SetTime(23, 59, 59, 24);
  mtc.StartTimer();
  Tick(mtc, 4);
  EXPECT_EQ(mtc.GetTime(), TMTCTime{});
}

TEST_F(Generator, NibblesOfAByte) {
  EXPECT_EQ(LowNibble(0x00), 0x0);
  EXPECT_EQ(LowNibble(0x3B), 0xB);
  EXPECT_EQ(HighNibble(0x3B), 0x3);
  EXPECT_EQ(HighNibble(0xFF), 0xF);
}

struct StopScene {
  const char* name;
  std::function<void(TMTC&)> before;
};

class GeneratorStopAndZero : public Generator, public testing::WithParamInterface<StopScene> {};

TEST_P(GeneratorStopAndZero, SendsEightZeroPiecesTenMillisecondsApartAndEndsStoppedAtZero) {
  TMTC mtc(0);
  GetParam().before(mtc);
  const std::size_t from = SentCount();
  const std::size_t sleepsFrom = standin::SleepCalls().size();

  mtc.StopAndZero();

  EXPECT_EQ(DataBytesSince(from),
            (Bytes{0x00, 0x10, 0x20, 0x30, 0x40, 0x50, 0x60, 0x72, kFullFrame}));
  EXPECT_EQ(standin::SentMidiMessages().back().bytes,
            (std::vector<std::uint8_t>{0xF0, 0x7F, 0x7F, 0x01, 0x01, 0x20, 0x00, 0x00, 0x00, 0xF7}))
      << "the full frame after the zero pieces announces 00:00:00:00 at 25 frames";
  EXPECT_EQ(mtc.GetTime(), TMTCTime{});
  EXPECT_EQ(mtc.GetPiece(), 0);
  EXPECT_FALSE(mtc.IsRunning());
  EXPECT_TRUE(standin::ActiveTimers().empty());

  const auto sleeps = standin::SleepCalls();
  ASSERT_EQ(sleeps.size() - sleepsFrom, 8u);
  const auto sent = standin::SentMidiMessages();
  for (std::size_t i = 0; i < 8; ++i) {
    EXPECT_EQ(sleeps[sleepsFrom + i].milliseconds, 10u);
    // Each piece goes out before its pause begins, the next one (the full
    // frame after the last) after it.
    EXPECT_LE(sent[from + i].time, sleeps[sleepsFrom + i].start);
    EXPECT_GE(sent[from + i + 1].time, sleeps[sleepsFrom + i].start);
  }
}

INSTANTIATE_TEST_SUITE_P(Scenes, GeneratorStopAndZero,
                         testing::Values(StopScene{"New", [](TMTC&) {}},
                                         StopScene{"RunningMidCycle",
                                                   [](TMTC& mtc) {
                                                     mtc.SetTime(1, 2, 3, 4);
                                                     mtc.StartTimer();
                                                     for (int i = 0; i < 5; ++i) {
                                                       standin::FireTimer(mtc.GetTimerId());
                                                     }
                                                   }},
                                         StopScene{"StoppedAtPieceThree",
                                                   [](TMTC& mtc) {
                                                     mtc.StartTimer();
                                                     for (int i = 0; i < 3; ++i) {
                                                       standin::FireTimer(mtc.GetTimerId());
                                                     }
                                                     mtc.StopTimer();
                                                     mtc.SetTime(10, 20, 30, 20);
                                                   }}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Generator, StopTimerWhileStoppedDoesNothing) {
  TMTC mtc(0);
  mtc.SetTime(0, 0, 0, 7);
  const std::size_t from = SentCount();
  mtc.StopTimer();
  EXPECT_FALSE(mtc.IsRunning());
  EXPECT_EQ(mtc.GetTime(), (TMTCTime{0, 0, 0, 7}));
  EXPECT_EQ(SentCount(), from);
}

TEST_F(Generator, StopThenStartSendsNothingInBetweenAndGoesOnWithTheNextPiece) {
  TMTC mtc(0);
  mtc.StartTimer();
  Tick(mtc, 3);
  const UINT old = mtc.GetTimerId();
  mtc.StopTimer();
  EXPECT_FALSE(mtc.IsRunning());
  EXPECT_TRUE(standin::ActiveTimers().empty());

  // A callback of the killed timer that arrives late is ignored.
  TMTC::TimerCallback(old, 0, reinterpret_cast<DWORD_PTR>(&mtc), 0, 0);
  EXPECT_EQ(SentCount(), 3u);
  EXPECT_EQ(mtc.GetPiece(), 3);
  EXPECT_EQ(mtc.GetTime(), TMTCTime{});

  mtc.StartTimer();
  ASSERT_TRUE(mtc.IsRunning());
  Tick(mtc);
  EXPECT_EQ(DataBytesSince(3), Bytes{0x30});
  EXPECT_EQ(mtc.GetTime(), (TMTCTime{0, 0, 0, 1}));
}

// A Reset while running: the full frame goes out at once and the cycle
// starts again at piece 0 with the new time, wherever the old one stood.
TEST_F(Generator, ZeroTimeWhileRunningAnnouncesZeroAndRestartsTheCycle) {
  for (int ticksBefore : {2, 8}) {
    standin::ResetMidiOut();
    standin::SetMidiOutDevices({{"Out 0"}});
    TMTC mtc(0);
    mtc.SetTime(1, 2, 3, 4);
    mtc.StartTimer();
    Tick(mtc, ticksBefore);
    const std::size_t from = SentCount();
    mtc.ZeroTime();
    EXPECT_EQ(mtc.GetTime(), TMTCTime{});
    EXPECT_EQ(mtc.GetPiece(), 0);
    EXPECT_TRUE(mtc.IsRunning());
    EXPECT_EQ(FullFramesSince(from), (std::vector<TFullFrame>{{{0, 0, 0, 0}, TFrameRate::fr25}}));

    Tick(mtc, 8);
    EXPECT_EQ(DataBytesSince(from),
              (Bytes{kFullFrame, 0x00, 0x10, 0x20, 0x30, 0x40, 0x50, 0x60, 0x72}))
        << ticksBefore << " ticks before";
    EXPECT_EQ(mtc.GetTime(), (TMTCTime{0, 0, 0, 2}));
  }
}

TEST_F(Generator, SetTimeStoresUncheckedAndTouchesNeitherPieceNorTimer) {
  TMTC mtc(0);
  mtc.StartTimer();
  Tick(mtc, 5);
  const UINT id = mtc.GetTimerId();
  mtc.SetTime(1, 2, 3, 4);
  EXPECT_EQ(mtc.GetHours(), 1);
  EXPECT_EQ(mtc.GetMinutes(), 2);
  EXPECT_EQ(mtc.GetSeconds(), 3);
  EXPECT_EQ(mtc.GetFrames(), 4);
  mtc.SetTime(99, 70, 61, 30);
  EXPECT_EQ(mtc.GetTime(), (TMTCTime{99, 70, 61, 30}));
  EXPECT_EQ(mtc.GetPiece(), 5);
  EXPECT_EQ(mtc.GetTimerId(), id);
}

TEST_F(Generator, FailedConstructionLeavesNoTimerAndNothingOpen) {
  std::unique_ptr<TMTC> mtc;
  EXPECT_THROW(mtc = std::make_unique<TMTC>(3), Exception);
  EXPECT_THROW(mtc = std::make_unique<TMTC>(4), Exception);
  EXPECT_TRUE(standin::OpenMidiOuts().empty());
  EXPECT_TRUE(standin::ActiveTimers().empty());
}

TEST_F(Generator, RefusedTimerLeavesItStoppedAndTheNextStartTriesAgain) {
  TMTC mtc(0);
  standin::SetTimerRefuses(true);
  mtc.StartTimer();
  EXPECT_FALSE(mtc.IsRunning());
  EXPECT_EQ(mtc.GetTimerId(), 0u);
  standin::SetTimerRefuses(false);
  mtc.StartTimer();
  EXPECT_TRUE(mtc.IsRunning());
  EXPECT_EQ(standin::ActiveTimers().size(), 1u);
}

TEST_F(Generator, TicksGoOnWithoutAnOutputAndReachTheNextOne) {
  TMTC mtc(0);
  mtc.StartTimer();
  EXPECT_THROW(mtc.ChangeDevice(3), Exception);
  Tick(mtc, 4);
  EXPECT_EQ(SentCount(), 0u);
  EXPECT_EQ(mtc.GetTime(), (TMTCTime{0, 0, 0, 1}));
  EXPECT_EQ(mtc.GetPiece(), 4);

  mtc.ChangeDevice(2);
  Tick(mtc);
  const auto sent = standin::SentMidiMessages();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].device, 2u);
  EXPECT_EQ(DataBytesSince(0), Bytes{0x40});
}

TEST_F(Generator, DestructionKillsTheTimerAndClosesTheOutput) {
  {
    TMTC mtc(1);
    mtc.StartTimer();
    Tick(mtc);
  }
  EXPECT_TRUE(standin::ActiveTimers().empty());
  EXPECT_TRUE(standin::OpenMidiOuts().empty());
  EXPECT_EQ(standin::MidiOutEvents().back().call, standin::MidiOutCall::Close);
}

// On the stand-in's timer thread, with timeKillEvent told not to wait for a
// callback in progress: the generator must wait for its tick by itself.
class GeneratorOnTimerThread : public Generator {
 protected:
  void SetUp() override {
    Generator::SetUp();
    standin::SetTimersManual(false);
    standin::SetTimerKillWaitsForCallback(false);
  }
  void TearDown() override {
    standin::SetMidiOutSendHook({});
    Generator::TearDown();
  }

  // Holds the first send inside midiOutShortMsg until released.
  void HoldFirstSend() {
    standin::SetMidiOutSendHook([this](HMIDIOUT, DWORD) {
      if (!held.exchange(true)) {
        entered.set_value();
        released.wait();
      }
    });
  }

  // Holds the first callback that the timer's thread has set off, before it
  // reaches the generator, until released.
  void HoldFirstDispatch() {
    standin::SetTimerDispatchHook([this](UINT) {
      if (!held.exchange(true)) {
        entered.set_value();
        released.wait();
      }
    });
  }

  static bool WaitForSends(std::size_t count) {
    const auto end = std::chrono::steady_clock::now() + kHangGuard;
    while (SentCount() < count) {
      if (std::chrono::steady_clock::now() > end) {
        return false;
      }
      std::this_thread::sleep_for(1ms);
    }
    return true;
  }

  std::atomic<bool> held{false};
  std::promise<void> entered;
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
};

TEST_F(GeneratorOnTimerThread, RunsOnTheSystemTimer) {
  TMTC mtc(0);
  mtc.StartTimer();
  ASSERT_TRUE(WaitForSends(9));
  mtc.StopTimer();
  const Bytes first = DataBytesSince(0);
  ASSERT_GE(first.size(), 9u);
  EXPECT_EQ(Bytes(first.begin(), first.begin() + 9),
            (Bytes{0x00, 0x10, 0x20, 0x30, 0x40, 0x50, 0x60, 0x72, 0x02}));
  const std::size_t stoppedAt = SentCount();
  std::this_thread::sleep_for(30ms);
  EXPECT_EQ(SentCount(), stoppedAt) << "a tick after StopTimer returned";
}

TEST_F(GeneratorOnTimerThread, StopTimerReturnsOnlyAfterATickInProgress) {
  TMTC mtc(0);
  HoldFirstSend();
  mtc.StartTimer();
  ASSERT_EQ(entered.get_future().wait_for(kHangGuard), std::future_status::ready);

  auto stop = std::async(std::launch::async, [&mtc] { mtc.StopTimer(); });
  // Still waiting after this pause, or it does not wait at all.
  EXPECT_EQ(stop.wait_for(30ms), std::future_status::timeout);
  release.set_value();
  ASSERT_EQ(stop.wait_for(kHangGuard), std::future_status::ready);
  EXPECT_FALSE(mtc.IsRunning());
  // Ticks that the timer owed while the first was held may still have gone
  // out before the kill; none after StopTimer returned.
  const std::size_t stoppedAt = SentCount();
  EXPECT_GE(stoppedAt, 1u);
  std::this_thread::sleep_for(30ms);
  EXPECT_EQ(SentCount(), stoppedAt);
}

TEST_F(GeneratorOnTimerThread, DestructionClosesTheOutputOnlyAfterATickInProgress) {
  auto mtc = std::make_unique<TMTC>(0);
  HoldFirstSend();
  mtc->StartTimer();
  ASSERT_EQ(entered.get_future().wait_for(kHangGuard), std::future_status::ready);

  auto destroy = std::async(std::launch::async, [&mtc] { mtc.reset(); });
  EXPECT_EQ(destroy.wait_for(30ms), std::future_status::timeout);
  EXPECT_EQ(standin::OpenMidiOuts().size(), 1u);
  release.set_value();
  ASSERT_EQ(destroy.wait_for(kHangGuard), std::future_status::ready);
  EXPECT_TRUE(standin::OpenMidiOuts().empty());
  EXPECT_GE(SentCount(), 1u);
  // TearDown: no send, the held one included, named a closed handle.
}

TEST_F(GeneratorOnTimerThread, ACallbackSetOffBeforeDestructionNeverTouchesTheGenerator) {
  auto mtc = std::make_unique<TMTC>(0);
  HoldFirstDispatch();
  mtc->StartTimer();
  ASSERT_EQ(entered.get_future().wait_for(kHangGuard), std::future_status::ready);

  auto destroy = std::async(std::launch::async, [&mtc] { mtc.reset(); });
  ASSERT_EQ(destroy.wait_for(kHangGuard), std::future_status::ready);
  const std::size_t sentBefore = SentCount();
  release.set_value();
  // Joins the timer's thread, so the held callback has run by then; on the
  // freed generator it would be a use after free.
  standin::ResetTimers();
  EXPECT_EQ(SentCount(), sentBefore);
}

std::int64_t FrameCount(const TMTCTime& t) {
  return ((std::int64_t{t.Hours} * 60 + t.Minutes) * 60 + t.Seconds) * 25 + t.Frames;
}

bool Whole(const TMTCTime& t) {
  return t.Frames < 25 && t.Seconds < 60 && t.Minutes < 60 && t.Hours < 24;
}

// One thread ticks as fast as it can, one does what the window does (reads,
// zeroes, sets, changes the device, stops, starts) and one only reads, as a
// display. Every time read must be whole and one that existed: never below an
// earlier read unless the time was set in between, never below the time set,
// never beyond what the ticks since then can have added.
TEST_F(Generator, TicksAgainstWindowCallsKeepEveryTimeWhole) {
  TMTC mtc(0);
  mtc.StartTimer();
  std::atomic<std::uint64_t> calls{0};
  // Odd while the window thread sets the time.
  std::atomic<std::uint64_t> epoch{0};
  std::atomic<bool> done{false};
  std::atomic<int> bad{0};
  auto report = [&bad](const TMTCTime& t, const char* what) {
    if (bad++ < 5) {
      ADD_FAILURE() << what << ": " << testing::PrintToString(t);
    }
  };

  std::thread driver([&] {
    const auto user = reinterpret_cast<DWORD_PTR>(&mtc);
    while (!done.load()) {
      calls.fetch_add(1);
      TMTC::TimerCallback(mtc.GetTimerId(), 0, user, 0, 0);
    }
  });
  std::thread display([&] {
    std::uint64_t lastEpoch = 1;
    std::int64_t last = 0;
    while (!done.load()) {
      const std::uint64_t before = epoch.load();
      const TMTCTime t = mtc.GetTime();
      const bool unset = before == epoch.load() && before % 2 == 0;
      if (!Whole(t)) {
        report(t, "display read a torn time");
      } else if (unset && before == lastEpoch && FrameCount(t) < last) {
        report(t, "display saw the time go back");
      }
      if (unset) {
        lastEpoch = before;
        last = FrameCount(t);
      }
    }
  });
  while (calls.load() < 1000) {
    std::this_thread::yield();
  }

  std::int64_t base = 0;
  std::int64_t last = 0;
  std::uint64_t baseCalls = 0;
  // Calls are counted before the change, so a tick that lands after it is
  // counted too; at most one call may already be under way.
  auto setTo = [&](std::int64_t value, const std::function<void()>& change) {
    ++epoch;
    baseCalls = calls.load();
    change();
    base = last = value;
    ++epoch;
  };
  auto read = [&] {
    const TMTCTime t = mtc.GetTime();
    const std::int64_t ticks = std::int64_t(calls.load() - baseCalls) + 1;
    const std::int64_t value = FrameCount(t);
    if (!Whole(t) || value < last || value > base + (ticks + 3) / 4) {
      report(t, "window read a time that never existed");
    }
    if (mtc.GetPiece() > 7) {
      report(t, "piece out of range");
    }
    last = value;
  };

  setTo(0, [&] { mtc.ZeroTime(); });
  for (int round = 0; round < 4000 && bad.load() == 0; ++round) {
    read();
    switch (round % 6) {
      case 0:
        setTo(0, [&] { mtc.ZeroTime(); });
        break;
      case 1:
        setTo(5 * 3600 * 25, [&] { mtc.SetTime(5, 0, 0, 0); });
        break;
      case 2:
        try {
          mtc.ChangeDevice(round % 30 == 2 ? 3 : round % 3);
        } catch (const Exception&) {
          // the busy device: ticks run into nothing until the next change
        }
        break;
      case 3:
        mtc.StopTimer();
        break;
      case 4:
        mtc.StartTimer();
        break;
      default:
        if (round % 1500 == 5) {
          setTo(0, [&] { mtc.StopAndZero(); });
          mtc.StartTimer();
        }
        break;
    }
  }
  done = true;
  driver.join();
  display.join();

  for (int byte : DataBytesSince(0)) {
    ASSERT_NE(byte, -1) << "a message that is no quarter frame";
  }
  EXPECT_GT(SentCount(), 0u);
  // TearDown: no send or close named a closed handle.
}

// Each place that sends a full frame, from a generator at piece 0 of a fresh
// stream: what the scene sends as full frames, and the piece that comes next.
struct AnnounceScene {
  const char* name;
  std::function<void(TMTC&)> scene;
  std::vector<TFullFrame> frames;
  int pieceAfter;
};

class GeneratorAnnounces : public Generator, public testing::WithParamInterface<AnnounceScene> {};

TEST_P(GeneratorAnnounces, WithOneFullFrameWhereTheTimeJumps) {
  TMTC mtc(0);
  GetParam().scene(mtc);
  EXPECT_EQ(FullFramesSince(0), GetParam().frames);
  EXPECT_EQ(mtc.GetPiece(), GetParam().pieceAfter);
}

void Ticks(TMTC& mtc, int count) {
  for (int i = 0; i < count; ++i) {
    standin::FireTimer(mtc.GetTimerId());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Scenes, GeneratorAnnounces,
    testing::Values(
        AnnounceScene{"SetWhileStopped",
                      [](TMTC& mtc) { mtc.SetTime(17, 2, 3, 4); },
                      {{{17, 2, 3, 4}, TFrameRate::fr25}},
                      0},
        AnnounceScene{"SetWhileStoppedMidCycle",
                      [](TMTC& mtc) {
                        mtc.StartTimer();
                        Ticks(mtc, 3);
                        mtc.StopTimer();
                        mtc.SetTime(1, 0, 0, 0);
                      },
                      {{{1, 0, 0, 0}, TFrameRate::fr25}},
                      0},
        AnnounceScene{"ZeroWhileStopped",
                      [](TMTC& mtc) {
                        mtc.StartTimer();
                        Ticks(mtc, 5);
                        mtc.StopTimer();
                        mtc.ZeroTime();
                      },
                      {{{0, 0, 0, 0}, TFrameRate::fr25}},
                      0},
        AnnounceScene{"StartAfterATimeNoPieceZeroCarried",
                      [](TMTC& mtc) {
                        mtc.StartTimer();
                        Ticks(mtc, 2);
                        mtc.SetTime(3, 4, 5, 6);
                        mtc.StopTimer();
                        mtc.StartTimer();
                      },
                      {{{3, 4, 5, 6}, TFrameRate::fr25}},
                      0},
        AnnounceScene{"RateChosenWhileStopped",
                      [](TMTC& mtc) { EXPECT_TRUE(mtc.SetFrameRate(TFrameRate::fr30)); },
                      {{{0, 0, 0, 0}, TFrameRate::fr30}},
                      0},
        AnnounceScene{"StreamRunsOnAcrossStopAndStart",
                      [](TMTC& mtc) {
                        mtc.StartTimer();
                        Ticks(mtc, 300);
                        mtc.StopTimer();
                        mtc.StartTimer();
                        Ticks(mtc, 5);
                        mtc.StopTimer();
                        mtc.StartTimer();
                        Ticks(mtc, 300);
                      },
                      {},
                      5},
        AnnounceScene{"SetWhileRunningCarriedByPieceZero",
                      [](TMTC& mtc) {
                        mtc.StartTimer();
                        Ticks(mtc, 3);
                        mtc.SetTime(3, 4, 5, 6);
                        Ticks(mtc, 6);
                        mtc.StopTimer();
                        mtc.StartTimer();
                      },
                      {},
                      1},
        AnnounceScene{"SameRateChosenAgain",
                      [](TMTC& mtc) { EXPECT_TRUE(mtc.SetFrameRate(TFrameRate::fr25)); },
                      {},
                      0}),
    [](const auto& info) { return std::string(info.param.name); });

// A cycle of eight pieces at a rate, across the carries that matter: the
// pieces carry the time of piece 0, the rate code sits in piece 7, and after
// the cycle the time stands two frames on.
struct RateCycle {
  const char* name;
  TFrameRate rate;
  TMTCTime start;
  Bytes pieces;
  TMTCTime after;
};

class GeneratorRateCycle : public Generator, public testing::WithParamInterface<RateCycle> {};

TEST_P(GeneratorRateCycle, CarriesTheTimeAndTheRateCode) {
  TMTC mtc(0);
  ASSERT_TRUE(mtc.SetFrameRate(GetParam().rate));
  const TMTCTime& start = GetParam().start;
  mtc.SetTime(start.Hours, start.Minutes, start.Seconds, start.Frames);
  const std::size_t from = SentCount();
  standin::UseSimulatedTime(true);
  mtc.StartTimer();
  // Whole quarter-frame periods of simulated time, one wake each millisecond.
  while (SentCount() - from < 8) {
    standin::AdvanceTime(1);
    Tick(mtc);
  }
  mtc.StopTimer();
  standin::ResetKernel();
  EXPECT_EQ(DataBytesSince(from), GetParam().pieces);
  EXPECT_EQ(mtc.GetTime(), GetParam().after);
}

using enum TFrameRate;

INSTANTIATE_TEST_SUITE_P(Carries, GeneratorRateCycle,
                         testing::Values(RateCycle{"Second24",
                                                   fr24,
                                                   {0, 0, 0, 23},
                                                   {0x07, 0x11, 0x20, 0x30, 0x40, 0x50, 0x60, 0x70},
                                                   {0, 0, 1, 1}},
                                         RateCycle{"Minute24",
                                                   fr24,
                                                   {0, 0, 59, 22},
                                                   {0x06, 0x11, 0x2B, 0x33, 0x40, 0x50, 0x60, 0x70},
                                                   {0, 1, 0, 0}},
                                         RateCycle{"Hour30",
                                                   fr30,
                                                   {0, 59, 59, 29},
                                                   {0x0D, 0x11, 0x2B, 0x33, 0x4B, 0x53, 0x60, 0x76},
                                                   {1, 0, 0, 1}},
                                         RateCycle{"Day30",
                                                   fr30,
                                                   {23, 59, 59, 28},
                                                   {0x0C, 0x11, 0x2B, 0x33, 0x4B, 0x53, 0x67, 0x77},
                                                   {0, 0, 0, 0}},
                                         RateCycle{"DropMinute2997",
                                                   fr2997Drop,
                                                   {0, 0, 59, 29},
                                                   {0x0D, 0x11, 0x2B, 0x33, 0x40, 0x50, 0x60, 0x74},
                                                   {0, 1, 0, 3}},
                                         RateCycle{"TenthMinuteKeepsItsFrames2997",
                                                   fr2997Drop,
                                                   {0, 9, 59, 29},
                                                   {0x0D, 0x11, 0x2B, 0x33, 0x49, 0x50, 0x60, 0x74},
                                                   {0, 10, 0, 1}},
                                         RateCycle{"Hour2997",
                                                   fr2997Drop,
                                                   {16, 59, 59, 28},
                                                   {0x0C, 0x11, 0x2B, 0x33, 0x4B, 0x53, 0x60, 0x75},
                                                   {17, 0, 0, 0}},
                                         RateCycle{"DropMinuteOfDay2997",
                                                   fr2997Drop,
                                                   {23, 59, 59, 29},
                                                   {0x0D, 0x11, 0x2B, 0x33, 0x4B, 0x53, 0x67, 0x75},
                                                   {0, 0, 0, 1}}),
                         [](const auto& info) { return std::string(info.param.name); });

// Off 25 frames per second the generator wakes every millisecond and sends
// piece k when k quarter frames have passed since the start, rounded down to
// the counter's tick: a millisecond of simulated time here. Nothing drifts:
// after two seconds every piece due by then has gone, and no other.
struct Schedule {
  TFrameRate rate;
  std::int64_t periodNumerator;  // quarter-frame period in ms = numerator / denominator
  std::int64_t periodDenominator;
};

class GeneratorSchedule : public Generator, public testing::WithParamInterface<Schedule> {};

TEST_P(GeneratorSchedule, SendsEachPieceAtItsDueMillisecond) {
  const Schedule& schedule = GetParam();
  TMTC mtc(0);
  ASSERT_TRUE(mtc.SetFrameRate(schedule.rate));
  standin::UseSimulatedTime(true);
  const std::size_t from = SentCount();
  mtc.StartTimer();
  const auto timers = standin::ActiveTimers();
  ASSERT_EQ(timers.size(), 1u);
  EXPECT_EQ(timers[0].delay, 1u);
  EXPECT_TRUE(timers[0].periodic);

  std::vector<std::int64_t> sentAtMs;
  for (std::int64_t ms = 1; ms <= 2000; ++ms) {
    standin::AdvanceTime(1);
    const std::size_t before = SentCount();
    Tick(mtc);
    for (std::size_t i = before; i < SentCount(); ++i) {
      sentAtMs.push_back(ms);
    }
  }
  mtc.StopTimer();
  standin::ResetKernel();

  std::size_t due = 0;
  while (std::int64_t(due + 1) * schedule.periodNumerator / schedule.periodDenominator <= 2000) {
    ++due;
  }
  ASSERT_EQ(sentAtMs.size(), due);
  for (std::size_t k = 1; k <= sentAtMs.size(); ++k) {
    const std::int64_t due =
        std::int64_t(k) * schedule.periodNumerator / schedule.periodDenominator;
    ASSERT_EQ(sentAtMs[k - 1], due) << "piece " << k;
  }
  EXPECT_TRUE(FullFramesSince(from).empty());
}

INSTANTIATE_TEST_SUITE_P(Rates, GeneratorSchedule,
                         testing::Values(Schedule{fr24, 1000, 96}, Schedule{fr2997Drop, 1001, 120},
                                         Schedule{fr30, 1000, 120}));

TEST_F(Generator, FrameRateChangesOnlyWhileStoppedAndMovesTheFrameToOneOfTheRate) {
  struct Case {
    TFrameRate from;
    TMTCTime time;
    TFrameRate to;
    TMTCTime moved;
  };
  for (const Case& c : {Case{fr30, {1, 2, 3, 29}, fr25, {1, 2, 3, 24}},
                        Case{fr25, {1, 2, 3, 24}, fr24, {1, 2, 3, 23}},
                        Case{fr30, {0, 1, 0, 0}, fr2997Drop, {0, 1, 0, 2}},
                        Case{fr30, {0, 1, 0, 1}, fr2997Drop, {0, 1, 0, 2}},
                        Case{fr30, {0, 10, 0, 0}, fr2997Drop, {0, 10, 0, 0}},
                        Case{fr24, {0, 1, 0, 0}, fr30, {0, 1, 0, 0}}}) {
    TMTC mtc(0);
    ASSERT_TRUE(mtc.SetFrameRate(c.from));
    mtc.SetTime(c.time.Hours, c.time.Minutes, c.time.Seconds, c.time.Frames);
    const std::size_t from = SentCount();
    EXPECT_TRUE(mtc.SetFrameRate(c.to));
    EXPECT_EQ(mtc.GetFrameRate(), c.to);
    EXPECT_EQ(mtc.GetTime(), c.moved) << FrameRateName(c.to);
    EXPECT_EQ(FullFramesSince(from), (std::vector<TFullFrame>{{c.moved, c.to}}));
  }

  TMTC mtc(0);
  mtc.StartTimer();
  Tick(mtc, 3);
  const std::size_t from = SentCount();
  EXPECT_FALSE(mtc.SetFrameRate(fr30));
  EXPECT_EQ(mtc.GetFrameRate(), fr25);
  EXPECT_EQ(mtc.GetPiece(), 3);
  EXPECT_EQ(SentCount(), from);
}

}  // namespace

#endif  // !_WIN32
