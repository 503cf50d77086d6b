#include "outputs/ArtNetOutput.h"

#if !defined(_WIN32)

#include <gtest/gtest.h>

#include <thread>

#include "engine/TimeCodePrinter.h"
#include "outputs/FakeShowClock.h"
#include "platform/PerformanceClock.h"
#include "platform/standin/KernelControl.h"
#include "platform/standin/TimerControl.h"
#include "platform/standin/WinsockControl.h"

namespace {

constexpr std::uint32_t kDesk = 0x7F000001;
constexpr std::uint16_t kPort = 6454;

class ArtNetOutputTest : public testing::Test {
 protected:
  void SetUp() override {
    standin::ResetTimers();
    standin::ResetWinsock();
    standin::SetTimersManual(true);
    standin::UseSimulatedTime(true);
  }
  void TearDown() override {
    standin::ResetTimers();
    standin::ResetWinsock();
    standin::ResetKernel();
  }

  // Time moves before the timers fire, so the first tick sees the show one millisecond on. Every
  // active timer fires once per millisecond, whatever interval it was started with.
  static void Run(int milliseconds) {
    for (int i = 0; i < milliseconds; ++i) {
      standin::AdvanceTime(1);
      for (const standin::TimerInfo& timer : standin::ActiveTimers()) {
        standin::FireTimer(timer.id);
      }
    }
  }

  // Uses EXPECT because an ASSERT cannot stand in a function that returns a value. A datagram that
  // does not parse fails the test and is left out, so indices match SentDatagrams() only while all
  // of them parse.
  static std::vector<TArtTimeCode> Received() {
    std::vector<TArtTimeCode> codes;
    for (const standin::SentDatagram& datagram : standin::SentDatagrams()) {
      EXPECT_EQ(datagram.Address, kDesk);
      EXPECT_EQ(datagram.Port, kPort);
      const auto code = ParseArtTimeCode(datagram.Bytes);
      EXPECT_TRUE(code.has_value());
      if (code) {
        codes.push_back(*code);
      }
    }
    return codes;
  }

