/*
 * Checks a worker thread that queues calls for the window thread. Queued calls wait as messages
 * until the window thread processes them, and can be withdrawn before that. A thread runs once: it
 * is started, told to stop through a flag that its routine must look at, and waited for.
 */
#if !defined(_WIN32)

#include "framework/Thread.h"

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>
#include <vector>

#include "HeadlessApp.h"
#include "platform/standin/MessageControl.h"

namespace {

// Queues one call per entry of `calls`, then runs until told to stop if asked.
class TProbeThread : public TThread {
 public:
  // Stops and joins here, while the members that Execute uses still exist; in a base destructor
  // they would be gone.
  ~TProbeThread() override {
    Terminate();
    WaitFor();
  }
  // Execute reads this and the next member without a lock, so set both before Start.
  int calls = 1;
  bool loopUntilTerminated = false;
  std::vector<std::thread::id> ranOn;
  // Atomic because the worker counts while the test reads.
  std::atomic<int> loops{0};

 protected:
  void Execute() override {
    for (int i = 0; i < calls; ++i) {
      // The call captures this, so the object must still exist when the window thread runs it.
      // Only that thread fills the vector, so it needs no lock.
      Queue([this] { ranOn.push_back(std::this_thread::get_id()); });
    }
    while (loopUntilTerminated && !Terminated()) {
      ++loops;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
};

using ThreadTest = HeadlessApp;

TEST_F(ThreadTest, AQueuedCallRunsOnTheWindowThreadWhenItDispatches) {
  TProbeThread thread;
  thread.calls = 2;
  EXPECT_FALSE(thread.GetFinished());
  thread.Start();
  thread.WaitFor();
  EXPECT_TRUE(thread.GetFinished());
  // Queued, not run: the window thread has not dispatched yet.
  EXPECT_TRUE(thread.ranOn.empty());
  // One message waits for each queued call.
  EXPECT_EQ(standin::PendingMessageCount(), 2u);
  app->ProcessMessages();
  EXPECT_EQ(thread.ranOn, (std::vector<std::thread::id>(2, std::this_thread::get_id())));
  // A finished thread cannot be started again.
  EXPECT_THROW(thread.Start(), std::logic_error);
}

TEST_F(ThreadTest, WithdrawnCallsNeverRun) {
  TProbeThread thread;
  thread.calls = 3;
  thread.Start();
  thread.WaitFor();
  // Takes back the calls and their messages, so the queue is empty too.
  thread.RemoveQueuedEvents();
  app->ProcessMessages();
  EXPECT_TRUE(thread.ranOn.empty());
  EXPECT_EQ(standin::PendingMessageCount(), 0u);
}

TEST_F(ThreadTest, TerminateEndsARunRoutineThatLooksAtTheFlag) {
  TProbeThread thread;
  thread.calls = 0;
  thread.loopUntilTerminated = true;
  thread.Start();
  // Waits until the loop is running, so that Terminate has to end a routine already under way.
  while (thread.loops.load() == 0) {
    std::this_thread::yield();
  }
  EXPECT_FALSE(thread.GetFinished());
  thread.Terminate();
  thread.WaitFor();
  EXPECT_TRUE(thread.GetFinished());
}

TEST_F(ThreadTest, AThreadNeverStartedIsFreedWithoutWaiting) {
  auto thread = std::make_unique<TProbeThread>();
  // Returns at once, since there is no run to wait for; the destructor relies on the same.
  thread->WaitFor();
  EXPECT_FALSE(thread->GetFinished());
  thread.reset();
  app->ProcessMessages();
  EXPECT_EQ(standin::PendingMessageCount(), 0u);
}

}  // namespace

#endif
