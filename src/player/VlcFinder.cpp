/*
 * Collects the paths where vlc.exe may be, from the registry, the environment and the user, and
 * picks the first that exists as a file. The order of collection is the order of preference, and
 * removing duplicates keeps the earliest entry. A source that is missing or unreadable adds
 * nothing and is not an error.
 */
#include "player/VlcFinder.h"

#include <cwctype>

#include "platform/Api.h"
#include "platform/UniqueHandle.h"

namespace {

constexpr wchar_t kVlcKey[] = L"SOFTWARE\\VideoLAN\\VLC";
constexpr wchar_t kVlcUnderProgramFolder[] = L"\\VideoLAN\\VLC\\vlc.exe";
constexpr wchar_t kExecutable[] = L"\\vlc.exe";

struct RegistryKeyTraits {
  using Handle = HKEY;
  static HKEY Invalid() noexcept { return nullptr; }
  static void Close(HKEY key) noexcept { RegCloseKey(key); }
};
using UniqueRegistryKey = UniqueHandle<RegistryKeyTraits>;

// A string value of the key, or nothing when there is none or it is no
// plain string.
std::optional<std::wstring> ReadString(HKEY key, const wchar_t* name) {
  DWORD size = 0;
  // Without a buffer the call only reports the size, in bytes.
  if (RegGetValueW(key, nullptr, name, RRF_RT_REG_SZ, nullptr, nullptr, &size) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  // The value may change between the two calls; a second size is taken.
  for (int attempt = 0; attempt < 3; ++attempt) {
    // One character more than reported: a size of 10 bytes gives 6 characters, or 12 bytes.
    std::wstring text(size / sizeof(wchar_t) + 1, L'\0');
    DWORD bytes = static_cast<DWORD>(text.size() * sizeof(wchar_t));
    const LSTATUS status =
        RegGetValueW(key, nullptr, name, RRF_RT_REG_SZ, nullptr, text.data(), &bytes);
    if (status == ERROR_SUCCESS) {
      // The text is cut at its first null, which drops the terminator and the unused rest of the
      // buffer.
      text.resize(text.find(L'\0') == std::wstring::npos ? text.size() : text.find(L'\0'));
      return text;
    }
    if (status != ERROR_MORE_DATA) {
      return std::nullopt;
    }
    // On ERROR_MORE_DATA the call has put the size it needs into bytes.
    size = bytes;
  }
  return std::nullopt;
}

void AddRegistryCandidates(REGSAM view, std::vector<std::wstring>& candidates) {
  HKEY opened = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kVlcKey, 0, KEY_QUERY_VALUE | view, &opened) !=
      ERROR_SUCCESS) {
    return;
  }
  // Owns the key from here on, so it is closed however the function ends.
  const UniqueRegistryKey key(opened);
  if (std::optional<std::wstring> executable = ReadString(key.Get(), nullptr)) {
    candidates.push_back(*executable);
  }
  if (std::optional<std::wstring> folder = ReadString(key.Get(), L"InstallDir")) {
    // kExecutable brings its own backslash, so one at the end of the folder would be doubled and
    // SamePath would miss the duplicate.
    if (!folder->empty() && folder->back() == L'\\') {
      folder->pop_back();
    }
    if (!folder->empty()) {
      candidates.push_back(*folder + kExecutable);
    }
  }
}

std::optional<std::wstring> Environment(const wchar_t* name) {
  DWORD size = GetEnvironmentVariableW(name, nullptr, 0);
  for (int attempt = 0; attempt < 3 && size > 0; ++attempt) {
    std::wstring value(size, L'\0');
    const DWORD length = GetEnvironmentVariableW(name, value.data(), size);
    // On success the length excludes the terminator and is below size; when the value has grown,
    // it is the size needed, terminator included, and the next attempt uses it. A variable that
    // vanished in between may give an empty string, which VlcCandidates skips.
    if (length < size) {
      value.resize(length);
      return value;
    }
    size = length;
  }
  return std::nullopt;
}

bool SamePath(const std::wstring& a, const std::wstring& b) {
  if (a.size() != b.size()) {
    return false;
  }
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::towlower(static_cast<std::wint_t>(a[i])) !=
        std::towlower(static_cast<std::wint_t>(b[i]))) {
      return false;
    }
  }
  return true;
}

bool IsFile(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

}  // namespace

std::vector<std::wstring> VlcCandidates(const std::wstring& userPath) {
  std::vector<std::wstring> found;
  AddRegistryCandidates(KEY_WOW64_64KEY, found);
  AddRegistryCandidates(KEY_WOW64_32KEY, found);
  // In a 32-bit process on 64-bit Windows %ProgramFiles% names the x86 folder, and %ProgramW6432%
  // the 64-bit one.
  for (const wchar_t* folder : {L"ProgramW6432", L"ProgramFiles", L"ProgramFiles(x86)"}) {
    if (std::optional<std::wstring> path = Environment(folder); path && !path->empty()) {
      found.push_back(*path + kVlcUnderProgramFolder);
    }
  }
  if (!userPath.empty()) {
    found.push_back(userPath);
  }
  std::vector<std::wstring> candidates;
  for (const std::wstring& path : found) {
    // An empty path counts as known from the start and so is never listed.
    bool known = path.empty();
    for (const std::wstring& listed : candidates) {
      known = known || SamePath(listed, path);
    }
    if (!known) {
      candidates.push_back(path);
    }
  }
  return candidates;
}

std::optional<std::wstring> FindVlc(const std::wstring& userPath) {
  for (const std::wstring& candidate : VlcCandidates(userPath)) {
    if (IsFile(candidate)) {
      return candidate;
    }
  }
  return std::nullopt;
}
