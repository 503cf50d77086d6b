/*
 * Plays the open-file dialog without showing one. A call is turned into a request, recorded, and
 * passed to the handler that a test installed; the answer is then written into the caller's buffer
 * in the layout of the real dialog. The handler and the recorded requests are shared by all
 * threads under one mutex, while the extended error belongs to the calling thread.
 */
#include "platform/standin/CommonDialogs.h"

#include <mutex>

#include "platform/standin/CommonDialogControl.h"

namespace {

class Dialogs {
 public:
  static Dialogs& Instance() {
    static Dialogs dialogs;
    return dialogs;
  }

  std::mutex mutex;
  standin::OpenFileHandler handler;
  std::vector<standin::OpenFileRequest> requests;
};

thread_local DWORD lastDialogError = 0;

std::vector<std::wstring> FilterParts(LPCWSTR filter) {
  std::vector<std::wstring> parts;
  // Each step skips a part and its zero; an empty part ends the list. "Text\0*.txt\0\0" gives
  // "Text" and "*.txt", a null filter nothing.
  for (const wchar_t* at = filter; at != nullptr && *at != L'\0'; at += parts.back().size() + 1) {
    parts.emplace_back(at);
  }
  return parts;
}

// What the real dialog writes into lpstrFile for the answer.
std::wstring Written(const standin::OpenFileAnswer& answer, bool explorerMultiple) {
  std::wstring text;
  // Names must not be empty here, which the caller checks first. Without multiple selection only
  // the first name counts.
  if (answer.Names.size() == 1 || !explorerMultiple) {
    text = answer.Folder + L"\\" + answer.Names.front();
    text += L'\0';
  } else {
    text = answer.Folder;
    text += L'\0';
    for (const std::wstring& name : answer.Names) {
      text += name;
      text += L'\0';
    }
  }
  text += L'\0';
  return text;
}

}  // namespace

BOOL WINAPI GetOpenFileNameW(LPOPENFILENAMEW dialog) {
  lastDialogError = 0;
  standin::OpenFileRequest request;
  request.Owner = dialog->hwndOwner;
  request.Title = dialog->lpstrTitle != nullptr ? dialog->lpstrTitle : L"";
  request.Filter = FilterParts(dialog->lpstrFilter);
  request.Flags = dialog->Flags;
  standin::OpenFileHandler handler;
  {
    // The handler is copied and called after the lock is released, so it may itself use the
    // control functions without a deadlock.
    Dialogs& dialogs = Dialogs::Instance();
    std::lock_guard lock(dialogs.mutex);
    dialogs.requests.push_back(request);
    handler = dialogs.handler;
  }
  const std::optional<standin::OpenFileAnswer> answer =
      handler ? handler(request) : std::optional<standin::OpenFileAnswer>();
  if (!answer || answer->Names.empty()) {
    return FALSE;
  }
  const bool multiple =
      (dialog->Flags & OFN_ALLOWMULTISELECT) != 0 && (dialog->Flags & OFN_EXPLORER) != 0;
  const std::wstring text = Written(*answer, multiple);
  // The size counts characters including both closing zeros: folder C:\a and name b.mid need 10 +
  // 2 = 12.
  if (dialog->lpstrFile == nullptr || dialog->nMaxFile < text.size()) {
    if (dialog->lpstrFile != nullptr && dialog->nMaxFile >= 2) {
      // The needed size is split into its low and high 16 bits, so two characters must fit.
      dialog->lpstrFile[0] = static_cast<wchar_t>(text.size() & 0xFFFF);
      dialog->lpstrFile[1] = static_cast<wchar_t>(text.size() >> 16);
    }
    lastDialogError = FNERR_BUFFERTOOSMALL;
    return FALSE;
  }
  text.copy(dialog->lpstrFile, text.size());
  // One character, a backslash or a zero, follows the folder in both layouts, so this is the index
  // of the first name: 5 for C:\a.
  dialog->nFileOffset = static_cast<WORD>(answer->Folder.size() + 1);
  return TRUE;
}

DWORD WINAPI CommDlgExtendedError() {
  return lastDialogError;
}

namespace standin {

void AnswerOpenFileDialogs(OpenFileHandler handler) {
  Dialogs& dialogs = Dialogs::Instance();
  std::lock_guard lock(dialogs.mutex);
  dialogs.handler = std::move(handler);
}

std::vector<OpenFileRequest> OpenFileRequests() {
  Dialogs& dialogs = Dialogs::Instance();
  std::lock_guard lock(dialogs.mutex);
  return dialogs.requests;
}

void ResetCommonDialogs() {
  Dialogs& dialogs = Dialogs::Instance();
  std::lock_guard lock(dialogs.mutex);
  dialogs.handler = {};
  dialogs.requests.clear();
}

}  // namespace standin
