// The periodic timer and Sleep: what timeSetEvent and timeKillEvent promise
// the generator, and the stand-in's switches that tests use to corner it. The
// first tests hold for the real calls too and run under Wine as well. No test
// here asserts an upper bound on time; a timer is never early, and that is all.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/Api.h"

#if !defined(_WIN32)
#include "platform/standin/TimerControl.h"
#endif

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Long enough for any callback on a loaded machine; only a broken timer hits it.
constexpr auto kHangGuard = 10s;

struct Call {
  UINT id;
  DWORD_PTR user;
  Clock::time_point time;
  std::thread::id thread;
};

// The lock guards the calls only. The hook is read without it, which is why it has to be in place
// before a timer can fire. A probe must outlive the callbacks of its timer, since they hold its
// bare address.
struct Probe {
  std::mutex lock;
  std::condition_variable changed;
  std::vector<Call> calls;
  // Runs inside the callback after the call is recorded; set before the timer.
  std::function<void(UINT id)> during;

  std::size_t Count() {
    std::lock_guard guard(lock);
    return calls.size();
  }
  // Returns false once the hang guard runs out, so a dead timer fails the test instead of blocking
  // it. More calls than asked for may have arrived by the time it returns.
  bool WaitFor(std::size_t count) {
    std::unique_lock guard(lock);
    return changed.wait_for(guard, kHangGuard, [&] { return calls.size() >= count; });
  }
  std::vector<Call> Calls() {
    std::lock_guard guard(lock);
    return calls;
  }
};

void CALLBACK OnTick(UINT id, UINT /*msg*/, DWORD_PTR user, DWORD_PTR /*dw1*/, DWORD_PTR /*dw2*/) {
  Probe& probe = *reinterpret_cast<Probe*>(user);
  {
    std::lock_guard guard(probe.lock);
    probe.calls.push_back({id, user, Clock::now(), std::this_thread::get_id()});
  }
  probe.changed.notify_all();
  // Runs with the lock released: a hook may block for long, and the test must still be able to
  // call Count meanwhile.
  if (probe.during) {
    probe.during(id);
  }
}

DWORD_PTR User(Probe& probe) {
  return reinterpret_cast<DWORD_PTR>(&probe);
}

class TimerContract : public testing::Test {
 protected:
  void SetUp() override {
#if !defined(_WIN32)
    standin::ResetTimers();
#endif
  }
};

// The probes are static, because Windows may still finish a callback after
// the kill.
TEST_F(TimerContract, CallsBackWithItsIdAndUserDataOnAnotherThread) {
  static Probe probe;
  const UINT id = timeSetEvent(10, 5, OnTick, User(probe), TIME_PERIODIC);
  ASSERT_NE(id, 0u);
  ASSERT_TRUE(probe.WaitFor(3));
  EXPECT_EQ(timeKillEvent(id), MMSYSERR_NOERROR);
  const auto calls = probe.Calls();
  // Only the first three are checked, as the timer may have fired again before the kill.
  for (std::size_t k = 0; k < 3; ++k) {
    EXPECT_EQ(calls[k].id, id);
    EXPECT_EQ(calls[k].user, User(probe));
    EXPECT_NE(calls[k].thread, std::this_thread::get_id());
  }
}

TEST_F(TimerContract, KillFromInsideTheOwnCallbackReturns) {
  static Probe probe;
  // Static like the probe, because the callback that sets it may still be running when the test
  // ends.
  static std::promise<MMRESULT> killed;
  probe.during = [](UINT id) {
    // Another callback may still come after the kill, and a second set_value on the same promise
    // would throw.
    static std::atomic<bool> once{false};
    if (!once.exchange(true)) {
      killed.set_value(timeKillEvent(id));
    }
  };
  auto result = killed.get_future();
  ASSERT_NE(timeSetEvent(10, 5, OnTick, User(probe), TIME_PERIODIC), 0u);
  ASSERT_EQ(result.wait_for(kHangGuard), std::future_status::ready);
  EXPECT_EQ(result.get(), MMSYSERR_NOERROR);
}

#if !defined(_WIN32)

// Holds the first callback inside until released.
struct Gate {
  std::promise<void> entered;
  std::promise<void> release;
  // Has to stay below release, since members are initialised in the order of their declaration.
  std::shared_future<void> released = release.get_future().share();
  std::atomic<bool> used{false};

  std::function<void(UINT)> Hold() {
    return [this](UINT) {
      // Only the first callback gets in here. Later ones pass straight through, as entered can be
      // set just once.
      if (!used.exchange(true)) {
        entered.set_value();
        released.wait();
      }
    };
  }
};

// Here the probe and gate are plain members, destroyed after TearDown, so the reset there must
// have ended the timers first.
class StandInTimer : public testing::Test {
 protected:
  void SetUp() override { standin::ResetTimers(); }
  // Joins every timer thread before the probe they call goes.
  void TearDown() override { standin::ResetTimers(); }

