/*
 * Forwards each call to the shared MessageQueue, which does the locking; a delayed message gets
 * its time and pointer position when it is released, not here.
 */
#include "platform/standin/MessageControl.h"

#include "platform/standin/MessageQueue.h"

namespace {

standin::detail::MessageQueue& Queue() {
  return standin::detail::MessageQueue::Instance();
}

}  // namespace

namespace standin {

void PostMessageAfter(HWND window, UINT message, WPARAM wParam, LPARAM lParam, DWORD delay) {
  Queue().PostAfter(MSG{window, message, wParam, lParam, 0, {}}, delay);
}

std::size_t PendingMessageCount() {
  return Queue().PendingCount();
}

std::size_t ActiveTimerCount() {
  return Queue().TimerCount();
}

}  // namespace standin
