#include "ui/WaitPumpingMessages.h"

#include "framework/Application.h"
#include "platform/UniqueHandle.h"

namespace {

// Keys, mouse moves, mouse buttons, posted messages, timers, paint, sent
// messages and hot keys.
constexpr DWORD kWakeMask = 0xFF;

}  // namespace

void WaitPumpingMessages(std::int32_t milliseconds) {
  // Nothing ever signals the event; it only gives the wait a handle.
  UniqueKernelObject event(CreateEventA(nullptr, FALSE, FALSE, nullptr));
  HANDLE handle = event.Get();
  // Without its event the wait still waits for input or time, never spins.
  const DWORD handleCount = handle != nullptr ? 1 : 0;
  // Unsigned arithmetic, read back as a signed difference: the tick count's
  // wrap-around after 49.7 days then changes nothing.
  const DWORD deadline = GetTickCount() + static_cast<DWORD>(milliseconds);
  std::int32_t remaining = milliseconds;
  while (remaining > 0) {
    if (MsgWaitForMultipleObjects(handleCount, &handle, FALSE, static_cast<DWORD>(remaining),
                                  kWakeMask) == WAIT_TIMEOUT) {
      break;
    }
    if (Application != nullptr) {
      Application->ProcessMessages();
      if (Application->Terminated()) {
        break;
      }
    }
    remaining = static_cast<std::int32_t>(deadline - GetTickCount());
  }
}
