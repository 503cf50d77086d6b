#pragma once
// The web remote's workers end by themselves after their request in flight;
// a test waits for them before it takes down the servers they may still ask.
#include <chrono>
#include <thread>

#include "player/VlcWeb.h"

// False when some worker is still running after a while: a test that fails.
inline bool WaitForRemoteWorkersToEnd() {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (TVLCWeb::RunningWorkers() > 0) {
    if (std::chrono::steady_clock::now() > end) {
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}
