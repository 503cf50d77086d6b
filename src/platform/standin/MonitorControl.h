#pragma once
// Test control of the stand-in's monitors: which screens there are, where, and
// what of each the task bar leaves free. The first one is the primary monitor.
#include <vector>

#include "platform/standin/Monitors.h"

namespace standin {

struct Monitor {
  RECT bounds;
  RECT work;
};

void SetMonitors(std::vector<Monitor> monitors);
// Back to the one monitor of 1920 x 1080.
void ResetMonitors();

}  // namespace standin
