/*
 * Runs one queue of posted messages, delayed messages, timers and a pending quit on a single
 * millisecond clock, real or simulated. Peek and WaitForInput both go through TakeLocked, which
 * first moves delayed messages that are due into the posted list and then picks the next input.
 * Helpers ending in Locked expect the caller to hold the mutex. Posting, starting a timer or
 * moving the clock notifies changed_, so a sleeping WaitForInput looks again.
 */
#include "platform/standin/MessageQueue.h"

#include <algorithm>
#include <stdexcept>

#include "platform/standin/Kernel.h"

namespace standin::detail {

namespace {

using Clock = std::chrono::steady_clock;

// A null window accepts messages of any window, and a range of 0 to 0 accepts any message;
// otherwise both ends of the range are included.
bool Matches(const MSG& message, HWND window, UINT first, UINT last) {
  if (window != nullptr && message.hwnd != window) {
    return false;
  }
  if (first == 0 && last == 0) {
    return true;
  }
  return message.message >= first && message.message <= last;
}

std::uint64_t MillisecondsSince(Clock::time_point start) {
  return static_cast<std::uint64_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
}

}  // namespace

MessageQueue& MessageQueue::Instance() {
  static MessageQueue queue;
  return queue;
}

MessageQueue::MessageQueue() : start_(Clock::now()) {
  // Tick counts start from the steady clock's own milliseconds, while NowLocked counts from zero.
  tickBase_ = static_cast<std::uint64_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(start_.time_since_epoch()).count());
}

std::uint64_t MessageQueue::NowLocked() const {
  return simulated_ ? simulatedNow_ : MillisecondsSince(start_);
}

bool MessageQueue::IsSimulated() {
  std::lock_guard guard(mutex_);
  return simulated_;
}

MSG MessageQueue::StampLocked(MSG message) const {
  // The cast keeps the low 32 bits, which is how the tick count wraps.
  message.time = static_cast<DWORD>(tickBase_ + NowLocked());
  message.pt = POINT{0, 0};
  return message;
}

void MessageQueue::Post(const MSG& message) {
  {
    Lock lock(mutex_);
    posted_.push_back(StampLocked(message));
  }
  changed_.notify_all();
}

void MessageQueue::PostAfter(const MSG& message, DWORD delay) {
  {
    Lock lock(mutex_);
    // The running order number keeps messages due in the same millisecond in the order they were
    // posted.
    delayed_.push_back(Delayed{NowLocked() + delay, nextOrder_++, message});
  }
  changed_.notify_all();
}

void MessageQueue::PostQuit(int exitCode) {
  {
    Lock lock(mutex_);
    quitPending_ = true;
    quitCode_ = exitCode;
  }
  changed_.notify_all();
}

// Moves due messages behind those already posted, earliest first. They are stamped with the time
// of release, which can be later than the time they were due.
void MessageQueue::ReleaseDueLocked() {
  const std::uint64_t now = NowLocked();
  std::stable_sort(delayed_.begin(), delayed_.end(), [](const Delayed& a, const Delayed& b) {
    return a.due != b.due ? a.due < b.due : a.order < b.order;
  });
  auto firstLater = std::find_if(delayed_.begin(), delayed_.end(),
                                 [now](const Delayed& d) { return d.due > now; });
  for (auto it = delayed_.begin(); it != firstLater; ++it) {
    posted_.push_back(StampLocked(it->message));
  }
  delayed_.erase(delayed_.begin(), firstLater);
}

