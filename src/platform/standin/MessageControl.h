#pragma once
// Test control of the window thread's message queue: input that arrives
// later, and a look at what is waiting.
#include <cstddef>

#include "platform/standin/Types.h"

namespace standin {

// The message enters the queue once the clock has moved on by delay ms, as
// input that a user gives at that moment.
void PostMessageAfter(HWND window, UINT message, WPARAM wParam, LPARAM lParam, DWORD delay);
// Messages that are posted and not yet retrieved (timers not counted).
std::size_t PendingMessageCount();
// Window timers that are running.
std::size_t ActiveTimerCount();

}  // namespace standin
