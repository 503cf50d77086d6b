/*
 * Plays the part of Windows that deals with window frames, glass and metrics, from a table of
 * window states instead of a real desktop. The Windows calls read that table or record in it what
 * the program asked for; the functions in namespace standin let a test set the state and read the
 * records back. One mutex guards it all. Messages to windows are sent with the mutex free, because
 * a window's handler may call back into these functions. EntryPoint serves the calls that are
 * looked up by library and name.
 */
#include "platform/standin/Glass.h"

#include <map>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/standin/GlassControl.h"
#include "platform/standin/GlassEntryPoints.h"
#include "platform/standin/Power.h"
#include "platform/standin/Windowing.h"

namespace {

// The vectors grow in call order and are cleared only by ResetGlass. Both rectangles start empty,
// so a hit test finds no part of a window until a test sets its geometry.
struct WindowState {
  LONG exStyle = 0;
  std::vector<LONG> exStyleWrites;
  // Empty until attributes are accepted, and again once the layered style is removed.
  std::optional<standin::ColorKey> colorKey;
  std::vector<standin::FrameMargins> extensions;
  std::vector<UINT> redraws;
  std::vector<WPARAM> systemCommands;
  RECT windowRect{};
  // In screen coordinates like windowRect; GetClientRect moves it to the origin.
  RECT clientRect{};
  bool iconic = false;
  UINT showCmd = SW_SHOWNORMAL;
};

std::map<int, int> DefaultMetrics() {
  return {{SM_CYCAPTION, 22}, {SM_CXDLGFRAME, 3}, {SM_CYDLGFRAME, 3},
          {SM_CXFRAME, 8},    {SM_CYFRAME, 8},    {SM_CYSMCAPTION, 17}};
}

// What the system knows about windows beyond their class and title. Windows
// are looked up by handle; one that the table has not seen yet has the
// state of a new window.
class GlassSystem {
 public:
  static GlassSystem& Instance() {
    static GlassSystem system;
    return system;
  }

  std::mutex mutex;
  std::map<HWND, WindowState> windows;
  bool composition = true;
  POINT cursor{0, 0};
  std::map<int, int> metrics = DefaultMetrics();
  int captureReleases = 0;

  // An unknown handle, even null, gets an entry with the default state. The caller holds the
  // mutex; the reference stays valid while other windows are added, until the table is cleared.
  WindowState& Window(HWND window) { return windows[window]; }
};

using Lock = std::lock_guard<std::mutex>;

// The right and bottom edges are outside: from left 0 to right 10, x 9 is inside and 10 is not. An
// empty rectangle contains no point.
bool Inside(const RECT& rect, LONG x, LONG y) {
  return x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom;
}

HRESULT WINAPI StandinDwmIsCompositionEnabled(BOOL* pfEnabled) {
  if (pfEnabled == nullptr) {
    return static_cast<HRESULT>(0x80070057);  // E_INVALIDARG
  }
  GlassSystem& system = GlassSystem::Instance();
  Lock lock(system.mutex);
  *pfEnabled = system.composition ? TRUE : FALSE;
  return S_OK;
}

HRESULT WINAPI StandinDwmExtendFrameIntoClientArea(HWND hWnd, const MARGINS* pMarInset) {
  if (pMarInset == nullptr || hWnd == nullptr) {
    return static_cast<HRESULT>(0x80070057);
  }
  GlassSystem& system = GlassSystem::Instance();
  Lock lock(system.mutex);
  // With composition off the call fails and records nothing, so FrameExtensions lists only
  // accepted calls.
  if (!system.composition) {
    return DWM_E_COMPOSITIONDISABLED;
  }
  system.Window(hWnd).extensions.push_back(
      standin::FrameMargins{pMarInset->cxLeftWidth, pMarInset->cxRightWidth, pMarInset->cyTopHeight,
                            pMarInset->cyBottomHeight});
  return S_OK;
}

BOOL WINAPI StandinSetLayeredWindowAttributes(HWND hwnd, COLORREF crKey, BYTE bAlpha,
                                              DWORD dwFlags) {
  GlassSystem& system = GlassSystem::Instance();
  Lock lock(system.mutex);
  WindowState& window = system.Window(hwnd);
  // As on Windows: only a layered window takes the attributes.
  if ((window.exStyle & WS_EX_LAYERED) == 0) {
    return FALSE;
  }
  window.colorKey = standin::ColorKey{crKey, bAlpha, dwFlags};
  return TRUE;
}

template <class Function>
FARPROC AsFarProc(Function function) {
  // The address must be cast back to the function's real signature before it is called.
  return reinterpret_cast<FARPROC>(reinterpret_cast<void (*)()>(function));
}

// The caller must not hold the mutex: SendMessageA returns only after the window has handled the
// message, and DefWindowProcA locks it.
void SendToEveryWindow(UINT message, WPARAM wParam) {
  const std::pair<UINT, WPARAM> sent{message, wParam};
  // EnumWindows takes a plain function pointer, so the lambda captures nothing and gets the
  // message through the parameter. The pair on the stack is still alive, as the callbacks run
  // before EnumWindows returns.
  EnumWindows(
      [](HWND window, LPARAM parameter) -> BOOL {
        const auto* sent = reinterpret_cast<const std::pair<UINT, WPARAM>*>(parameter);
        SendMessageA(window, sent->first, sent->second, 0);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&sent));
}

}  // namespace