  Probe probe;
  Gate gate;
  std::promise<MMRESULT> killedInside;
};

TEST_F(StandInTimer, PeriodicTimerCallsBackWithItsIdAndUserDataNeverEarly) {
  // Taken before the timer is set, so the lower bounds counted from it hold however slowly the
  // thread runs: call 0 comes at 10 ms or later, call 4 at 50 ms or later.
  const auto before = Clock::now();
  const UINT id = timeSetEvent(10, 5, OnTick, User(probe), TIME_PERIODIC);
  ASSERT_NE(id, 0u);
  const auto timers = standin::ActiveTimers();
  ASSERT_EQ(timers.size(), 1u);
  EXPECT_EQ(timers[0].id, id);
  EXPECT_EQ(timers[0].delay, 10u);
  EXPECT_EQ(timers[0].resolution, 5u);
  EXPECT_TRUE(timers[0].periodic);

  ASSERT_TRUE(probe.WaitFor(5));
  EXPECT_EQ(timeKillEvent(id), MMSYSERR_NOERROR);
  const auto calls = probe.Calls();
  for (std::size_t k = 0; k < calls.size(); ++k) {
    EXPECT_EQ(calls[k].id, id);
    EXPECT_EQ(calls[k].user, User(probe));
    EXPECT_NE(calls[k].thread, std::this_thread::get_id());
    // Deadlines are start + (k+1) periods; waking early would be a fault.
    EXPECT_GE(calls[k].time - before, (k + 1) * 10ms) << "call " << k;
  }
  EXPECT_TRUE(standin::ActiveTimers().empty());
}

TEST_F(StandInTimer, IdentifiersAreNeverZeroNorReused) {
  const UINT a = timeSetEvent(50, 5, OnTick, User(probe), TIME_PERIODIC);
  const UINT b = timeSetEvent(50, 5, OnTick, User(probe), TIME_PERIODIC);
  timeKillEvent(a);
  // Ends b as well. The next identifier must differ from both, so neither a kill nor a reset may
  // start the numbering again.
  standin::ResetTimers();
  const UINT c = timeSetEvent(50, 5, OnTick, User(probe), TIME_PERIODIC);
  EXPECT_NE(a, 0u);
  EXPECT_NE(b, 0u);
  EXPECT_NE(c, 0u);
  EXPECT_NE(a, b);
  EXPECT_NE(c, a);
  EXPECT_NE(c, b);
}

TEST_F(StandInTimer, NoCallbackStartsAfterKillReturns) {
  const UINT id = timeSetEvent(1, 1, OnTick, User(probe), TIME_PERIODIC);
  ASSERT_TRUE(probe.WaitFor(2));
  EXPECT_EQ(timeKillEvent(id), MMSYSERR_NOERROR);
  // Since the kill waits for a callback in progress, this count is final. The 30 ms that follow
  // would hold about thirty more periods.
  const std::size_t afterKill = probe.Count();
  std::this_thread::sleep_for(30ms);
  EXPECT_EQ(probe.Count(), afterKill);
  // The identifier is gone after the first kill, so a second is refused.
  EXPECT_EQ(timeKillEvent(id), MMSYSERR_INVALPARAM);
}

TEST_F(StandInTimer, KillWaitsForACallbackInProgressByDefault) {
  probe.during = gate.Hold();
  const UINT id = timeSetEvent(1, 1, OnTick, User(probe), TIME_PERIODIC);
  // From here a callback is known to be in progress, held in the gate until release is set.
  gate.entered.get_future().wait();

  // The kill needs a thread of its own: it blocks until the callback returns, and this thread is
  // the one that lets it go.
  auto kill = std::async(std::launch::async, [id] { return timeKillEvent(id); });
  // A correct kill is still waiting after this pause; a wrong one has
  // returned by then in all likelihood.
  EXPECT_EQ(kill.wait_for(30ms), std::future_status::timeout);
  // Must happen before the test ends, or the reset in TearDown would wait for a callback that
  // never returns.
  gate.release.set_value();
  ASSERT_EQ(kill.wait_for(kHangGuard), std::future_status::ready);
  EXPECT_EQ(kill.get(), MMSYSERR_NOERROR);
  // The held call is the only one: none started beside it while it was held, and none after the
  // kill.
  EXPECT_EQ(probe.Count(), 1u);
}

TEST_F(StandInTimer, KillCanBeToldNotToWaitAndStillStartsNoCallback) {
  standin::SetTimerKillWaitsForCallback(false);
  probe.during = gate.Hold();
  const UINT id = timeSetEvent(1, 1, OnTick, User(probe), TIME_PERIODIC);
  gate.entered.get_future().wait();

  auto kill = std::async(std::launch::async, [id] { return timeKillEvent(id); });
  ASSERT_EQ(kill.wait_for(kHangGuard), std::future_status::ready)
      << "kill waited for the held callback";
  EXPECT_EQ(kill.get(), MMSYSERR_NOERROR);
  gate.release.set_value();
  // Twenty periods in which a timer still alive would have called again.
  std::this_thread::sleep_for(20ms);
  EXPECT_EQ(probe.Count(), 1u);
}

