#pragma once
// Stand-in of the process's power settings: the handle of the current process
// and SetProcessInformation for the power throttling of the process. The
// program reaches SetProcessInformation through GetProcAddress on
// "kernel32.dll" only (systems before Windows 8 have none).
#include "platform/standin/Types.h"

enum PROCESS_INFORMATION_CLASS {
  ProcessPowerThrottling = 4,
};

inline constexpr ULONG PROCESS_POWER_THROTTLING_CURRENT_VERSION = 1;
inline constexpr ULONG PROCESS_POWER_THROTTLING_EXECUTION_SPEED = 0x1;
inline constexpr ULONG PROCESS_POWER_THROTTLING_IGNORE_TIMER_RESOLUTION = 0x4;

// ControlMask: the kinds of throttling that the call decides; StateMask: of
// those, the ones switched on (a bit clear in StateMask switches it off).
struct PROCESS_POWER_THROTTLING_STATE {
  ULONG Version;
  ULONG ControlMask;
  ULONG StateMask;
};

// The pseudo handle that stands for the calling process.
HANDLE WINAPI GetCurrentProcess();
// FALSE with ERROR_INVALID_HANDLE for another handle, ERROR_INVALID_PARAMETER
// for another class, a wrong size or version, a mask with kinds the system
// does not know, or a state outside the control mask.
BOOL WINAPI SetProcessInformation(HANDLE hProcess,
                                  PROCESS_INFORMATION_CLASS ProcessInformationClass,
                                  LPVOID ProcessInformation, DWORD ProcessInformationSize);