LONG WINAPI GetWindowLongA(HWND hWnd, int nIndex) {
  GlassSystem& system = GlassSystem::Instance();
  Lock lock(system.mutex);
  // Only the extended style is kept; another index reads as 0, and SetWindowLongA ignores it.
  if (nIndex != GWL_EXSTYLE) {
    return 0;
  }
  return system.Window(hWnd).exStyle;
}

LONG WINAPI SetWindowLongA(HWND hWnd, int nIndex, LONG dwNewLong) {
  GlassSystem& system = GlassSystem::Instance();
  Lock lock(system.mutex);
  if (nIndex != GWL_EXSTYLE) {
    return 0;
  }
  WindowState& window = system.Window(hWnd);
  const LONG previous = window.exStyle;
  window.exStyle = dwNewLong;
  // Recorded even when the value is unchanged, so a test can count needless writes.
  window.exStyleWrites.push_back(dwNewLong);
  // Setting the layered bit again later does not bring the old attributes back; they must be set
  // anew.
  if ((dwNewLong & WS_EX_LAYERED) == 0) {
    window.colorKey.reset();
  }
  return previous;
}

BOOL WINAPI RedrawWindow(HWND hWnd, const RECT*, HRGN, UINT flags) {
  GlassSystem& system = GlassSystem::Instance();
  Lock lock(system.mutex);
  // Nothing is painted; the flags are the only trace, and the rectangle and region are not kept.
  system.Window(hWnd).redraws.push_back(flags);
  return TRUE;
}

BOOL WINAPI IsIconic(HWND hWnd) {
  GlassSystem& system = GlassSystem::Instance();
  Lock lock(system.mutex);
  return system.Window(hWnd).iconic ? TRUE : FALSE;
}

BOOL WINAPI GetWindowPlacement(HWND hWnd, WINDOWPLACEMENT* lpwndpl) {
  // The caller must fill in length before the call, or it fails and the structure is left
  // untouched.
  if (lpwndpl == nullptr || lpwndpl->length != sizeof(WINDOWPLACEMENT)) {
    return FALSE;
  }
  GlassSystem& system = GlassSystem::Instance();
  Lock lock(system.mutex);
  const WindowState& window = system.Window(hWnd);
  lpwndpl->flags = 0;
  lpwndpl->showCmd = window.showCmd;
  lpwndpl->rcNormalPosition = window.windowRect;
  return TRUE;
}

BOOL WINAPI GetCursorPos(POINT* lpPoint) {
  if (lpPoint == nullptr) {
    return FALSE;
  }
  GlassSystem& system = GlassSystem::Instance();
  Lock lock(system.mutex);
  *lpPoint = system.cursor;
  return TRUE;
}

BOOL WINAPI GetWindowRect(HWND hWnd, LPRECT lpRect) {
  if (lpRect == nullptr) {
    return FALSE;
  }
  GlassSystem& system = GlassSystem::Instance();
  Lock lock(system.mutex);
  *lpRect = system.Window(hWnd).windowRect;
  return TRUE;
}

BOOL WINAPI GetClientRect(HWND hWnd, LPRECT lpRect) {
  if (lpRect == nullptr) {
    return FALSE;
  }
  GlassSystem& system = GlassSystem::Instance();
  Lock lock(system.mutex);
  // A client area set as left 8, top 30, right 208, bottom 130 is returned as 0, 0, 200, 100.
  const RECT& client = system.Window(hWnd).clientRect;
  *lpRect = RECT{0, 0, client.right - client.left, client.bottom - client.top};
  return TRUE;
}

int WINAPI GetSystemMetrics(int nIndex) {
  GlassSystem& system = GlassSystem::Instance();
  Lock lock(system.mutex);
  // Uses find because the index operator would add an entry for an unknown metric; such a metric
  // reads as 0.
  const auto found = system.metrics.find(nIndex);
  return found != system.metrics.end() ? found->second : 0;
}

BOOL WINAPI ReleaseCapture() {
  GlassSystem& system = GlassSystem::Instance();
  Lock lock(system.mutex);
  ++system.captureReleases;
  return TRUE;
}

LRESULT WINAPI DefWindowProcA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
  GlassSystem& system = GlassSystem::Instance();
  Lock lock(system.mutex);
  WindowState& window = system.Window(hWnd);
  switch (Msg) {
    case WM_NCHITTEST: {
      // The point in screen coordinates, as signed 16-bit halves.
      const auto x = static_cast<std::int16_t>(lParam & 0xFFFF);
      // The signed type matters for points left of or above the origin: a half of 0xFFF6 is -10,
      // where an unsigned one would give 65526.
      const auto y = static_cast<std::int16_t>((lParam >> 16) & 0xFFFF);
      // The client area is tested first because it lies within the window. With a window of 0, 0,
      // 216, 138 and a client area of 8, 30, 208, 130, the point (100, 10) is HTCAPTION, (4, 60)
      // is HTBORDER and (216, 60) is HTNOWHERE.
      if (Inside(window.clientRect, x, y)) {
        return HTCLIENT;
      }
      if (!Inside(window.windowRect, x, y)) {
        return HTNOWHERE;
      }
      return y < window.clientRect.top ? HTCAPTION : HTBORDER;
    }
    case WM_SYSCOMMAND:
      // The command is only noted, with its value whole; the window is not moved, minimized or
      // closed.
      window.systemCommands.push_back(wParam);
      return 0;
    default:
      return 0;
  }
}

