// The opt-out of power throttling on the stand-in: what is asked of which
// system, and that a system without it changes nothing.
#if !defined(_WIN32)

#include "platform/PowerThrottling.h"

#include <gtest/gtest.h>

#include "platform/standin/GlassControl.h"
#include "platform/standin/PowerControl.h"

namespace {

constexpr ULONG kSpeed = PROCESS_POWER_THROTTLING_EXECUTION_SPEED;
constexpr ULONG kTimer = PROCESS_POWER_THROTTLING_IGNORE_TIMER_RESOLUTION;

class PowerThrottling : public testing::Test {
 protected:
  void SetUp() override {
    standin::ResetPower();
    standin::ResetGlass();
  }
  void TearDown() override { SetUp(); }
};

TEST_F(PowerThrottling, EachKindIsSwitchedOffByACallOfItsOwn) {
  const TThrottlingOptOut optOut = OptOutOfPowerThrottling();
  EXPECT_TRUE(optOut.ExecutionSpeed);
  EXPECT_TRUE(optOut.TimerResolution);
  const auto calls = standin::ProcessInformationCalls();
  ASSERT_EQ(calls.size(), 2u);
  const ULONG kinds[] = {kSpeed, kTimer};
  for (std::size_t i = 0; i < calls.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(calls[i].informationClass, ProcessPowerThrottling);
    EXPECT_EQ(calls[i].state.Version, PROCESS_POWER_THROTTLING_CURRENT_VERSION);
    EXPECT_EQ(calls[i].state.ControlMask, kinds[i]);
    EXPECT_EQ(calls[i].state.StateMask, 0u) << "a clear state bit switches the kind off";
    EXPECT_TRUE(calls[i].result);
  }
  EXPECT_EQ(standin::ThrottlingSwitchedOff(), kSpeed | kTimer);
}

struct OlderSystem {
  const char* name;
  bool hasSetProcessInformation;
  ULONG knownKinds;
  TThrottlingOptOut expected;
  std::size_t calls;
};

class OnAnOlderSystem : public PowerThrottling, public testing::WithParamInterface<OlderSystem> {};

TEST_P(OnAnOlderSystem, WhatTheSystemRefusesIsLeftAsItWas) {
  const OlderSystem& system = GetParam();
  if (!system.hasSetProcessInformation) {
    standin::RemoveEntryPoint("SetProcessInformation");
  }
  standin::SetKnownThrottlingKinds(system.knownKinds);
  const TThrottlingOptOut optOut = OptOutOfPowerThrottling();
  EXPECT_EQ(optOut.ExecutionSpeed, system.expected.ExecutionSpeed);
  EXPECT_EQ(optOut.TimerResolution, system.expected.TimerResolution);
  EXPECT_EQ(standin::ProcessInformationCalls().size(), system.calls);
  EXPECT_EQ(standin::ThrottlingSwitchedOff(), (system.expected.ExecutionSpeed ? kSpeed : 0) |
                                                  (system.expected.TimerResolution ? kTimer : 0));
}

INSTANTIATE_TEST_SUITE_P(
    Systems, OnAnOlderSystem,
    testing::Values(
        // Before Windows 8 kernel32 has no SetProcessInformation: nothing is called.
        OlderSystem{"Windows7", false, 0, {false, false}, 0},
        // Windows 8 has the call but no power throttling.
        OlderSystem{"Windows8", true, 0, {false, false}, 2},
        // Windows 10 before 21H2 knows execution speed only; the refused
        // timer kind must not cost the other.
        OlderSystem{"Windows10", true, kSpeed, {true, false}, 2}),
    [](const testing::TestParamInfo<OlderSystem>& info) { return info.param.name; });

}  // namespace

#endif
