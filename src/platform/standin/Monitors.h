#pragma once
// Stand-in of the Windows calls that find the monitor a rectangle lies on and
// that monitor's bounds and work area. The monitors are a test's choice
// (MonitorControl.h); until then there is one of 1920 x 1080 pixels at the
// origin whose work area leaves 40 pixels at the bottom for a task bar.
#include "platform/standin/Glass.h"  // RECT
#include "platform/standin/Types.h"

struct HMONITOR__;
using HMONITOR = HMONITOR__*;

struct MONITORINFO {
  DWORD cbSize;
  RECT rcMonitor;
  RECT rcWork;
  DWORD dwFlags;
};
using LPMONITORINFO = MONITORINFO*;

inline constexpr DWORD MONITOR_DEFAULTTONULL = 0;
inline constexpr DWORD MONITOR_DEFAULTTOPRIMARY = 1;
inline constexpr DWORD MONITOR_DEFAULTTONEAREST = 2;
inline constexpr DWORD MONITORINFOF_PRIMARY = 1;

// The monitor that the rectangle shares the most area with; when it lies on
// none: null, the primary monitor or the nearest one, as dwFlags says.
HMONITOR WINAPI MonitorFromRect(const RECT* lprc, DWORD dwFlags);
// Fails for a handle that names no monitor or a record whose cbSize is wrong.
BOOL WINAPI GetMonitorInfoA(HMONITOR hMonitor, LPMONITORINFO lpmi);