namespace standin {

namespace detail {

// Both names must match exactly, letter case included. A null result means that the library has no
// such function, as with GetProcAddress.
FARPROC EntryPoint(const std::string& library, const std::string& name) {
  if (library == "dwmapi.dll") {
    if (name == "DwmIsCompositionEnabled") {
      return AsFarProc(&StandinDwmIsCompositionEnabled);
    }
    if (name == "DwmExtendFrameIntoClientArea") {
      return AsFarProc(&StandinDwmExtendFrameIntoClientArea);
    }
  }
  if (library == "user32.dll" && name == "SetLayeredWindowAttributes") {
    return AsFarProc(&StandinSetLayeredWindowAttributes);
  }
  if (library == "kernel32.dll" && name == "SetProcessInformation") {
    return AsFarProc(&SetProcessInformation);
  }
  return nullptr;
}

}  // namespace detail

void SetComposition(bool on) {
  {
    GlassSystem& system = GlassSystem::Instance();
    Lock lock(system.mutex);
    // Setting the state it already has sends no messages.
    if (system.composition == on) {
      return;
    }
    // Changed before the messages go out, so a handler that asks gets the new state. The block
    // ends here to free the mutex before the sending.
    system.composition = on;
  }
  SendToEveryWindow(WM_DWMCOMPOSITIONCHANGED, 0);
  SendToEveryWindow(WM_DWMNCRENDERINGCHANGED, on ? TRUE : FALSE);
}

bool CompositionOn() {
  GlassSystem& system = GlassSystem::Instance();
  Lock lock(system.mutex);
  return system.composition;
}

// No state changes here; the windows are only told.
void ChangeTheme() {
  SendToEveryWindow(WM_THEMECHANGED, 0);
}

std::optional<ColorKey> LayeredAttributes(HWND window) {
  GlassSystem& system = GlassSystem::Instance();
  Lock lock(system.mutex);
  return system.Window(window).colorKey;
}

// Like the other readers of records, returns a copy made under the mutex, which later calls do not
// change.
std::vector<FrameMargins> FrameExtensions(HWND window) {
  GlassSystem& system = GlassSystem::Instance();
  Lock lock(system.mutex);
  return system.Window(window).extensions;
}

std::vector<LONG> ExtendedStyleWrites(HWND window) {
  GlassSystem& system = GlassSystem::Instance();
  Lock lock(system.mutex);
  return system.Window(window).exStyleWrites;
}

std::vector<UINT> Redraws(HWND window) {
  GlassSystem& system = GlassSystem::Instance();
  Lock lock(system.mutex);
  return system.Window(window).redraws;
}

std::vector<WPARAM> SystemCommands(HWND window) {
  GlassSystem& system = GlassSystem::Instance();
  Lock lock(system.mutex);
  return system.Window(window).systemCommands;
}

int CaptureReleases() {
  GlassSystem& system = GlassSystem::Instance();
  Lock lock(system.mutex);
  return system.captureReleases;
}

// Only the position changes; no window gets a mouse message.
void SetCursor(POINT screen) {
  GlassSystem& system = GlassSystem::Instance();
  Lock lock(system.mutex);
  system.cursor = screen;
}

// Both rectangles are in screen coordinates, and no size or move message is sent.
void SetWindowGeometry(HWND window, const RECT& windowRect, const RECT& clientRect) {
  GlassSystem& system = GlassSystem::Instance();
  Lock lock(system.mutex);
  WindowState& state = system.Window(window);
  state.windowRect = windowRect;
  state.clientRect = clientRect;
}

// The two values are stored as given, and neither is derived from the other, so a test must pass a
// matching pair.
void SetWindowShowState(HWND window, bool iconic, UINT showCmd) {
  GlassSystem& system = GlassSystem::Instance();
  Lock lock(system.mutex);
  WindowState& state = system.Window(window);
  state.iconic = iconic;
  state.showCmd = showCmd;
}

void SetSystemMetric(int index, int value) {
  GlassSystem& system = GlassSystem::Instance();
  Lock lock(system.mutex);
  system.metrics[index] = value;
}

void ResetGlass() {
  // Called before the lock is taken, so it runs with this mutex free.
  detail::ResetLibraries();
  GlassSystem& system = GlassSystem::Instance();
  Lock lock(system.mutex);
  system.windows.clear();
  system.composition = true;
  system.cursor = POINT{0, 0};
  // The whole map is replaced, so metrics that a test added go away along with changed ones.
  system.metrics = DefaultMetrics();
  system.captureReleases = 0;
}

}  // namespace standin
