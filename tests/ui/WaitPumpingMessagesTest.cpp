#if !defined(_WIN32)

#include "ui/WaitPumpingMessages.h"

#include <gtest/gtest.h>

#include <limits>

#include "../framework/HeadlessApp.h"
#include "platform/standin/MessageControl.h"

namespace {

using WaitPumpingMessagesTest = HeadlessApp;

TEST_F(WaitPumpingMessagesTest, WaitsItsTimeWhileMessagesAreDispatched) {
  std::vector<std::uint64_t> ranAt;
  const auto start = standin::ElapsedMilliseconds();
  headless::After(100, [&] { ranAt.push_back(standin::ElapsedMilliseconds() - start); });
  headless::After(300, [&] { ranAt.push_back(standin::ElapsedMilliseconds() - start); });
  WaitPumpingMessages(500);
  EXPECT_EQ(standin::ElapsedMilliseconds() - start, 500u);
  EXPECT_EQ(ranAt, (std::vector<std::uint64_t>{100, 300}));
  EXPECT_EQ(standin::OpenKernelHandleCount(), 0);
}

TEST_F(WaitPumpingMessagesTest, NoTimeOrLessReturnsAtOnceWithoutDispatching) {
  // The smallest value is included because, taken as unsigned, it would become a wait of weeks.
  for (std::int32_t milliseconds : {0, -1, std::numeric_limits<std::int32_t>::min()}) {
    int calls = 0;
    app->QueueCall([&calls] { ++calls; });
    const auto start = standin::ElapsedMilliseconds();
    WaitPumpingMessages(milliseconds);
    EXPECT_EQ(standin::ElapsedMilliseconds(), start) << milliseconds;
    EXPECT_EQ(calls, 0) << milliseconds;
    // Runs the queued call while calls still exists; otherwise it would fire in the next round
    // with a dangling reference.
    app->ProcessMessages();
  }
  EXPECT_EQ(standin::OpenKernelHandleCount(), 0);
}

TEST_F(WaitPumpingMessagesTest, TheTickCountsWrapAroundChangesNothing) {
  // 0xFFFFFF00 lies 256 ms before the wrap, between the timers at 200 and 300. 0xFFFFFFFF wraps
  // after 1 ms, and 0x7FFFFF00 crosses the sign bit after 256 ms.
  for (DWORD ticks : {0xFFFFFF00u, 0xFFFFFFFFu, 0x7FFFFF00u}) {
    standin::SetTickCount(ticks);
    // A timer keeps waking the wait, so the remaining time is worked out anew
    // across the wrap.
    headless::After(200, [] {});
    headless::After(300, [] {});
    const auto start = standin::ElapsedMilliseconds();
    WaitPumpingMessages(500);
    EXPECT_EQ(standin::ElapsedMilliseconds() - start, 500u) << std::hex << ticks;
  }
}

TEST_F(WaitPumpingMessagesTest, ReturnsOnceTheApplicationIsToTerminate) {
  headless::After(100, [this] { app->Terminate(); });
  const auto start = standin::ElapsedMilliseconds();
  WaitPumpingMessages(500);
  // The wait gives up the remaining 400 ms as soon as the handler has run.
  EXPECT_EQ(standin::ElapsedMilliseconds() - start, 100u);
  EXPECT_TRUE(app->Terminated());
  EXPECT_EQ(standin::OpenKernelHandleCount(), 0);
}

TEST_F(WaitPumpingMessagesTest, AHandlerThatFailsInsideTheWaitDoesNotEndIt) {
  headless::After(100, [] { throw std::runtime_error("kaputt"); });
  const auto start = standin::ElapsedMilliseconds();
  WaitPumpingMessages(500);
  EXPECT_EQ(standin::ElapsedMilliseconds() - start, 500u);
  EXPECT_EQ(headless::MessageBoxes().size(), 1u);
}

}  // namespace

#endif
