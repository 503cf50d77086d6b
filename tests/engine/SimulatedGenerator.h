#pragma once
// A fixture for a generator on the stand-in's simulated clock: one MIDI
// output, timers that tick only when a test fires them, and a way to let
// milliseconds pass with the waking timer's tick in each.
#if !defined(_WIN32)

#include <gtest/gtest.h>

#include "engine/MTCClass.h"
#include "platform/standin/KernelControl.h"
#include "platform/standin/MidiControl.h"
#include "platform/standin/TimerControl.h"

class GeneratorOnSimulatedTime : public testing::Test {
 protected:
  void SetUp() override {
    standin::ResetTimers();
    standin::ResetMidiOut();
    standin::SetMidiOutDevices({{"Out 0"}});
    standin::SetTimersManual(true);
    standin::UseSimulatedTime(true);
  }
  void TearDown() override {
    standin::ResetTimers();
    standin::ResetMidiOut();
    standin::ResetKernel();
  }

  // Milliseconds of simulated time, with the waking timer's tick in each.
  static void Run(TMTC& mtc, int milliseconds) {
    for (int i = 0; i < milliseconds; ++i) {
      standin::AdvanceTime(1);
      ASSERT_TRUE(standin::FireTimer(mtc.GetTimerId())) << "no timer runs";
    }
  }
};

#endif
