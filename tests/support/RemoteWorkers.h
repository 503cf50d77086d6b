#pragma once
// The web remote's workers end by themselves after their request in flight;
// a test waits for them before it takes down the servers they may still ask.
#include "player/VlcWeb.h"
#include "transport/RealTimeWait.h"

// False when some worker is still running after a while: a test that fails.
inline bool WaitForRemoteWorkersToEnd() {
  return WaitInRealTimeFor([] { return TVLCWeb::RunningWorkers() == 0; });
}
