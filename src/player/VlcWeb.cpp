#include "player/VlcWeb.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <random>
#include <thread>
#include <utility>

#include "player/VlcWebPoller.h"

// The worker's thread polls back to back; the window thread (and the time
// code's timer) read snapshots and queue commands.
//
// Guard: FMutex guards FSnapshot, FOrders and FStopping, and nothing else is
// shared: the poller, the HTTP client and the random gap belong to the
// worker's thread alone, and so does the observer, called on that thread
// outside the lock. The lock is held only to copy a snapshot or an
// order, never during a request.
class TVlcWebWorker {
 public:
  // More queued commands than this: the oldest go, as each later one says
  // where the player shall be anyway.
  static constexpr std::size_t kMostOrders = 8;

  TVlcWebWorker(const TVlcWebAddress& address, TVlcWebObserver observer)
      : FPoller(address),
        FObserver(std::move(observer)),
        FSnapshot(FPoller.Snapshot()),
        FRandom(static_cast<std::uint32_t>(PerformanceMicroseconds())),
        FThread([this] { Run(); }) {}

  ~TVlcWebWorker() {
    {
      std::lock_guard lock(FMutex);
      FStopping = true;
    }
    FWake.notify_all();
    FThread.join();
  }

  TVlcWebSnapshot Snapshot() const {
    std::lock_guard lock(FMutex);
    return FSnapshot;
  }

  void Queue(TVlcWebOrder order) {
    {
      std::lock_guard lock(FMutex);
      if (FOrders.size() == kMostOrders) {
        FOrders.pop_front();
      }
      FOrders.push_back(order);
    }
    FWake.notify_all();
  }

 private:
  void Run() {
    std::optional<TVlcWebOrder> order;
    for (;;) {
      const TVlcWebSnapshot& snapshot = FPoller.Exchange(order);
      if (FObserver) {
        FObserver(snapshot);
      }
      std::unique_lock lock(FMutex);
      FSnapshot = snapshot;
      // A random gap, so that the polls' phase wanders against the player's
      // updates: fixed gaps lock onto its rhythm and learn little.
      const auto gap = std::chrono::microseconds(FGap(FRandom));
      FWake.wait_for(lock, gap, [this] { return FStopping || !FOrders.empty(); });
      if (FStopping) {
        return;
      }
      order.reset();
      if (!FOrders.empty()) {
        order = FOrders.front();
        FOrders.pop_front();
      }
    }
  }

  TVlcWebPoller FPoller;
  const TVlcWebObserver FObserver;
  mutable std::mutex FMutex;
  std::condition_variable FWake;
  TVlcWebSnapshot FSnapshot;
  std::deque<TVlcWebOrder> FOrders;
  bool FStopping = false;
  std::minstd_rand FRandom;
  std::uniform_int_distribution<int> FGap{0, 10'000};
  // Last, so that it starts once everything it uses is made.
  std::thread FThread;
};

TVLCWeb::TVLCWeb(TVlcWebAddress address, TVlcWebObserver observer)
    : FWorker(std::make_unique<TVlcWebWorker>(address, std::move(observer))) {}

TVLCWeb::~TVLCWeb() = default;

TVlcWebSnapshot TVLCWeb::Snapshot() const {
  return FWorker->Snapshot();
}

void TVLCWeb::Play() {
  FWorker->Queue({TVlcWebCommand::Play, 0});
}

void TVLCWeb::Pause() {
  FWorker->Queue({TVlcWebCommand::Pause, 0});
}

void TVLCWeb::Stop() {
  FWorker->Queue({TVlcWebCommand::Stop, 0});
}

void TVLCWeb::Seek(std::int32_t seconds) {
  FWorker->Queue({TVlcWebCommand::Seek, seconds});
}
