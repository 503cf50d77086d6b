#include "platform/OpenFileDialog.h"

#include "platform/Exception.h"

namespace {

// Room for a few thousand names picked at once.
constexpr DWORD kBufferCharacters = 65536;

// The dialog's answer: one full path, or a folder and its names.
std::vector<std::wstring> Paths(const std::vector<wchar_t>& buffer) {
  std::vector<std::wstring> parts;
  for (std::size_t at = 0; at < buffer.size() && buffer[at] != L'\0';) {
    std::wstring part(buffer.data() + at);
    at += part.size() + 1;
    parts.push_back(std::move(part));
  }
  if (parts.size() <= 1) {
    return parts;
  }
  std::wstring folder = parts.front();
  if (!folder.empty() && folder.back() != L'\\') {
    folder += L'\\';
  }
  std::vector<std::wstring> paths;
  for (std::size_t i = 1; i < parts.size(); ++i) {
    paths.push_back(folder + parts[i]);
  }
  return paths;
}

}  // namespace

std::vector<std::wstring> AskForFiles(HWND owner, const std::wstring& title,
                                      const std::vector<std::wstring>& filter, bool multiple) {
  std::wstring filterText;
  for (const std::wstring& part : filter) {
    filterText += part;
    filterText += L'\0';
  }
  filterText += L'\0';
  std::vector<wchar_t> buffer(kBufferCharacters, L'\0');
  OPENFILENAMEW dialog{};
  dialog.lStructSize = sizeof dialog;
  dialog.hwndOwner = owner;
  dialog.lpstrFilter = filterText.c_str();
  dialog.nFilterIndex = 1;
  dialog.lpstrFile = buffer.data();
  dialog.nMaxFile = kBufferCharacters;
  dialog.lpstrTitle = title.c_str();
  // The program's current folder stays where it is: its settings file is
  // found from there.
  dialog.Flags = OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY |
                 OFN_NOCHANGEDIR | (multiple ? OFN_ALLOWMULTISELECT : 0);
  if (!GetOpenFileNameW(&dialog)) {
    const DWORD error = CommDlgExtendedError();
    if (error != 0) {
      throw Exception("Die Dateiauswahl ging nicht auf (Fehler " + std::to_string(error) + ")");
    }
    return {};
  }
  return Paths(buffer);
}
