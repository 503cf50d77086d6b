// Stand-in multimedia timer and Sleep. Each timer is a thread of its own that
// sleeps until absolute deadlines: the next deadline is the last one plus the
// period, never "now plus the period", so lateness of one callback does not
// shift all later ones.
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#if defined(__linux__)
#include <pthread.h>
#include <sched.h>
#include <sys/prctl.h>
#endif

#include "platform/standin/Kernel.h"
#include "platform/standin/Mmsystem.h"
#include "platform/standin/TimerControl.h"
#include "platform/standin/TimerPeriod.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Timer {
  standin::TimerInfo info;
  LPTIMECALLBACK callback = nullptr;
  DWORD_PTR user = 0;
  Clock::time_point start;
  // The next two are guarded by the registry's lock. A manual timer has no
  // thread and so is finished from the start.
  bool killed = false;
  bool finished = false;
  // Wakes the timer's thread when it is killed, and a waiting killer when the
  // thread has ended.
  std::condition_variable changed;
  std::thread thread;
};

// Shared, so that a caller waiting for a timer's end keeps it alive although
// another caller may join and drop it meanwhile.
using TimerPtr = std::shared_ptr<Timer>;

struct TimerRegistry {
  // Guards everything here and the flags of every Timer. Never held while a
  // callback runs, so a callback may set or kill timers.
  std::mutex lock;
  std::vector<TimerPtr> active;
  // Killed or expired, thread not yet joined. A thread cannot join itself, so
  // a timer killed from its own callback waits here for the next caller.
  std::vector<TimerPtr> retired;
  // Never reset: a stale identifier must never name a newer timer.
  UINT nextId = 1;
  bool refuses = false;
  bool killWaits = true;
  bool manual = false;
  // Shared so a timer thread can call it outside the lock while a test
  // replaces it.
  std::shared_ptr<const std::function<void(UINT)>> dispatchHook;
  std::vector<standin::SleepCall> sleeps;

  ~TimerRegistry() {
    std::unique_lock guard(lock);
    KillAllAndJoin(guard);
  }

  std::vector<TimerPtr>::iterator FindActive(UINT id) {
    return std::find_if(active.begin(), active.end(),
                        [id](const TimerPtr& t) { return t->info.id == id; });
  }

  void Retire(std::vector<TimerPtr>::iterator which) {
    Timer& timer = **which;
    timer.killed = true;
    timer.changed.notify_all();
    retired.push_back(std::move(*which));
    active.erase(which);
  }

  // Joining under the lock is safe: a thread sets `finished` as its last act
  // under the lock and takes it no more.
  void JoinFinished() {
    const auto self = std::this_thread::get_id();
    std::erase_if(retired, [self](const TimerPtr& timer) {
      if (!timer->finished || timer->thread.get_id() == self) {
        return false;
      }
      if (timer->thread.joinable()) {
        timer->thread.join();
      }
      return true;
    });
  }

  void KillAllAndJoin(std::unique_lock<std::mutex>& guard) {
    while (!active.empty()) {
      Retire(active.begin());
    }
    const auto self = std::this_thread::get_id();
    for (;;) {
      auto pending = std::find_if(retired.begin(), retired.end(), [self](const TimerPtr& t) {
        return !t->finished && t->thread.get_id() != self;
      });
      if (pending == retired.end()) {
        break;
      }
      TimerPtr timer = *pending;
      timer->changed.wait(guard, [&timer] { return timer->finished; });
    }
    JoinFinished();
  }
};

TimerRegistry& Registry() {
  static TimerRegistry registry;
  return registry;
}

// Windows runs multimedia timer callbacks on a thread of time-critical
// priority, so a busy machine does not delay them; the nearest we have is the
// lowest real-time priority. Where the system does not allow it the timer runs
// at normal priority and is merely less punctual.
void AskForPunctuality() {
#if defined(__linux__)
  // The kernel would otherwise round our wake-ups up by 50 us.
  prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
  sched_param priority{};
  priority.sched_priority = sched_get_priority_min(SCHED_FIFO);
  pthread_setschedparam(pthread_self(), SCHED_FIFO, &priority);
#endif
}

void RunTimer(Timer& timer) {
  AskForPunctuality();
  TimerRegistry& registry = Registry();
  std::unique_lock guard(registry.lock);
  const auto period = std::chrono::milliseconds(timer.info.delay);
  auto deadline = timer.start + period;
  // A callback has started once this thread has seen, under the lock, that
  // the timer is not killed; a kill after that point does not stop it.
  while (!timer.changed.wait_until(guard, deadline, [&timer] { return timer.killed; })) {
    const auto hook = registry.dispatchHook;
    guard.unlock();
    if (hook) {
      (*hook)(timer.info.id);
    }
    timer.callback(timer.info.id, 0, timer.user, 0, 0);
    guard.lock();
    if (!timer.info.periodic) {
      auto self = registry.FindActive(timer.info.id);
      if (self != registry.active.end()) {
        registry.Retire(self);
      }
      break;
    }
    deadline += period;
  }
  timer.finished = true;
  timer.changed.notify_all();
}

}  // namespace

