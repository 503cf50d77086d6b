#pragma once
// Stand-in of the windowing calls around a glass frame: the extended window
// style, redrawing, the window's placement and geometry, the pointer, the
// system metrics, mouse capture and the default window procedure. The desktop
// window manager's calls and SetLayeredWindowAttributes have no declaration
// here: as on Windows, they are reached only through GetProcAddress.
#include "platform/standin/Messages.h"
#include "platform/standin/Types.h"

using COLORREF = DWORD;
using HRESULT = LONG;

struct HRGN__;
using HRGN = HRGN__*;

struct RECT {
  LONG left;
  LONG top;
  LONG right;
  LONG bottom;
};
using LPRECT = RECT*;

struct WINDOWPLACEMENT {
  UINT length;
  UINT flags;
  UINT showCmd;
  POINT ptMinPosition;
  POINT ptMaxPosition;
  RECT rcNormalPosition;
};

// The frame extension record of the desktop window manager.
struct MARGINS {
  int cxLeftWidth;
  int cxRightWidth;
  int cyTopHeight;
  int cyBottomHeight;
};

inline constexpr HRESULT S_OK = 0;
inline constexpr HRESULT DWM_E_COMPOSITIONDISABLED = static_cast<HRESULT>(0x80263001);

inline constexpr int GWL_EXSTYLE = -20;
inline constexpr LONG WS_EX_LAYERED = 0x00080000;
inline constexpr DWORD LWA_COLORKEY = 0x00000001;

inline constexpr UINT RDW_INVALIDATE = 0x0001;
inline constexpr UINT RDW_ERASE = 0x0004;
inline constexpr UINT RDW_ALLCHILDREN = 0x0080;
inline constexpr UINT RDW_FRAME = 0x0400;

inline constexpr UINT SW_HIDE = 0;
inline constexpr UINT SW_SHOWNORMAL = 1;
inline constexpr UINT SW_SHOWMINIMIZED = 2;
inline constexpr UINT SW_SHOWMAXIMIZED = 3;
inline constexpr UINT SW_MINIMIZE = 6;

inline constexpr int SM_CYCAPTION = 4;
inline constexpr int SM_CXDLGFRAME = 7;
inline constexpr int SM_CYDLGFRAME = 8;
inline constexpr int SM_CXFRAME = 32;
inline constexpr int SM_CYFRAME = 33;
inline constexpr int SM_CYSMCAPTION = 51;

inline constexpr UINT WM_NCHITTEST = 0x0084;
inline constexpr UINT WM_SYSCOMMAND = 0x0112;
inline constexpr UINT WM_THEMECHANGED = 0x031A;
inline constexpr UINT WM_DWMCOMPOSITIONCHANGED = 0x031E;
inline constexpr UINT WM_DWMNCRENDERINGCHANGED = 0x031F;

inline constexpr LRESULT HTNOWHERE = 0;
inline constexpr LRESULT HTCLIENT = 1;
inline constexpr LRESULT HTCAPTION = 2;
inline constexpr LRESULT HTBORDER = 18;
inline constexpr WPARAM SC_MOVE = 0xF010;

LONG WINAPI GetWindowLongA(HWND hWnd, int nIndex);
// Answers the previous value.
LONG WINAPI SetWindowLongA(HWND hWnd, int nIndex, LONG dwNewLong);
BOOL WINAPI RedrawWindow(HWND hWnd, const RECT* lprcUpdate, HRGN hrgnUpdate, UINT flags);
BOOL WINAPI IsIconic(HWND hWnd);
// Fails unless the length field holds the size of the record.
BOOL WINAPI GetWindowPlacement(HWND hWnd, WINDOWPLACEMENT* lpwndpl);
BOOL WINAPI GetCursorPos(POINT* lpPoint);
BOOL WINAPI GetWindowRect(HWND hWnd, LPRECT lpRect);
BOOL WINAPI GetClientRect(HWND hWnd, LPRECT lpRect);
int WINAPI GetSystemMetrics(int nIndex);
BOOL WINAPI ReleaseCapture();
// What the system does with a message the window leaves alone: the hit test
// from the window's geometry, system commands noted (a move starts), 0 for
// everything else.
LRESULT WINAPI DefWindowProcA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam);
