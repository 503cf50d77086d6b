#pragma once
// The stand-in's clock and the window thread's message queue in one place,
// since a timed wait has to watch both under one lock: a post from another
// thread must wake a wait, and simulated time may only jump when nothing is
// waiting in the queue.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/standin/Messages.h"

namespace standin::detail {

class MessageQueue {
 public:
  static constexpr std::chrono::milliseconds kDefaultStallLimit{5000};

  static MessageQueue& Instance();

  void Post(const MSG& message);
  void PostAfter(const MSG& message, DWORD delay);
  void PostQuit(int exitCode);
  // Posted messages first, then the quit message, then due timers.
  std::optional<MSG> Peek(HWND window, UINT first, UINT last, bool remove);
  // True once there is input, false when the time-out has passed first.
  // Throws std::logic_error where SleepLocked does.
  bool WaitForInput(DWORD timeout);
  UINT_PTR StartTimer(HWND window, UINT_PTR id, UINT interval);
  bool StopTimer(HWND window, UINT_PTR id);

  DWORD TickCount();
  std::uint64_t Elapsed();
  void SetSimulated(bool simulated);
  bool IsSimulated();
  void SetStallLimit(DWORD milliseconds);
  void SetTickCount(DWORD ticks);
  void Advance(DWORD milliseconds);
  std::size_t PendingCount();
  std::size_t TimerCount();
  void Reset();

 private:
  struct Delayed {
    std::uint64_t due;
    std::uint64_t order;
    MSG message;
  };
  struct Timer {
    HWND window;
    UINT_PTR id;
    UINT interval;
    std::uint64_t due;
  };
  using Lock = std::unique_lock<std::mutex>;

  MessageQueue();
  std::uint64_t NowLocked() const;
  void ReleaseDueLocked();
  bool HasInputLocked(HWND window, UINT first, UINT last);
  std::optional<MSG> TakeLocked(HWND window, UINT first, UINT last, bool remove);
  // The next moment at which input appears by itself (timer, delayed post).
  std::optional<std::uint64_t> NextEventLocked() const;
  // Waits until input might be there or the moment has come; without a
  // moment, until another thread posts. In simulated time a moment is
  // reached at once, and a wait without one throws std::logic_error once no
  // other thread has posted for the stall limit.
  void SleepLocked(Lock& lock, std::optional<std::uint64_t> until);
  MSG StampLocked(MSG message) const;

  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::chrono::steady_clock::time_point start_;
  bool simulated_ = false;
  std::uint64_t simulatedNow_ = 0;
  std::chrono::milliseconds stallLimit_ = kDefaultStallLimit;
  // Added to the elapsed milliseconds to give the tick count.
  std::uint64_t tickBase_ = 0;
  std::deque<MSG> posted_;
  std::vector<Delayed> delayed_;
  std::uint64_t nextOrder_ = 0;
  std::vector<Timer> timers_;
  bool quitPending_ = false;
  int quitCode_ = 0;
};

}  // namespace standin::detail