// Posted messages come first, then the quit, then timers, so a timer tick waits until no posted
// message matches the filter. With remove false the chosen input stays, though due delayed
// messages still move into the posted list.
std::optional<MSG> MessageQueue::TakeLocked(HWND window, UINT first, UINT last, bool remove) {
  ReleaseDueLocked();
  auto found = std::find_if(posted_.begin(), posted_.end(), [&](const MSG& message) {
    return Matches(message, window, first, last);
  });
  if (found != posted_.end()) {
    MSG message = *found;
    if (remove) {
      posted_.erase(found);
    }
    return message;
  }
  // The quit is a flag rather than a queued message, so it comes after matching posted ones. A
  // filter on one window, or a range without WM_QUIT, leaves it pending.
  if (quitPending_ && window == nullptr &&
      Matches(MSG{nullptr, WM_QUIT, 0, 0, 0, {}}, nullptr, first, last)) {
    if (remove) {
      quitPending_ = false;
    }
    return StampLocked(MSG{nullptr, WM_QUIT, static_cast<WPARAM>(quitCode_), 0, 0, {}});
  }
  const std::uint64_t now = NowLocked();
  Timer* due = nullptr;
  for (Timer& timer : timers_) {
    // Of several timers that are due, the one overdue longest wins. A timer keeps one due time, so
    // missed periods collapse into a single tick.
    if (timer.due <= now &&
        Matches(MSG{timer.window, WM_TIMER, 0, 0, 0, {}}, window, first, last) &&
        (due == nullptr || timer.due < due->due)) {
      due = &timer;
    }
  }
  if (due != nullptr) {
    MSG message = StampLocked(MSG{due->window, WM_TIMER, due->id, 0, 0, {}});
    if (remove) {
      // As on Windows, the next period counts from the moment the tick was taken.
      due->due = now + due->interval;
    }
    return message;
  }
  return std::nullopt;
}

bool MessageQueue::HasInputLocked(HWND window, UINT first, UINT last) {
  return TakeLocked(window, first, last, false).has_value();
}

std::optional<std::uint64_t> MessageQueue::NextEventLocked() const {
  std::optional<std::uint64_t> next;
  for (const Delayed& d : delayed_) {
    next = next ? std::min(*next, d.due) : d.due;
  }
  for (const Timer& timer : timers_) {
    next = next ? std::min(*next, timer.due) : timer.due;
  }
  return next;
}

// Callers must check again after this returns, as it can end by a post, a time reached or a
// spurious wake-up.
void MessageQueue::SleepLocked(Lock& lock, std::optional<std::uint64_t> until) {
  if (simulated_ && until) {
    // Nothing really sleeps here: at 100, with a timer due at 350 and a deadline of 600, the clock
    // jumps to 350. The max keeps it from ever moving backwards.
    simulatedNow_ = std::max(simulatedNow_, *until);
    return;
  }
  if (!until && simulated_) {
    // The clock cannot move and nothing comes by itself: only another thread
    // can end the wait. A test that waits for input it never scheduled would
    // hang here, so after a while of real time without a post it fails.
    if (changed_.wait_for(lock, stallLimit_) == std::cv_status::timeout) {
      throw std::logic_error(
          "simulated time: the window thread waits for input, and no timer, delayed message "
          "or time-out can bring it nor has another thread posted any; the wait would never end");
    }
    return;
  }
  if (!until) {
    // Nothing comes by itself: only a post from another thread can wake us.
    changed_.wait(lock);
    return;
  }
  // The real clock is cut to whole milliseconds; waking at the start of the
  // next one keeps the wait from ending a fraction too early.
  changed_.wait_until(lock, start_ + std::chrono::milliseconds(*until));
}

std::optional<MSG> MessageQueue::Peek(HWND window, UINT first, UINT last, bool remove) {
  Lock lock(mutex_);
  return TakeLocked(window, first, last, remove);
}

// Reports input without taking it; the caller fetches it with Peek.
bool MessageQueue::WaitForInput(DWORD timeout) {
  Lock lock(mutex_);
  std::optional<std::uint64_t> deadline;
  if (timeout != INFINITE) {
    deadline = NowLocked() + timeout;
  }
  for (;;) {
    // Input is checked before the deadline, so input due at the very moment of the time-out still
    // counts, and a timeout of 0 polls once.
    if (HasInputLocked(nullptr, 0, 0)) {
      return true;
    }
    if (deadline && NowLocked() >= *deadline) {
      return false;
    }
    std::optional<std::uint64_t> until = NextEventLocked();
    if (deadline) {
      until = until ? std::min(*until, *deadline) : *deadline;
    }
    SleepLocked(lock, until);
  }
}

