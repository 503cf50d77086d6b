// The request for the finest timer period: begun with the object, ended with
// it, and never ended when the system did not grant it.
#if !defined(_WIN32)

#include "platform/TimerResolution.h"

#include <gtest/gtest.h>

#include <optional>

#include "platform/standin/TimerControl.h"

namespace {

class TimerResolution : public testing::Test {
 protected:
  void SetUp() override { standin::ResetTimers(); }
  void TearDown() override { standin::ResetTimers(); }
};

TEST_F(TimerResolution, AsksForOneMillisecondForItsLifetimeAndEndsThePairedRequest) {
  {
    TTimerResolution resolution;
    EXPECT_TRUE(resolution.Granted());
    EXPECT_EQ(standin::TimerPeriodsInForce(), std::vector<UINT>{1});
  }
  EXPECT_TRUE(standin::TimerPeriodsInForce().empty());
  const auto calls = standin::TimerPeriodCalls();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_TRUE(calls[0].begin);
  EXPECT_FALSE(calls[1].begin);
  // Begin and end must name the same period, because the system pairs them by that value.
  for (const auto& call : calls) {
    EXPECT_EQ(call.period, 1u);
    EXPECT_EQ(call.result, TIMERR_NOERROR);
  }
}

TEST_F(TimerResolution, TwoRequestsAreCountedApart) {
  // An optional lets the first request outlive the second and then end at a chosen moment.
  std::optional<TTimerResolution> first;
  first.emplace();
  {
    TTimerResolution second;
    EXPECT_EQ(standin::TimerPeriodsInForce().size(), 2u);
  }
  // Two equal requests were in force; ending one must remove one entry, not both.
  EXPECT_EQ(standin::TimerPeriodsInForce(), std::vector<UINT>{1});
  first.reset();
  EXPECT_TRUE(standin::TimerPeriodsInForce().empty());
}

TEST_F(TimerResolution, ARefusedRequestIsNeverEnded) {
  standin::SetTimerPeriodsRefused(true);
  {
    TTimerResolution resolution;
    EXPECT_FALSE(resolution.Granted());
  }
  const auto calls = standin::TimerPeriodCalls();
  // A single entry, the begin, shows that the destructor made no timeEndPeriod call.
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_TRUE(calls[0].begin);
  EXPECT_EQ(calls[0].result, TIMERR_NOCANDO);
}

TEST_F(TimerResolution, TheStandInRefusesAnEndWithoutABeginAndPeriodsBelowOne) {
  EXPECT_EQ(timeEndPeriod(1), TIMERR_NOCANDO);
  EXPECT_EQ(timeBeginPeriod(0), TIMERR_NOCANDO);
  EXPECT_TRUE(standin::TimerPeriodsInForce().empty());
}

}  // namespace

#endif
