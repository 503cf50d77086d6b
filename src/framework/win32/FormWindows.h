#pragma once
// What the win32 backend's windows and controls share: the form windows that
// exist, for the dialog keys of the message loop, and a form's font.
#include "platform/Api.h"

namespace win32 {

bool IsFormWindow(HWND window);
// The font that a form gives its controls; nullptr for the system's.
HFONT FormFont(HWND form);

}  // namespace win32
