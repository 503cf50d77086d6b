#pragma once
// The backend seam of what belongs to no window: the message box, and the
// look a message gets before it is dispatched.
#include <string>

#include "framework/Types.h"
#include "platform/Api.h"

// Prepares the backend once, before the first window (common controls 6).
void InitializeBackendImpl();
// Shows a modal message box (MB_ flags) and answers the button pressed (IDOK).
int ShowMessageBoxImpl(HWND owner, const std::string& text, const std::string& caption, UINT flags);
// True when the backend has handled the message itself (keyboard navigation
// between the controls of a dialog, for instance).
bool PreTranslateMessageImpl(MSG& message);
// The desktop that forms are kept on when the framework places them: every
// screen together, in screen coordinates.
TRect DesktopRectImpl();