  FakeShowClock FClock;
};

TEST_F(ArtNetOutputTest, SendsEachFrameWithinAMillisecondOfItsEdge) {
  const std::int64_t start = PerformanceMicroseconds();
  // 10.5 ms into frame 25 of 00:00:00 at 30 fps.
  FClock.Run(FrameStartTicks(25, TFrameRate::fr30, 1'000'000) + 10'500, start, TFrameRate::fr30);
  TArtNetOutput output(FClock, {kDesk, kPort, 9, 0});
  EXPECT_EQ(output.Problem(), "");
  Run(1000);
  const std::vector<standin::SentDatagram> sent = standin::SentDatagrams();
  const std::vector<TArtTimeCode> codes = Received();
  // The frame current at the first tick, then every frame of the second.
  ASSERT_EQ(codes.size(), 31u);
  // Code 0 is frame 25 and code 30 is frame 55, 00:00:01:25. Frame 55 begins 1000 ms after frame
  // 25, and the run ends 1010.5 ms after it, so it is just included.
  for (std::size_t i = 0; i < codes.size(); ++i) {
    const std::int64_t frame = 25 + static_cast<std::int64_t>(i);
    EXPECT_EQ(codes[i].Time, TimeOfFrameNumber(frame, TFrameRate::fr30));
    EXPECT_EQ(codes[i].Rate, TFrameRate::fr30);
    EXPECT_EQ(codes[i].StreamId, 9);
    // The first packet has no edge to be measured against: its frame had begun before the output
    // existed.
    if (i > 0) {
      // The show stands 10.5 ms into frame 25 at start, so frame 26 begins about 33.3 - 10.5 =
      // 22.8 ms later and the tick at 23 ms has to send it.
      const std::int64_t edge = start + FrameStartTicks(frame, TFrameRate::fr30, 1'000'000) -
                                FrameStartTicks(25, TFrameRate::fr30, 1'000'000) - 10'500;
      EXPECT_GE(sent[i].SentUs, edge);
      EXPECT_LT(sent[i].SentUs, edge + 1000);
    }
  }
}

TEST_F(ArtNetOutputTest, TellsTheDeskAtOnceOfAJumpAndOfAStop) {
  const std::int64_t start = PerformanceMicroseconds();
  FClock.Run(0, start);
  TArtNetOutput output(FClock, {kDesk, kPort, 0, 0});
  // Two packets come from here: frame 0 at the first tick and frame 1 at 40 ms.
  Run(50);
  FClock.Run(3'600'000'000 + 15'000, PerformanceMicroseconds());
  Run(1);
  // The show had run from 15 ms to 16 ms into the frame by the last tick, so it stops exactly
  // where it was. Only the stop itself can cause the fourth packet.
  FClock.Hold(3'600'000'000 + 16'000);
  Run(1);
  // A held show sends nothing more, however many ticks follow.
  Run(200);
  const std::vector<TArtTimeCode> codes = Received();
  ASSERT_EQ(codes.size(), 4u);
  EXPECT_EQ(codes[2].Time, (TMTCTime{1, 0, 0, 0}));
  EXPECT_EQ(codes[3].Time, (TMTCTime{1, 0, 0, 0}));
}

// Positive: later than the show; the desk hears each frame that much after its edge.
TEST_F(ArtNetOutputTest, AnOffsetDelaysEveryFrame) {
  const std::int64_t start = PerformanceMicroseconds();
  FClock.Run(1'000'000, start);
  TArtNetOutput output(FClock, {kDesk, kPort, 0, 120});
  Run(1);
  // The offset is taken off the time asked for: 1,000,000 + 1,000 - 120,000 = 881,000 us, which
  // lies in frame 22 at 40,000 us a frame.
  EXPECT_EQ(FClock.LastAsked(), PerformanceMicroseconds() - 120'000);
  const std::vector<TArtTimeCode> codes = Received();
  ASSERT_EQ(codes.size(), 1u);
  // 120 ms before 00:00:01:00 plus one millisecond.
  EXPECT_EQ(codes[0].Time, (TMTCTime{0, 0, 0, 22}));
}

TEST_F(ArtNetOutputTest, AFailureIsShownAndRetriedWithoutHoldingTheTick) {
  FClock.Run(0, PerformanceMicroseconds());
  TArtNetOutput output(FClock, {kDesk, kPort, 0, 0});
  Run(10);
  standin::SetSendFailure(WSAENETUNREACH);
  // Frame 1 begins at 40 ms, within this run, and its send is the first to fail.
  Run(100);
  EXPECT_EQ(output.Problem(), "Art-Net an 127.0.0.1: Netzwerk nicht erreichbar (10051)");
  // A failed send closes the socket; the one counted at the end is newly opened.
  EXPECT_EQ(standin::OpenSocketCount(), 0);
  // Retried while the network is still away: the next send fails again.
  output.Retry();
  Run(100);
  EXPECT_NE(output.Problem(), "");
  const std::size_t before = standin::SentDatagrams().size();
  standin::SetSendFailure(0);
  output.Retry();
  // Shown until a packet has gone out again: at the next tick.
  EXPECT_NE(output.Problem(), "");
  // Ticks so far add up to 10 + 100 + 100 + 1 = 211 ms, and 211 / 40 gives frame 5. The frames
  // missed during the gap are not sent afterwards.
  Run(1);
  EXPECT_EQ(output.Problem(), "");
  // The frame the show is in goes out at once after the gap.
  ASSERT_EQ(standin::SentDatagrams().size(), before + 1);
  EXPECT_EQ(Received().back().Time, (TMTCTime{0, 0, 0, 5}));
  EXPECT_EQ(standin::OpenSocketCount(), 1);
}

TEST_F(ArtNetOutputTest, BroadcastIsAllowed) {
  // With the mask 0xFF000000 the lower 24 bits are the host's; all of them set gives 0x0AFFFFFF,
  // the broadcast address used below.
  standin::SetNetworkInterfaces({{0x0A000005, 0xFF000000}});
  FClock.Run(0, PerformanceMicroseconds());
  TArtNetOutput output(FClock, {0x0AFFFFFF, kPort, 0, 0});
  Run(1);
  EXPECT_EQ(output.Problem(), "");
  ASSERT_EQ(standin::SentDatagrams().size(), 1u);
  EXPECT_EQ(standin::SentDatagrams()[0].Address, 0x0AFFFFFFu);
}

TEST_F(ArtNetOutputTest, ARefusedTimerIsShownAndStartedAgain) {
  standin::SetTimerRefuses(true);
  FClock.Run(0, PerformanceMicroseconds());
  // The constructor does not throw when it gets no timer: the output exists with its problem set
  // and waits for Retry().
  TArtNetOutput output(FClock, {kDesk, kPort, 0, 0});
  EXPECT_EQ(output.Problem(), "Art-Net: kein Zeitgeber");
  output.Retry();
  EXPECT_EQ(output.Problem(), "Art-Net: kein Zeitgeber");
  standin::SetTimerRefuses(false);
  output.Retry();
  // Cleared by Retry() itself, unlike a failed send, whose text stays until a packet has gone out.
  EXPECT_EQ(output.Problem(), "");
  Run(1);
  EXPECT_EQ(standin::SentDatagrams().size(), 1u);
}

// Under the thread sanitizer: the timer's own thread ticks while the show
// jumps from this thread, outputs come and go, and the window retries.
TEST(ArtNetOutputThreads, TicksWhileTheShowJumpsAndOutputsComeAndGo) {
  standin::ResetTimers();
  standin::ResetWinsock();
  // Declared outside the loop so that it outlives each output, whose timer thread may still be
  // asking it.
  FakeShowClock clock;
  clock.Run(0, PerformanceMicroseconds());
  for (int round = 0; round < 20; ++round) {
    TArtNetOutput output(clock, {kDesk, kPort, 0, round});
    for (int i = 0; i < 5; ++i) {
      clock.Run(i * 1'000'000, PerformanceMicroseconds());
      // The third of the five passes makes sends fail, so failing and recovering also overlap with
      // the jumps and retries.
      standin::SetSendFailure(i == 2 ? WSAENETDOWN : 0);
      output.Retry();
      (void)output.Problem();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }
  EXPECT_GT(standin::SentDatagrams().size(), 20u);
  // The last output has gone out of scope here, and each must have closed its socket on the way.
  EXPECT_EQ(standin::OpenSocketCount(), 0);
  standin::ResetWinsock();
  standin::ResetTimers();
}

}  // namespace

#endif
