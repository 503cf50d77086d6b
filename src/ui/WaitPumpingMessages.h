#pragma once
// A wait that keeps the window alive: messages are dispatched while it waits,
// so every handler may run to its end inside it.
#include <cstdint>

// Waits that many milliseconds (nothing for 0 or less), returning early once
// the application has been asked to terminate.
void WaitPumpingMessages(std::int32_t milliseconds);
