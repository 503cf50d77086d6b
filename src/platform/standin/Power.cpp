// Stand-in of the process's power throttling: what the system would apply,
// checked as the real call checks its arguments.
#include "platform/standin/Power.h"

#include <mutex>
#include <vector>

#include "platform/standin/Kernel.h"
#include "platform/standin/PowerControl.h"

namespace {

constexpr ULONG kBothKinds =
    PROCESS_POWER_THROTTLING_EXECUTION_SPEED | PROCESS_POWER_THROTTLING_IGNORE_TIMER_RESOLUTION;

// The -1 is widened to LONG_PTR before the cast, so that the handle has all its bits set.
HANDLE CurrentProcess() {
  return reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(-1));
}

// The lock guards the other members. switchedOff carries over from call to call, as each call
// decides only the kinds in its control mask.
struct PowerState {
  std::mutex lock;
  ULONG known = kBothKinds;
  ULONG switchedOff = 0;
  std::vector<standin::ProcessInformationCall> calls;
};

PowerState& Power() {
  static PowerState power;
  return power;
}

BOOL Fail(DWORD error) {
  SetLastError(error);
  return FALSE;
}

}  // namespace

HANDLE WINAPI GetCurrentProcess() {
  return CurrentProcess();
}

BOOL WINAPI SetProcessInformation(HANDLE hProcess,
                                  PROCESS_INFORMATION_CLASS ProcessInformationClass,
                                  LPVOID ProcessInformation, DWORD ProcessInformationSize) {
  PowerState& power = Power();
  std::lock_guard guard(power.lock);
  standin::ProcessInformationCall call{ProcessInformationClass, {}, FALSE};
  // The caller's record is read only when its size is right; otherwise call.state stays all zero
  // and is recorded that way.
  const bool sized = ProcessInformation != nullptr &&
                     ProcessInformationSize == sizeof(PROCESS_POWER_THROTTLING_STATE);
  if (sized) {
    call.state = *static_cast<const PROCESS_POWER_THROTTLING_STATE*>(ProcessInformation);
  }
  // Each outcome leaves through here, so refused calls are recorded too. It needs power.lock held,
  // and call.result must be set before the copy is pushed.
  const auto answer = [&](BOOL result, DWORD error) {
    call.result = result;
    power.calls.push_back(call);
    return result ? TRUE : Fail(error);
  };
  // The handle is judged first: a wrong handle together with a wrong size gives
  // ERROR_INVALID_HANDLE.
  if (hProcess != CurrentProcess()) {
    return answer(FALSE, ERROR_INVALID_HANDLE);
  }
  const PROCESS_POWER_THROTTLING_STATE& state = call.state;
  if (ProcessInformationClass != ProcessPowerThrottling || !sized ||
      state.Version != PROCESS_POWER_THROTTLING_CURRENT_VERSION ||
      (state.ControlMask & ~power.known) != 0 || (state.StateMask & ~state.ControlMask) != 0) {
    return answer(FALSE, ERROR_INVALID_PARAMETER);
  }
  // Kinds outside the control mask keep their setting. From 0, ControlMask 0x5 with StateMask 0x1
  // gives 0x4; a later call with 0x4 in both masks brings it back to 0.
  power.switchedOff =
      (power.switchedOff & ~state.ControlMask) | (state.ControlMask & ~state.StateMask);
  return answer(TRUE, ERROR_SUCCESS);
}

namespace standin {

void SetKnownThrottlingKinds(ULONG kinds) {
  PowerState& power = Power();
  std::lock_guard guard(power.lock);
  // Counts for later calls only; what is already switched off stays so.
  power.known = kinds;
}

std::vector<ProcessInformationCall> ProcessInformationCalls() {
  PowerState& power = Power();
  std::lock_guard guard(power.lock);
  return power.calls;
}

ULONG ThrottlingSwitchedOff() {
  PowerState& power = Power();
  std::lock_guard guard(power.lock);
  return power.switchedOff;
}

void ResetPower() {
  PowerState& power = Power();
  std::lock_guard guard(power.lock);
  power.known = kBothKinds;
  power.switchedOff = 0;
  power.calls.clear();
}

}  // namespace standin
