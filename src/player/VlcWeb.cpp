#include "player/VlcWeb.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

#include "player/PollBackOff.h"
#include "player/VlcWebPoller.h"

namespace {

std::atomic<int> gRunningWorkers{0};

}  // namespace

// What the remote and its worker's thread share; it lives as long as either,
// since the remote never waits for the worker: a request in flight may keep
// the worker for as long as a peer drips its answer (WinHTTP's time-outs are
// per call, and under Wine closing the handle does not end a waiting call).
//
// Guard: FMutex guards FSnapshot, FOrders, FStopping and FExchangeSinceUs;
// FObserverMutex guards FObserver and is held while it runs, so that once
// the remote has emptied it, no snapshot reaches whoever it belonged to.
// The poller (with its HTTP client and the player's clock) and the back-off
// belong to the worker's thread alone. Neither lock is held during a request.
class TVlcWebWorker {
 public:
  // More queued commands than this: the oldest go, as each later one says
  // where the player shall be anyway.
  static constexpr std::size_t kMostOrders = 8;
  // An exchange that has not come back by now is stuck in a call that its
  // own deadline could not end; the snapshot says so meanwhile.
  static constexpr std::int64_t kStuckUs = (TVlcHttpClient::kExchangeMs + 100) * 1000;

  TVlcWebWorker(std::string where, TVlcWebSnapshot first, TVlcWebObserver observer)
      : FWhere(std::move(where)), FSnapshot(std::move(first)), FObserver(std::move(observer)) {}

  static void Start(const std::shared_ptr<TVlcWebWorker>& worker,
                    std::unique_ptr<TVlcWebPoller> poller) {
    ++gRunningWorkers;
    std::thread([owner = worker, poller = std::move(poller)]() mutable {
      owner->Run(*poller);
      poller.reset();
      owner.reset();
      --gRunningWorkers;
    }).detach();
  }

  // The worker ends after the exchange in flight, if any, and reports to
  // nobody from now on.
  void Stop() {
    {
      std::lock_guard lock(FMutex);
      FStopping = true;
    }
    FWake.notify_all();
    std::lock_guard observerLock(FObserverMutex);
    FObserver = nullptr;
  }

  TVlcWebSnapshot Snapshot() const {
    std::lock_guard lock(FMutex);
    TVlcWebSnapshot snapshot = FSnapshot;
    if (FExchangeSinceUs && PerformanceMicroseconds() - *FExchangeSinceUs > kStuckUs) {
      snapshot.Connection = TVlcWebConnection::NoAnswer;
      snapshot.Detail = FWhere;
    }
    return snapshot;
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
  void Run(TVlcWebPoller& poller) {
    TPollBackOff backOff(static_cast<std::uint32_t>(PerformanceMicroseconds()));
    std::optional<TVlcWebOrder> order;
    for (;;) {
      {
        std::lock_guard lock(FMutex);
        if (FStopping) {
          return;
        }
        FExchangeSinceUs = PerformanceMicroseconds();
      }
      const TVlcWebSnapshot& snapshot = poller.Exchange(order);
      {
        std::lock_guard observerLock(FObserverMutex);
        if (FObserver) {
          FObserver(snapshot);
        }
      }
      std::unique_lock lock(FMutex);
      FExchangeSinceUs.reset();
      FSnapshot = snapshot;
      const auto gap = backOff.Next(snapshot.Connection != TVlcWebConnection::Connected);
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

  const std::string FWhere;
  mutable std::mutex FMutex;
  std::condition_variable FWake;
  TVlcWebSnapshot FSnapshot;
  std::deque<TVlcWebOrder> FOrders;
  bool FStopping = false;
  std::optional<std::int64_t> FExchangeSinceUs;
  std::mutex FObserverMutex;
  TVlcWebObserver FObserver;
};

TVLCWeb::TVLCWeb(TVlcWebAddress address, TVlcWebObserver observer) {
  auto poller = std::make_unique<TVlcWebPoller>(address);
  FWorker = std::make_shared<TVlcWebWorker>(address.Host + ":" + std::to_string(address.Port),
                                            poller->Snapshot(), std::move(observer));
  TVlcWebWorker::Start(FWorker, std::move(poller));
}

TVLCWeb::~TVLCWeb() {
  FWorker->Stop();
}

int TVLCWeb::RunningWorkers() {
  return gRunningWorkers;
}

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
