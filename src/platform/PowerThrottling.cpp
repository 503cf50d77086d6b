/*
 * Looks SetProcessInformation up in the loaded kernel32.dll and calls it once for each kind of
 * throttling, so that one refusal leaves the other answer alone. Without the function both answers
 * stay false.
 */
#include "platform/PowerThrottling.h"

#include "platform/Api.h"

namespace {

using SetProcessInformationFunction = BOOL(WINAPI*)(HANDLE, PROCESS_INFORMATION_CLASS, LPVOID,
                                                    DWORD);

// Switches the kind of throttling off for the process.
bool SwitchOff(SetProcessInformationFunction setProcessInformation, ULONG kind) {
  PROCESS_POWER_THROTTLING_STATE state{};
  state.Version = PROCESS_POWER_THROTTLING_CURRENT_VERSION;
  // ControlMask names the kind that the process decides for itself, StateMask whether it is on:
  // named here but clear there means off, while a kind in neither mask is left to the system.
  state.ControlMask = kind;
  state.StateMask = 0;
  return setProcessInformation(GetCurrentProcess(), ProcessPowerThrottling, &state, sizeof state) !=
         FALSE;
}

}  // namespace

TThrottlingOptOut OptOutOfPowerThrottling() {
  TThrottlingOptOut optOut;
  HMODULE kernel = GetModuleHandleA("kernel32.dll");
  if (kernel == nullptr) {
    return optOut;
  }
  const FARPROC entry = GetProcAddress(kernel, "SetProcessInformation");
  if (entry == nullptr) {
    return optOut;
  }
  const auto setProcessInformation =
      reinterpret_cast<SetProcessInformationFunction>(reinterpret_cast<void (*)()>(entry));
  optOut.ExecutionSpeed =
      SwitchOff(setProcessInformation, PROCESS_POWER_THROTTLING_EXECUTION_SPEED);
  optOut.TimerResolution =
      SwitchOff(setProcessInformation, PROCESS_POWER_THROTTLING_IGNORE_TIMER_RESOLUTION);
  return optOut;
}