MMRESULT WINAPI timeSetEvent(UINT uDelay, UINT uResolution, LPTIMECALLBACK fptc, DWORD_PTR dwUser,
                             UINT fuEvent) {
  TimerRegistry& registry = Registry();
  std::lock_guard guard(registry.lock);
  registry.JoinFinished();
  // Only the plain function callback is modelled; other requests are refused
  // rather than half served.
  const bool knownFlags = (fuEvent & ~TIME_PERIODIC) == 0;
  if (registry.refuses || fptc == nullptr || uDelay == 0 || !knownFlags) {
    return 0;
  }
  auto timer = std::make_shared<Timer>();
  timer->info = {registry.nextId, uDelay, uResolution, (fuEvent & TIME_PERIODIC) != 0};
  timer->callback = fptc;
  timer->user = dwUser;
  timer->start = Clock::now();
  if (registry.manual) {
    timer->finished = true;
  } else {
    try {
      timer->thread = std::thread(RunTimer, std::ref(*timer));
    } catch (const std::system_error&) {
      return 0;  // no thread, no timer: the caller sees a refusal
    }
  }
  registry.nextId = registry.nextId == UINT(-1) ? 1 : registry.nextId + 1;
  registry.active.push_back(timer);
  return timer->info.id;
}

MMRESULT WINAPI timeKillEvent(UINT uTimerID) {
  TimerRegistry& registry = Registry();
  std::unique_lock guard(registry.lock);
  auto found = registry.FindActive(uTimerID);
  if (found == registry.active.end()) {
    registry.JoinFinished();
    return MMSYSERR_INVALPARAM;
  }
  TimerPtr timer = *found;
  registry.Retire(found);
  const bool fromOwnCallback = timer->thread.get_id() == std::this_thread::get_id();
  if (registry.killWaits && !fromOwnCallback) {
    timer->changed.wait(guard, [&timer] { return timer->finished; });
  }
  registry.JoinFinished();
  return MMSYSERR_NOERROR;
}

void WINAPI Sleep(DWORD dwMilliseconds) {
  {
    TimerRegistry& registry = Registry();
    std::lock_guard guard(registry.lock);
    registry.sleeps.push_back({dwMilliseconds, Clock::now()});
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(dwMilliseconds));
}

namespace standin {

void SetTimerRefuses(bool refuses) {
  TimerRegistry& registry = Registry();
  std::lock_guard guard(registry.lock);
  registry.refuses = refuses;
}

void SetTimerKillWaitsForCallback(bool waits) {
  TimerRegistry& registry = Registry();
  std::lock_guard guard(registry.lock);
  registry.killWaits = waits;
}

void SetTimersManual(bool manual) {
  TimerRegistry& registry = Registry();
  std::lock_guard guard(registry.lock);
  registry.manual = manual;
}

void SetTimerDispatchHook(std::function<void(UINT)> hook) {
  TimerRegistry& registry = Registry();
  std::lock_guard guard(registry.lock);
  registry.dispatchHook.reset();
  if (hook) {
    registry.dispatchHook = std::make_shared<const std::function<void(UINT)>>(std::move(hook));
  }
}

bool FireTimer(UINT id) {
  TimerRegistry& registry = Registry();
  TimerPtr timer;
  {
    std::lock_guard guard(registry.lock);
    auto found = registry.FindActive(id);
    if (found == registry.active.end()) {
      return false;
    }
    timer = *found;
  }
  timer->callback(timer->info.id, 0, timer->user, 0, 0);
  if (!timer->info.periodic) {
    std::lock_guard guard(registry.lock);
    auto found = registry.FindActive(id);
    if (found != registry.active.end()) {
      registry.Retire(found);
    }
  }
  return true;
}

std::vector<TimerInfo> ActiveTimers() {
  TimerRegistry& registry = Registry();
  std::lock_guard guard(registry.lock);
  std::vector<TimerInfo> timers;
  for (const TimerPtr& timer : registry.active) {
    timers.push_back(timer->info);
  }
  return timers;
}

std::vector<SleepCall> SleepCalls() {
  TimerRegistry& registry = Registry();
  std::lock_guard guard(registry.lock);
  return registry.sleeps;
}

void ResetTimers() {
  TimerRegistry& registry = Registry();
  std::unique_lock guard(registry.lock);
  registry.KillAllAndJoin(guard);
  registry.refuses = false;
  registry.killWaits = true;
  registry.manual = false;
  registry.dispatchHook.reset();
  registry.sleeps.clear();
  guard.unlock();
  detail::ResetTimerPeriods();
}

}  // namespace standin
