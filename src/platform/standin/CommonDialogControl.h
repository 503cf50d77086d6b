#pragma once
// Test control of the stand-in's open-file dialog: what each call asked and
// what the user answers.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/standin/Types.h"

namespace standin {

struct OpenFileRequest {
  HWND Owner = nullptr;
  std::wstring Title;
  // The filter's parts, description and pattern in turn.
  std::vector<std::wstring> Filter;
  DWORD Flags = 0;
};

// The folder and the names picked in it (one name: the file's full path is
// folder\name), or nothing for a cancel.
struct OpenFileAnswer {
  std::wstring Folder;
  std::vector<std::wstring> Names;
};
using OpenFileHandler = std::function<std::optional<OpenFileAnswer>(const OpenFileRequest&)>;

void AnswerOpenFileDialogs(OpenFileHandler handler);
std::vector<OpenFileRequest> OpenFileRequests();
// No handler (every dialog cancelled), no requests recorded.
void ResetCommonDialogs();

}  // namespace standin
