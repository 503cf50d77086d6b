/*
 * Backs the Windows message calls with the one shared MessageQueue, which holds the posted
 * messages, the quit request, the timers and the clock. DispatchMessageW does not touch the queue:
 * it passes a message already taken out to SendMessageA.
 */
#include "platform/standin/Messages.h"

#include "platform/standin/Kernel.h"
#include "platform/standin/MessageQueue.h"
#include "platform/standin/Windowing.h"

namespace {

standin::detail::MessageQueue& Queue() {
  return standin::detail::MessageQueue::Instance();
}

}  // namespace

BOOL WINAPI PostMessageA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
  Queue().Post(MSG{hWnd, Msg, wParam, lParam, 0, {}});
  return TRUE;
}

void WINAPI PostQuitMessage(int nExitCode) {
  Queue().PostQuit(nExitCode);
}

BOOL WINAPI PeekMessageW(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax,
                         UINT wRemoveMsg) {
  // Only the PM_REMOVE bit counts; without it the message stays queued and a later peek can find
  // it again.
  auto message = Queue().Peek(hWnd, wMsgFilterMin, wMsgFilterMax, (wRemoveMsg & PM_REMOVE) != 0);
  if (!message) {
    return FALSE;
  }
  *lpMsg = *message;
  return TRUE;
}

BOOL WINAPI WaitMessage() {
  Queue().WaitForInput(INFINITE);
  return TRUE;
}

BOOL WINAPI TranslateMessage(const MSG*) {
  // Input of the stand-in arrives as characters already.
  return FALSE;
}

LRESULT WINAPI DispatchMessageW(const MSG* lpMsg) {
  // A message posted without a window has no handler to go to, so it ends here with result 0.
  if (lpMsg == nullptr || lpMsg->hwnd == nullptr) {
    return 0;
  }
  return SendMessageA(lpMsg->hwnd, lpMsg->message, lpMsg->wParam, lpMsg->lParam);
}

UINT_PTR WINAPI SetTimer(HWND hWnd, UINT_PTR nIDEvent, UINT uElapse, TIMERPROC lpTimerFunc) {
  if (hWnd == nullptr || lpTimerFunc != nullptr) {
    return 0;
  }
  return Queue().StartTimer(hWnd, nIDEvent, uElapse);
}

BOOL WINAPI KillTimer(HWND hWnd, UINT_PTR uIDEvent) {
  return Queue().StopTimer(hWnd, uIDEvent) ? TRUE : FALSE;
}
