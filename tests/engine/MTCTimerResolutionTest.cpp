// The generator asks for the system's finest timer period exactly while its
// timer runs, at every rate and while following, and gives it back however
// the timer ends.
#if !defined(_WIN32)

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/MTCClass.h"
#include "engine/SimulatedGenerator.h"
#include "platform/PerformanceClock.h"
#include "platform/standin/TimerControl.h"

namespace {

// The periods in force tell what is held at one moment, the log of calls how it came about: a
// request left open shows in both, a nested one that was ended shows only in the log.
class GeneratorTimerResolution : public GeneratorOnSimulatedTime {
 protected:
  static std::size_t PeriodsInForce() { return standin::TimerPeriodsInForce().size(); }

  // Every request was ended by its pair: begins and ends alternate.
  static void ExpectPaired() {
    // Begin, end, begin, end passes; begin, begin, end, end has an even length too but fails at
    // call 1. An empty log also passes.
    const auto calls = standin::TimerPeriodCalls();
    ASSERT_EQ(calls.size() % 2, 0u);
    for (std::size_t i = 0; i < calls.size(); ++i) {
      EXPECT_EQ(calls[i].begin, i % 2 == 0) << "call " << i;
      EXPECT_EQ(calls[i].period, 1u);
      EXPECT_EQ(calls[i].result, TIMERR_NOERROR);
    }
  }

  static TFollowTarget Playing() { return {true, PerformanceMicroseconds(), 0, 1.0}; }
};

TEST_F(GeneratorTimerResolution, HeldWhileTheTimerRunsAtEachRate) {
  for (const TFrameRate rate : {TFrameRate::fr25, TFrameRate::fr30}) {
    TMTC mtc(0);
    mtc.SetFrameRate(rate);
    EXPECT_EQ(PeriodsInForce(), 0u) << "nothing asked before the time code runs";
    mtc.StartTimer();
    // The second start finds the timer running and must add no request, so the list below holds a
    // single 1.
    mtc.StartTimer();
    EXPECT_EQ(standin::TimerPeriodsInForce(), std::vector<UINT>{1});
    mtc.StopTimer();
    EXPECT_EQ(PeriodsInForce(), 0u);
  }
  // The log runs on over both rates: one begin and one end for each makes four.
  EXPECT_EQ(standin::TimerPeriodCalls().size(), 4u);
  ExpectPaired();
}

TEST_F(GeneratorTimerResolution, FollowingHoldsOneRequestAcrossTheChangeOfTimer) {
  TMTC mtc(0);
  mtc.StartTimer();
  mtc.Follow(Playing());
  mtc.Follow(Playing());
  // The first target arrived while the started timer ran, the second while already following; one
  // request is left after both.
  EXPECT_EQ(PeriodsInForce(), 1u);
  mtc.StopFollowing();
  EXPECT_EQ(PeriodsInForce(), 0u);
  ExpectPaired();
}

TEST_F(GeneratorTimerResolution, EndsWhenTheGeneratorGoesWhileRunning) {
  auto mtc = std::make_unique<TMTC>(0);
  mtc->StartTimer();
  EXPECT_EQ(PeriodsInForce(), 1u);
  mtc.reset();
  EXPECT_EQ(PeriodsInForce(), 0u);
  ExpectPaired();
}

TEST_F(GeneratorTimerResolution, ARefusedTimerKeepsNoRequest) {
  TMTC mtc(0);
  standin::SetTimerRefuses(true);
  mtc.StartTimer();
  mtc.Follow(Playing());
  EXPECT_EQ(PeriodsInForce(), 0u);
  ExpectPaired();
}

TEST_F(GeneratorTimerResolution, ASystemThatRefusesThePeriodStillRunsTheTimeCode) {
  TMTC mtc(0);
  standin::SetTimerPeriodsRefused(true);
  mtc.StartTimer();
  EXPECT_TRUE(mtc.IsRunning());
  mtc.StopTimer();
  // The refused begin is never ended.
  const auto calls = standin::TimerPeriodCalls();
  // An end for the refused begin would make this two. ExpectPaired does not fit here, since it
  // wants an even count and successful results.
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_TRUE(calls[0].begin);
}

}  // namespace

#endif
