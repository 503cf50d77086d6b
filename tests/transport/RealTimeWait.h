#pragma once
// A wait in real time for something the web remote's worker does, which
// polls on its own thread: the deadline is only for a test that fails.
#include <chrono>
#include <functional>
#include <thread>

inline bool WaitInRealTimeFor(const std::function<bool()>& holds) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!holds()) {
    if (std::chrono::steady_clock::now() > end) {
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}
