#pragma once
// Stand-in of the kernel calls: an event that gives a pumping wait a handle,
// the wait for a handle or window input, the millisecond tick count, closing
// a handle, sleeping, and the thread's last error. Nothing signals an event
// but its initial state: the program never does.
#include <functional>

#include "platform/standin/Types.h"

struct _SECURITY_ATTRIBUTES;
using LPSECURITY_ATTRIBUTES = _SECURITY_ATTRIBUTES*;

inline constexpr DWORD INFINITE = 0xFFFFFFFF;
inline constexpr DWORD WAIT_OBJECT_0 = 0;
inline constexpr DWORD WAIT_TIMEOUT = 258;
inline constexpr DWORD WAIT_FAILED = 0xFFFFFFFF;

// A wake mask of MsgWaitForMultipleObjects; the stand-in wakes on any input
// for any mask, since all its input is posted messages and timers.
inline constexpr DWORD QS_ALLINPUT = 0x04FF;

HANDLE WINAPI CreateEventA(LPSECURITY_ATTRIBUTES lpEventAttributes, BOOL bManualReset,
                           BOOL bInitialState, LPCSTR lpName);
// Closes any handle that a stand-in call handed out; FALSE for anything else.
BOOL WINAPI CloseHandle(HANDLE hObject);
DWORD WINAPI GetTickCount();
// Returns WAIT_OBJECT_0 + i for a signalled handle i, WAIT_OBJECT_0 + nCount
// when the window thread's queue holds input, WAIT_TIMEOUT, or WAIT_FAILED for
// a handle that is not open.
DWORD WINAPI MsgWaitForMultipleObjects(DWORD nCount, const HANDLE* pHandles, BOOL fWaitAll,
                                       DWORD dwMilliseconds, DWORD dwWakeMask);
// Each call is noted for the tests (TimerControl.h).
void WINAPI Sleep(DWORD dwMilliseconds);

union LARGE_INTEGER {
  LONGLONG QuadPart;
};

// The high-resolution counter runs on the stand-in's clock: in real time it
// counts nanoseconds of the steady clock; in simulated time it counts the
// simulated milliseconds, so a wait for a moment between two of them never
// waits for a clock that stands still. The frequency says which.
BOOL WINAPI QueryPerformanceCounter(LARGE_INTEGER* lpPerformanceCount);
BOOL WINAPI QueryPerformanceFrequency(LARGE_INTEGER* lpFrequency);

// The codes that the stand-in's calls leave as the thread's last error.
inline constexpr DWORD ERROR_SUCCESS = 0;
inline constexpr DWORD ERROR_FILE_NOT_FOUND = 2;
inline constexpr DWORD ERROR_PATH_NOT_FOUND = 3;
inline constexpr DWORD ERROR_ACCESS_DENIED = 5;
inline constexpr DWORD ERROR_INVALID_HANDLE = 6;
inline constexpr DWORD ERROR_WRITE_FAULT = 29;
inline constexpr DWORD ERROR_FILE_EXISTS = 80;
inline constexpr DWORD ERROR_INVALID_PARAMETER = 87;
inline constexpr DWORD ERROR_INSUFFICIENT_BUFFER = 122;
inline constexpr DWORD ERROR_INVALID_NAME = 123;
inline constexpr DWORD ERROR_ALREADY_EXISTS = 183;
inline constexpr DWORD ERROR_INVALID_FLAGS = 1004;

DWORD WINAPI GetLastError();
void WINAPI SetLastError(DWORD dwErrCode);

namespace standin {

// For the other call families of the stand-in (files, for instance): a new
// kernel handle that CloseHandle accepts once, running onClose then.
HANDLE NewKernelHandle(std::function<void()> onClose);

}  // namespace standin
