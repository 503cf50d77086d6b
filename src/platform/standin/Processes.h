#pragma once
// Stand-in of the calls around other programs: starting one (CreateProcessW)
// and reading the process's environment (GetEnvironmentVariableW). Nothing is
// really started: each start is recorded for the tests (ProcessControl.h),
// which also set the environment; the stand-in's environment is its own and
// starts empty, so no test depends on the machine's.
#include "platform/standin/Kernel.h"
#include "platform/standin/Types.h"

using LPWSTR = wchar_t*;
using LPBYTE = BYTE*;

struct _STARTUPINFOW {
  DWORD cb;
  LPWSTR lpReserved;
  LPWSTR lpDesktop;
  LPWSTR lpTitle;
  DWORD dwX;
  DWORD dwY;
  DWORD dwXSize;
  DWORD dwYSize;
  DWORD dwXCountChars;
  DWORD dwYCountChars;
  DWORD dwFillAttribute;
  DWORD dwFlags;
  WORD wShowWindow;
  WORD cbReserved2;
  LPBYTE lpReserved2;
  HANDLE hStdInput;
  HANDLE hStdOutput;
  HANDLE hStdError;
};
using STARTUPINFOW = _STARTUPINFOW;
using LPSTARTUPINFOW = STARTUPINFOW*;

struct _PROCESS_INFORMATION {
  HANDLE hProcess;
  HANDLE hThread;
  DWORD dwProcessId;
  DWORD dwThreadId;
};
using PROCESS_INFORMATION = _PROCESS_INFORMATION;
using LPPROCESS_INFORMATION = PROCESS_INFORMATION*;

inline constexpr DWORD ERROR_ENVVAR_NOT_FOUND = 203;
inline constexpr DWORD ERROR_BAD_EXE_FORMAT = 193;

// The program is lpApplicationName, or else the command line's first token
// (in quotes, or up to the first blank). It must exist as a file
// (GetFileAttributesW), else ERROR_FILE_NOT_FOUND or ERROR_PATH_NOT_FOUND;
// lpCommandLine must be writable, as the real call may change it while it
// runs. The two handles of lpProcessInformation belong to the caller, who
// closes them (CloseHandle).
BOOL WINAPI CreateProcessW(LPCWSTR lpApplicationName, LPWSTR lpCommandLine,
                           LPSECURITY_ATTRIBUTES lpProcessAttributes,
                           LPSECURITY_ATTRIBUTES lpThreadAttributes, BOOL bInheritHandles,
                           DWORD dwCreationFlags, LPVOID lpEnvironment, LPCWSTR lpCurrentDirectory,
                           LPSTARTUPINFOW lpStartupInfo,
                           LPPROCESS_INFORMATION lpProcessInformation);

// The value's length without its zero when it fits into nSize characters;
// else the size needed with the zero, and the buffer is untouched. 0 with
// ERROR_ENVVAR_NOT_FOUND when there is no such variable. Names are found
// without regard to letter case.
DWORD WINAPI GetEnvironmentVariableW(LPCWSTR lpName, LPWSTR lpBuffer, DWORD nSize);
