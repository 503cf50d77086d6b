#pragma once
// A worker thread: made suspended, started once, told to stop by a flag that
// its run routine looks at, waited for before it goes. It can hand calls to
// the window thread, which runs them the next time it dispatches messages,
// and withdraw those that have not run yet.
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "framework/Object.h"

class TThread : public TObject {
 public:
  // Suspended: the run routine starts with Start, once the derived object is
  // complete.
  TThread() = default;
  // Stops and waits; a derived class whose run routine reads its own fields
  // waits in its own destructor, before those fields go.
  ~TThread() override;

  void Start();
  // Asks the run routine to stop; it ends when it next looks.
  void Terminate();
  // Blocks until the run routine has ended (at once if it never started).
  void WaitFor();
  bool GetFinished() const { return FFinished.load(); }
  // Withdraws every call that this thread queued and the window thread has
  // not run yet; window thread only.
  void RemoveQueuedEvents();

 protected:
  virtual void Execute() = 0;
  bool Terminated() const { return FTerminated.load(); }
  // Hands the call to the window thread without waiting for it.
  void Queue(std::function<void()> call);

 private:
  std::thread FThread;
  std::atomic<bool> FTerminated{false};
  std::atomic<bool> FFinished{false};
  std::mutex FQueuedMutex;
  std::vector<std::uint64_t> FQueued;  // guarded by FQueuedMutex
};
