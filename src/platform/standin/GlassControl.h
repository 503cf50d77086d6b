#pragma once
// Test control of the system around a glass frame: the version the system
// reports, the desktop window manager's library and the entry points it and
// user32 offer, desktop composition and the theme (changes are announced to
// every top-level window as a real system does), pointer, window geometry and
// placement, system metrics; and a read-back of what a window was given: its
// extended style, colour key, frame extension, redraws and system commands.
#include <optional>
#include <string>
#include <vector>

#include "platform/standin/Glass.h"
#include "platform/standin/System.h"

namespace standin {

struct SystemVersion {
  bool callSucceeds = true;
  DWORD platformId = VER_PLATFORM_WIN32_NT;
  DWORD major = 6;
  DWORD minor = 1;
};
void SetSystemVersion(const SystemVersion& version);

// "dwmapi.dll" present or not; while absent LoadLibraryA answers nullptr.
void SetDwmLibraryPresent(bool present);
// "DwmIsCompositionEnabled", "DwmExtendFrameIntoClientArea" (dwmapi.dll),
// "SetLayeredWindowAttributes" (user32.dll) or "SetProcessInformation"
// (kernel32.dll, as before Windows 8): GetProcAddress answers nullptr.
void RemoveEntryPoint(const std::string& name);
// References that LoadLibraryA handed out and FreeLibrary has not taken back.
int DwmLibraryReferences();
int DwmLibraryLoads();

// A change sends WM_DWMCOMPOSITIONCHANGED, then WM_DWMNCRENDERINGCHANGED with
// the new state, to every top-level window; setting the same state sends nothing.
void SetComposition(bool on);
bool CompositionOn();
// Sends WM_THEMECHANGED to every top-level window.
void ChangeTheme();

struct ColorKey {
  COLORREF key;
  BYTE alpha;
  DWORD flags;
};
// The attributes a window holds; none until they are set, and none again once
// the window loses its layered style.
std::optional<ColorKey> LayeredAttributes(HWND window);
struct FrameMargins {
  int left;
  int right;
  int top;
  int bottom;
  friend bool operator==(const FrameMargins&, const FrameMargins&) = default;
};
// Every extension the window manager applied to the window, in order.
std::vector<FrameMargins> FrameExtensions(HWND window);
// Every value SetWindowLongA wrote as the window's extended style, in order.
std::vector<LONG> ExtendedStyleWrites(HWND window);
// The flags of every RedrawWindow for the window, in order.
std::vector<UINT> Redraws(HWND window);
// The first parameters of the system commands that reached the default
// window procedure of the window, in order.
std::vector<WPARAM> SystemCommands(HWND window);
int CaptureReleases();

void SetCursor(POINT screen);
// The window's rectangle and its client area, both in screen coordinates.
void SetWindowGeometry(HWND window, const RECT& windowRect, const RECT& clientRect);
// Not minimised and SW_SHOWNORMAL until set otherwise.
void SetWindowShowState(HWND window, bool iconic, UINT showCmd);
void SetSystemMetric(int index, int value);

// Back to a Windows 7 with the library, every entry point and composition on,
// default metrics, the pointer at 0, 0, and no window state.
void ResetGlass();

}  // namespace standin
