#pragma once
// The system's dialog to pick existing files (GetOpenFileNameW).
#include <string>
#include <vector>

#include "platform/Api.h"

// The files the user picked, as full paths, in the dialog's order; none when
// the user cancelled. filter holds a description and its patterns in turn
// ("Medien", "*.mp4;*.wav", ...). Throws Exception when the dialog fails.
std::vector<std::wstring> AskForFiles(HWND owner, const std::wstring& title,
                                      const std::vector<std::wstring>& filter, bool multiple);
