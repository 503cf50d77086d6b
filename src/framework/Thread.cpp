#include "framework/Thread.h"

#include <stdexcept>

#include "framework/Application.h"

TThread::~TThread() {
  Terminate();
  WaitFor();
}

void TThread::Start() {
  if (FThread.joinable() || FFinished.load()) {
    throw std::logic_error("a thread starts only once");
  }
  FThread = std::thread([this] {
    try {
      Execute();
    } catch (...) {
      // A worker has no one to report to; its failure ends only itself.
    }
    FFinished.store(true);
  });
}

void TThread::Terminate() {
  FTerminated.store(true);
}

void TThread::WaitFor() {
  if (FThread.joinable() && FThread.get_id() != std::this_thread::get_id()) {
    FThread.join();
  }
}

void TThread::Queue(std::function<void()> call) {
  if (Application == nullptr) {
    return;
  }
  // The id is noted under the same lock as the queueing, so a withdrawal
  // after WaitFor knows every call that this thread made.
  std::lock_guard lock(FQueuedMutex);
  FQueued.push_back(Application->QueueCall(std::move(call)));
}

void TThread::RemoveQueuedEvents() {
  std::vector<std::uint64_t> queued;
  {
    std::lock_guard lock(FQueuedMutex);
    queued.swap(FQueued);
  }
  if (Application == nullptr) {
    return;
  }
  for (std::uint64_t id : queued) {
    Application->WithdrawCall(id);
  }
}
