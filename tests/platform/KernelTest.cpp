// The stand-in's kernel calls: events as wait handles, the tick count with its
// wrap-around, and the wait for a handle or window input on both clocks.
#if !defined(_WIN32)

#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>
#include <thread>

#include "platform/Api.h"
#include "platform/standin/KernelControl.h"
#include "platform/standin/MessageControl.h"

namespace {

// The clock, its mode and the open handles are shared by the whole process, so each test starts
// and ends with a reset. Tests that need exact times switch to simulated time themselves.
class KernelTest : public ::testing::Test {
 protected:
  void SetUp() override { standin::ResetKernel(); }
  void TearDown() override { standin::ResetKernel(); }
};

TEST_F(KernelTest, AnEventHandleClosesOnceAndOnlyOnce) {
  HANDLE event = CreateEventA(nullptr, FALSE, FALSE, nullptr);
  ASSERT_NE(event, nullptr);
  EXPECT_EQ(standin::OpenKernelHandleCount(), 1);
  EXPECT_EQ(CloseHandle(event), TRUE);
  EXPECT_EQ(CloseHandle(event), FALSE);
  EXPECT_EQ(standin::OpenKernelHandleCount(), 0);
}

TEST_F(KernelTest, HandlesOfOtherFamiliesRunTheirCloseOnce) {
  int closed = 0;
  // The handle carries a function to run on closing. The second CloseHandle must fail without
  // running it again, or a resource would be released twice.
  HANDLE handle = standin::NewKernelHandle([&closed] { ++closed; });
  EXPECT_EQ(CloseHandle(handle), TRUE);
  EXPECT_EQ(CloseHandle(handle), FALSE);
  EXPECT_EQ(closed, 1);
}

TEST_F(KernelTest, ThePerformanceCounterRunsOnEitherClock) {
  LARGE_INTEGER frequency{};
  LARGE_INTEGER first{};
  LARGE_INTEGER second{};
  ASSERT_TRUE(QueryPerformanceFrequency(&frequency));
  EXPECT_EQ(frequency.QuadPart, 1'000'000'000);
  ASSERT_TRUE(QueryPerformanceCounter(&first));
  std::this_thread::sleep_for(std::chrono::milliseconds(2));
  ASSERT_TRUE(QueryPerformanceCounter(&second));
  // At a billion ticks a second, a sleep of 2 ms is at least 2,000,000 ticks. There is no upper
  // bound because the system may sleep longer.
  EXPECT_GE(second.QuadPart - first.QuadPart, 2'000'000);

  standin::UseSimulatedTime(true);
  // The frequency changes with the clock, so it has to be asked again after switching; a value
  // kept from before would make the 37 ms below look like 37 ns.
  ASSERT_TRUE(QueryPerformanceFrequency(&frequency));
  EXPECT_EQ(frequency.QuadPart, 1'000) << "simulated milliseconds";
  ASSERT_TRUE(QueryPerformanceCounter(&first));
  standin::AdvanceTime(37);
  ASSERT_TRUE(QueryPerformanceCounter(&second));
  EXPECT_EQ(second.QuadPart - first.QuadPart, 37);
  EXPECT_FALSE(QueryPerformanceCounter(nullptr));
  EXPECT_FALSE(QueryPerformanceFrequency(nullptr));
}

TEST_F(KernelTest, TheTickCountWrapsAroundAsOnWindows) {
  standin::UseSimulatedTime(true);
  standin::SetTickCount(0xFFFFFFF0u);
  EXPECT_EQ(GetTickCount(), 0xFFFFFFF0u);
  // 0xFFFFFFF0 + 0x20 is 0x100000010, of which 32 bits keep 0x10. An unsigned difference of the
  // two counts still gives 0x20.
  standin::AdvanceTime(0x20);
  EXPECT_EQ(GetTickCount(), 0x10u);
}

TEST_F(KernelTest, AWaitWithoutInputTimesOutAfterExactlyItsTimeInSimulatedTime) {
  standin::UseSimulatedTime(true);
  HANDLE event = CreateEventA(nullptr, FALSE, FALSE, nullptr);
  const auto before = standin::ElapsedMilliseconds();
  EXPECT_EQ(MsgWaitForMultipleObjects(1, &event, FALSE, 250, 0xFF), WAIT_TIMEOUT);
  // The simulated clock moves by the time-out itself, so the test can ask for exactly 250 without
  // really waiting.
  EXPECT_EQ(standin::ElapsedMilliseconds() - before, 250u);
  CloseHandle(event);
}

TEST_F(KernelTest, InputThatArrivesDuringTheWaitEndsItThen) {
  standin::UseSimulatedTime(true);
  HANDLE event = CreateEventA(nullptr, FALSE, FALSE, nullptr);
  standin::PostMessageAfter(nullptr, WM_USER, 0, 0, 40);
  const auto before = standin::ElapsedMilliseconds();
  // Input is reported as WAIT_OBJECT_0 plus the number of handles, here 1; index 0 would mean the
  // event.
  EXPECT_EQ(MsgWaitForMultipleObjects(1, &event, FALSE, 250, 0xFF), WAIT_OBJECT_0 + 1);
  EXPECT_EQ(standin::ElapsedMilliseconds() - before, 40u);
  // The wait only notices the message and leaves it in the queue for the caller to fetch.
  EXPECT_EQ(standin::PendingMessageCount(), 1u);
  CloseHandle(event);
}

TEST_F(KernelTest, ASignalledEventEndsTheWaitBeforeInputDoes) {
  // The event starts signalled and resets itself when a wait takes it. With both event and message
  // ready, the handle wins; the time-out of 0 makes each call a mere look.
  HANDLE event = CreateEventA(nullptr, FALSE, TRUE, nullptr);
  PostMessageA(nullptr, WM_USER, 0, 0);
  EXPECT_EQ(MsgWaitForMultipleObjects(1, &event, FALSE, 0, 0xFF), WAIT_OBJECT_0);
  // Auto-reset: the second wait sees only the input.
  EXPECT_EQ(MsgWaitForMultipleObjects(1, &event, FALSE, 0, 0xFF), WAIT_OBJECT_0 + 1);
  CloseHandle(event);
}

TEST_F(KernelTest, AWaitOnAClosedHandleFails) {
  HANDLE event = CreateEventA(nullptr, FALSE, FALSE, nullptr);
  CloseHandle(event);
  EXPECT_EQ(MsgWaitForMultipleObjects(1, &event, FALSE, 10, 0xFF), WAIT_FAILED);
}

TEST_F(KernelTest, InSimulatedTimeAWaitThatNothingCanEndFailsInsteadOfHanging) {
  standin::UseSimulatedTime(true);
  // When simulated time has nothing scheduled that could end a wait, the wait throws once the
  // stall limit is used up, so a mistake in a test shows as a failure and not as a hang.
  standin::SetSimulatedStallLimit(20);
  EXPECT_THROW(WaitMessage(), std::logic_error);
  EXPECT_THROW(MsgWaitForMultipleObjects(0, nullptr, FALSE, INFINITE, QS_ALLINPUT),
               std::logic_error);
  // Anything that can end it lets it wait as ever.
  standin::PostMessageAfter(nullptr, WM_USER, 0, 0, 40);
  // With no handles in the list, input has the index 0, so the result is WAIT_OBJECT_0 itself.
  EXPECT_EQ(MsgWaitForMultipleObjects(0, nullptr, FALSE, INFINITE, QS_ALLINPUT), WAIT_OBJECT_0);
}

TEST_F(KernelTest, InSimulatedTimeAPostFromAnotherThreadStillEndsAWaitWithNothingScheduled) {
  standin::UseSimulatedTime(true);
  // The post may come before or after the wait begins; both orders must give the same result,
  // although no timed message is scheduled.
  std::thread poster([] { PostMessageA(nullptr, WM_USER, 0, 0); });
  const DWORD result = MsgWaitForMultipleObjects(0, nullptr, FALSE, INFINITE, QS_ALLINPUT);
  poster.join();
  EXPECT_EQ(result, WAIT_OBJECT_0);
}

TEST_F(KernelTest, APostFromAnotherThreadWakesARealTimeWait) {
  std::thread poster([] { PostMessageA(nullptr, WM_USER, 0, 0); });
  // The time-out only keeps a broken wake-up from hanging the test.
  const DWORD result = MsgWaitForMultipleObjects(0, nullptr, FALSE, 10000, 0xFF);
  // The thread must be joined before it goes out of scope, since destroying a joinable std::thread
  // ends the program.
  poster.join();
  EXPECT_EQ(result, WAIT_OBJECT_0);
}

}  // namespace

#endif
