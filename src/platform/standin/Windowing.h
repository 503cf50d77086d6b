#pragma once
// Stand-in of the Windows windowing calls that the program makes on top-level
// windows: enumerating them, reading their class and title, and sending them a
// message. The windows themselves are made by tests (WindowControl.h) and by
// the headless user-interface framework.
#include "platform/standin/Types.h"

using WNDENUMPROC = BOOL(CALLBACK*)(HWND, LPARAM);

inline constexpr UINT WM_KEYDOWN = 0x0100;
inline constexpr UINT WM_KEYUP = 0x0101;
inline constexpr int VK_SPACE = 0x20;

// Calls lpEnumFunc for each top-level window that exists when the call starts,
// in enumeration order, until it returns FALSE; then the result is FALSE too.
BOOL WINAPI EnumWindows(WNDENUMPROC lpEnumFunc, LPARAM lParam);
// Both write at most nMaxCount - 1 characters and a terminating zero and
// return the number of characters written; for a window that does not exist
// they write nothing and return 0.
int WINAPI GetClassNameA(HWND hWnd, LPSTR lpClassName, int nMaxCount);
int WINAPI GetWindowTextA(HWND hWnd, LPSTR lpString, int nMaxCount);
// Runs the window's handler on the calling thread and returns its answer; a
// window that does not exist gets nothing and the answer is 0.
LRESULT WINAPI SendMessageA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam);

using PDWORD_PTR = DWORD_PTR*;
inline constexpr UINT SMTO_NORMAL = 0x0000;
inline constexpr UINT SMTO_ABORTIFHUNG = 0x0002;
inline constexpr DWORD ERROR_INVALID_WINDOW_HANDLE = 1400;
inline constexpr DWORD ERROR_TIMEOUT = 1460;
// As SendMessageA, for a window that answers; nonzero then, and the answer in
// *lpdwResult. A window that WindowControl.h marks hung gets nothing: the
// call fails with ERROR_TIMEOUT, at once with SMTO_ABORTIFHUNG and after the
// time-out without it. The handlers here run on the calling thread, so a
// handler that is merely slow still finishes and is answered.
LRESULT WINAPI SendMessageTimeoutA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam, UINT fuFlags,
                                   UINT uTimeout, PDWORD_PTR lpdwResult);