UINT_PTR MessageQueue::StartTimer(HWND window, UINT_PTR id, UINT interval) {
  {
    Lock lock(mutex_);
    const std::uint64_t due = NowLocked() + std::max<UINT>(interval, 1);
    // Window and id together name a timer; starting it again replaces its interval and due time
    // instead of adding a second one.
    auto found = std::find_if(timers_.begin(), timers_.end(), [&](const Timer& timer) {
      return timer.window == window && timer.id == id;
    });
    if (found != timers_.end()) {
      found->interval = interval;
      found->due = due;
    } else {
      timers_.push_back(Timer{window, id, interval, due});
    }
  }
  changed_.notify_all();
  return id;
}

// No notification is needed: a waiter that planned for this timer wakes, finds nothing and plans
// anew.
bool MessageQueue::StopTimer(HWND window, UINT_PTR id) {
  Lock lock(mutex_);
  auto found = std::find_if(timers_.begin(), timers_.end(), [&](const Timer& timer) {
    return timer.window == window && timer.id == id;
  });
  if (found == timers_.end()) {
    return false;
  }
  timers_.erase(found);
  return true;
}

DWORD MessageQueue::TickCount() {
  Lock lock(mutex_);
  return static_cast<DWORD>(tickBase_ + NowLocked());
}

std::uint64_t MessageQueue::Elapsed() {
  Lock lock(mutex_);
  return NowLocked();
}

void MessageQueue::SetSimulated(bool simulated) {
  {
    Lock lock(mutex_);
    if (simulated == simulated_) {
      return;
    }
    // Elapsed time carries over the switch, so due times already stored stay valid. Going back to
    // real time at 5000 ms sets start_ five seconds into the past.
    const std::uint64_t now = NowLocked();
    simulated_ = simulated;
    if (simulated) {
      simulatedNow_ = now;
    } else {
      start_ = Clock::now() - std::chrono::milliseconds(now);
    }
  }
  changed_.notify_all();
}

void MessageQueue::SetStallLimit(DWORD milliseconds) {
  Lock lock(mutex_);
  stallLimit_ = std::chrono::milliseconds(milliseconds);
}

void MessageQueue::SetTickCount(DWORD ticks) {
  Lock lock(mutex_);
  // The subtraction may wrap below zero, and adding the elapsed time wraps it back: ticks 10 at
  // elapsed 50 gives a base of 2^64 - 40, and the sum is 10 again.
  tickBase_ = static_cast<std::uint64_t>(ticks) - NowLocked();
}

void MessageQueue::Advance(DWORD milliseconds) {
  {
    Lock lock(mutex_);
    // In real time the call changes nothing.
    if (simulated_) {
      simulatedNow_ += milliseconds;
    }
  }
  changed_.notify_all();
}

std::size_t MessageQueue::PendingCount() {
  Lock lock(mutex_);
  // Delayed messages whose time has come count as pending; later ones and a pending quit do not.
  ReleaseDueLocked();
  return posted_.size();
}

std::size_t MessageQueue::TimerCount() {
  Lock lock(mutex_);
  return timers_.size();
}

void MessageQueue::Reset() {
  {
    Lock lock(mutex_);
    posted_.clear();
    delayed_.clear();
    timers_.clear();
    quitPending_ = false;
    quitCode_ = 0;
    // Elapsed time is kept rather than set to zero. Taking it off the steady clock's milliseconds
    // makes tickBase_ plus the elapsed time equal the machine's own count again.
    const std::uint64_t now = NowLocked();
    simulated_ = false;
    stallLimit_ = kDefaultStallLimit;
    start_ = Clock::now() - std::chrono::milliseconds(now);
    tickBase_ = static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                               Clock::now().time_since_epoch())
                                               .count()) -
                now;
  }
  changed_.notify_all();
}

}  // namespace standin::detail