TEST_F(StandInTimer, KillFromInsideTheOwnCallbackEndsTheTimer) {
  // Needs no guard against a second run, because this kill must prevent any further callback; the
  // count below confirms it.
  probe.during = [this](UINT id) { killedInside.set_value(timeKillEvent(id)); };
  auto result = killedInside.get_future();
  timeSetEvent(1, 1, OnTick, User(probe), TIME_PERIODIC);
  ASSERT_EQ(result.wait_for(kHangGuard), std::future_status::ready);
  EXPECT_EQ(result.get(), MMSYSERR_NOERROR);
  std::this_thread::sleep_for(20ms);
  EXPECT_EQ(probe.Count(), 1u);
  EXPECT_TRUE(standin::ActiveTimers().empty());
}

TEST_F(StandInTimer, OneShotFiresOnceAndExpires) {
  const UINT id = timeSetEvent(1, 1, OnTick, User(probe), TIME_ONESHOT);
  ASSERT_NE(id, 0u);
  ASSERT_TRUE(probe.WaitFor(1));
  std::this_thread::sleep_for(20ms);
  EXPECT_EQ(probe.Count(), 1u);
  EXPECT_TRUE(standin::ActiveTimers().empty());
  // A one-shot timer that has fired is no longer known, so killing it is refused like an unknown
  // identifier.
  EXPECT_EQ(timeKillEvent(id), MMSYSERR_INVALPARAM);
}

TEST_F(StandInTimer, RefusesWhenToldAndWhatItDoesNotModel) {
  standin::SetTimerRefuses(true);
  EXPECT_EQ(timeSetEvent(10, 5, OnTick, User(probe), TIME_PERIODIC), 0u);
  standin::SetTimerRefuses(false);
  EXPECT_EQ(timeSetEvent(0, 5, OnTick, User(probe), TIME_PERIODIC), 0u);
  EXPECT_EQ(timeSetEvent(10, 5, nullptr, User(probe), TIME_PERIODIC), 0u);
  EXPECT_EQ(timeSetEvent(10, 5, OnTick, User(probe), TIME_PERIODIC | 0x0100), 0u);
  EXPECT_TRUE(standin::ActiveTimers().empty());
  // The same call with valid arguments works, so the refusals came from the arguments and not from
  // the switch.
  EXPECT_NE(timeSetEvent(10, 5, OnTick, User(probe), TIME_PERIODIC), 0u);
}

TEST_F(StandInTimer, ManualTimersFireOnlyWhenToldOnTheCallersThread) {
  // Set before the timer is made. No thread fires it then, so twenty periods pass without a call.
  standin::SetTimersManual(true);
  const UINT id = timeSetEvent(1, 1, OnTick, User(probe), TIME_PERIODIC);
  ASSERT_NE(id, 0u);
  std::this_thread::sleep_for(20ms);
  EXPECT_EQ(probe.Count(), 0u);

  EXPECT_TRUE(standin::FireTimer(id));
  EXPECT_TRUE(standin::FireTimer(id));
  const auto calls = probe.Calls();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].id, id);
  EXPECT_EQ(calls[0].user, User(probe));
  // FireTimer runs the callback before it returns, so no waiting is needed to see the calls.
  EXPECT_EQ(calls[0].thread, std::this_thread::get_id());

  EXPECT_EQ(timeKillEvent(id), MMSYSERR_NOERROR);
  EXPECT_FALSE(standin::FireTimer(id));
  EXPECT_EQ(probe.Count(), 2u);
}

TEST_F(StandInTimer, ResetKillsRunningTimers) {
  timeSetEvent(1, 1, OnTick, User(probe), TIME_PERIODIC);
  // Makes sure the timer is really running, so that the reset has something to stop.
  ASSERT_TRUE(probe.WaitFor(1));
  standin::ResetTimers();
  EXPECT_TRUE(standin::ActiveTimers().empty());
  const std::size_t afterReset = probe.Count();
  std::this_thread::sleep_for(20ms);
  EXPECT_EQ(probe.Count(), afterReset);
}

TEST_F(StandInTimer, SleepIsRecordedAndLastsAtLeastItsTime) {
  const auto before = Clock::now();
  Sleep(10);
  Sleep(0);
  const auto after = Clock::now();
  const auto calls = standin::SleepCalls();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].milliseconds, 10u);
  EXPECT_EQ(calls[1].milliseconds, 0u);
  // The second Sleep can start only after the first has returned, so the gap between the starts
  // covers the full 10 ms. Sleep(0) is recorded too.
  EXPECT_GE(calls[1].start - calls[0].start, 10ms);
  EXPECT_GE(after - before, 10ms);
}

#endif  // !_WIN32

}  // namespace
