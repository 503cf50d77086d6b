#include "framework/SystemImpl.h"

#include <commctrl.h>

#include "framework/win32/FormWindows.h"
#include "framework/win32/Text.h"

void InitializeBackendImpl() {
  INITCOMMONCONTROLSEX controls{};
  controls.dwSize = sizeof controls;
  controls.dwICC = ICC_STANDARD_CLASSES | ICC_BAR_CLASSES;
  InitCommonControlsEx(&controls);
}

int ShowMessageBoxImpl(HWND owner, const std::string& text, const std::string& caption,
                       UINT flags) {
  return MessageBoxW(owner, Widen(text).c_str(), Widen(caption).c_str(), flags);
}

bool PreTranslateMessageImpl(MSG& message) {
  // Tab, Shift+Tab and the arrow keys move between a form's controls, as in
  // a dialog; only our own forms are asked.
  HWND root = GetAncestor(message.hwnd, GA_ROOT);
  if (root == nullptr || !win32::IsFormWindow(root)) {
    return false;
  }
  return IsDialogMessageW(root, &message) != FALSE;
}

TRect DesktopRectImpl() {
  return TRect{GetSystemMetrics(SM_XVIRTUALSCREEN), GetSystemMetrics(SM_YVIRTUALSCREEN),
               GetSystemMetrics(SM_CXVIRTUALSCREEN), GetSystemMetrics(SM_CYVIRTUALSCREEN)};
}
