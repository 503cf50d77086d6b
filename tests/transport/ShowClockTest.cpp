// The show's time as a line through our clock: it stands while the time code
// is stopped, goes through the moment the first quarter frame went out while
// it runs free, and is the followed target while following; every output
// reading it at a piece's moment gets the time that piece stands for.
#if !defined(_WIN32)

#include "transport/ShowClock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "engine/SimulatedGenerator.h"
#include "engine/TimeCodePrinter.h"
#include "transport/Transport.h"

namespace {

class ShowClockTest : public GeneratorOnSimulatedTime {
 protected:
  // Ticks of the 10 ms timer, each 10 ms of simulated time after the last.
  static void Tick(TMTC& mtc, int ticks) {
    for (int i = 0; i < ticks; ++i) {
      standin::AdvanceTime(TMTC::TimerPeriodMs);
      ASSERT_TRUE(standin::FireTimer(mtc.GetTimerId()));
    }
  }
};

TEST_F(ShowClockTest, AFreeTimeCodeRunsThroughItsFirstQuarterFrameAndHoldsWhenPaused) {
  TMTC mtc(0);
  TTransport transport(mtc, [](std::int32_t) {});
  const std::int64_t start = PerformanceMicroseconds();
  EXPECT_FALSE(transport.ShowClock().Running());
  EXPECT_EQ(transport.ShowClock().TimeCodeUsAt(start + 5'000'000), 0);
  ASSERT_EQ(transport.PlayPause(), std::optional<bool>(true));
  // Until the first piece has gone out, the time code has not begun.
  EXPECT_FALSE(transport.ShowClock().Running());
  Tick(mtc, 1);
  const std::int64_t first = PerformanceMicroseconds();
  const TShowClock running = transport.ShowClock();
  EXPECT_TRUE(running.Running());
  EXPECT_EQ(running.Line.AnchorUs, first);
  EXPECT_EQ(running.TimeCodeUsAt(first), 0);
  EXPECT_EQ(running.TimeAt(first + 1'000'000), (TMTCTime{0, 0, 1, 0}));
  // The stream keeps to it: at each piece the line stands at that piece.
  for (int ticks : {3, 96, 250}) {
    Tick(mtc, ticks);
    const std::int64_t now = PerformanceMicroseconds();
    const std::int64_t pieces = (now - first) / 10'000;
    EXPECT_EQ(transport.ShowClock().TimeCodeUsAt(now), pieces * 10'000);
    EXPECT_EQ(transport.ShowClock().TimeAt(now),
              TimeCodeAtTicks(pieces * 10'000, TFrameRate::fr25, 1'000'000));
  }
  // 350 pieces sent: the pause holds where the next one would go on from.
  ASSERT_EQ(transport.PlayPause(), std::optional<bool>(false));
  const TShowClock paused = transport.ShowClock();
  EXPECT_FALSE(paused.Running());
  EXPECT_EQ(paused.TimeCodeUsAt(PerformanceMicroseconds() + 9'000'000), 3'500'000);
}

TEST_F(ShowClockTest, AResetWhileRunningAnchorsAgainAtTheNextPieceAndStopHoldsAtZero) {
  TMTC mtc(0);
  TTransport transport(mtc, [](std::int32_t) {});
  ASSERT_EQ(transport.PlayPause(), std::optional<bool>(true));
  Tick(mtc, 57);
  transport.Reset();
  EXPECT_FALSE(transport.ShowClock().Running());
  EXPECT_EQ(transport.ShowClock().TimeCodeUsAt(PerformanceMicroseconds()), 0);
  Tick(mtc, 1);
  const std::int64_t zero = PerformanceMicroseconds();
  EXPECT_EQ(transport.ShowClock().Line.AnchorUs, zero);
  EXPECT_EQ(transport.ShowClock().TimeCodeUsAt(zero + 40'000), 40'000);
  transport.Stop();
  EXPECT_FALSE(transport.ShowClock().Running());
  EXPECT_EQ(transport.ShowClock().TimeCodeUsAt(PerformanceMicroseconds()), 0);
}

TEST_F(ShowClockTest, WhileAStopsZeroPiecesGoOutTheShowHoldsAtZero) {
  TMTC mtc(0);
  TTransport transport(mtc, [](std::int32_t) {});
  ASSERT_EQ(transport.PlayPause(), std::optional<bool>(true));
  Tick(mtc, 57);
  // The pieces go out 10 ms apart in real time; a reader on another thread
  // sees the show between them, as the Art-Net and LTC outputs do. The zero
  // cycle's later pieces stand for times up to 70 ms, and a desk sent those
  // would go from the stop's 0 to frame 1 and back to 0.
  std::atomic<bool> stopped{false};
  std::vector<std::int64_t> held;  // each time the held time changed
  std::thread reader([&] {
    while (!stopped) {
      const TShowClock clock = transport.ShowClock();
      const std::int64_t at = clock.TimeCodeUsAt(0);
      if (!clock.Running() && (held.empty() || held.back() != at)) {
        held.push_back(at);
      }
      std::this_thread::yield();
    }
  });
  transport.Stop();
  stopped = true;
  reader.join();
  // Held where the stream stopped (57 pieces), if the reader came in time to
  // see it, then at zero.
  if (held.size() == 2) {
    EXPECT_EQ(held.front(), 570'000);
  }
  EXPECT_LE(held.size(), 2u) << "the show moved while the zero pieces went out";
  ASSERT_FALSE(held.empty());
  EXPECT_EQ(held.back(), 0);
}

TEST_F(ShowClockTest, FollowingItIsTheTargetAndNeverBelowZero) {
  TMTC mtc(0);
  const std::int64_t now = PerformanceMicroseconds();
  // A player at 0.2 s with a start delay of 0.5 s: the time code waits at zero.
  const TFollowTarget target{true, now, -300'000, 1.0};
  mtc.Follow(target);
  TTransport transport(mtc, [](std::int32_t) {});
  const TShowClock clock = transport.ShowClock();
  EXPECT_TRUE(clock.Running());
  EXPECT_EQ(clock.Line.AnchorTimeCodeUs, -300'000);
  EXPECT_EQ(clock.TimeCodeUsAt(now), 0);
  EXPECT_EQ(clock.TimeCodeUsAt(now + 1'300'000), 1'000'000);
  EXPECT_EQ(clock.TimeAt(now + 1'300'000), (TMTCTime{0, 0, 1, 0}));
  mtc.StopAndZero();
}

TEST_F(ShowClockTest, AtTheOtherRatesTheLineTakesTheStreamsRateAndFrames) {
  TMTC mtc(0);
  TTransport transport(mtc, [](std::int32_t) {});
  transport.SetFrameRate(TFrameRate::fr2997Drop);
  ASSERT_EQ(transport.PlayPause(), std::optional<bool>(true));
  Run(mtc, 9);
  const TShowClock clock = transport.ShowClock();
  EXPECT_EQ(clock.Rate, TFrameRate::fr2997Drop);
  ASSERT_TRUE(clock.Running());
  // Ten minutes of real time from 00:00:00:00 the drop-frame time code
  // reads 00:10:00:00, a minute 00:00:59:28.
  const std::int64_t zeroUs = clock.Line.AnchorUs - clock.Line.AnchorTimeCodeUs;
  EXPECT_EQ(clock.TimeAt(zeroUs + 600'000'000), (TMTCTime{0, 10, 0, 0}));
  EXPECT_EQ(clock.TimeAt(zeroUs + 60'000'000), (TMTCTime{0, 0, 59, 28}));
}

}  // namespace

#endif
