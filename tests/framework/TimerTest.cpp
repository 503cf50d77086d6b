/*
 * Runs TTimer inside the headless application, where headless::RunFor stands for waiting. Each
 * test creates its timer through the app, hangs a lambda on OnTimer that counts in a local
 * variable, lets time pass and compares the count.
 */
#if !defined(_WIN32)

#include "framework/Timer.h"

#include "HeadlessApp.h"
#include "platform/Exception.h"
#include "platform/standin/MessageControl.h"

namespace {

using TimerTest = HeadlessApp;

TEST_F(TimerTest, AnEnabledTimerTicksEveryInterval) {
  auto& timer = app->Create<TTimer>();
  int ticks = 0;
  timer.OnTimer = [&ticks](TObject*) { ++ticks; };
  // 2000 / 770 gives two whole intervals. The further 310 ms reach 2310, which is 3 * 770, so the
  // third tick must come exactly on its due time.
  timer.SetInterval(770);
  headless::RunFor(2000);
  EXPECT_EQ(ticks, 2);
  headless::RunFor(310);
  EXPECT_EQ(ticks, 3);
}

TEST_F(TimerTest, ADisabledTimerDoesNotTickUntilEnabled) {
  auto& timer = app->Create<TTimer>();
  int ticks = 0;
  timer.SetEnabled(false);
  timer.OnTimer = [&ticks](TObject*) { ++ticks; };
  timer.SetInterval(100);
  EXPECT_FALSE(timer.IsTicking());
  headless::RunFor(1000);
  EXPECT_EQ(ticks, 0);
  timer.SetEnabled(true);
  headless::RunFor(1000);
  EXPECT_EQ(ticks, 10);
}

TEST_F(TimerTest, AFreedTimerStopsItsSystemTimer) {
  auto& timer = app->Create<TTimer>();
  timer.OnTimer = [](TObject*) {};
  timer.Update();
  EXPECT_EQ(standin::ActiveTimerCount(), 1u);
  app->FreeComponent(timer);
  EXPECT_EQ(standin::ActiveTimerCount(), 0u);
}

TEST_F(TimerTest, AFailingTickIsShownAndTheTimerGoesOn) {
  auto& timer = app->Create<TTimer>();
  int ticks = 0;
  timer.OnTimer = [&ticks](TObject*) {
    if (++ticks == 1) {
      throw Exception("tick");
    }
  };
  timer.SetInterval(100);
  headless::RunFor(300);
  EXPECT_EQ(ticks, 3);
  EXPECT_EQ(headless::MessageBoxes().size(), 1u);
}

}  // namespace

#endif
