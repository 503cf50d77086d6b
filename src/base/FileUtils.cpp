#include "base/FileUtils.h"

#include <algorithm>

#include "platform/UniqueHandle.h"

namespace {

// WriteFile takes a 32-bit count; the files here are far smaller, but a chunk
// keeps the arithmetic honest.
constexpr DWORD ChunkSize = 64 * 1024;

// Another instance of the program holds the file for the few milliseconds of
// its own read or replacement; this outlasts that and still ends a close
// within a second. Windows refuses to replace a file that anyone has open,
// even one opened with shared deletion, so readers make writers wait too.
constexpr int kHeldAttempts = 40;
constexpr DWORD kHeldRetryMs = 25;
// New files beside the target are tried under this many names; more are only
// left behind by crashes.
constexpr int kTemporaryNames = 100;

// Windows refuses to replace a file that is open without shared deletion with
// either code.
bool IsHeldByAnother(DWORD error) {
  return error == ERROR_SHARING_VIOLATION || error == ERROR_ACCESS_DENIED;
}

bool WriteAll(HANDLE file, std::string_view text) {
  while (!text.empty()) {
    DWORD count = static_cast<DWORD>(std::min<std::size_t>(text.size(), ChunkSize));
    DWORD written = 0;
    if (!WriteFile(file, text.data(), count, &written, nullptr) || written == 0) {
      return false;
    }
    text.remove_prefix(written);
  }
  return true;
}

// A new file of the bytes beside the target, flushed to the disk; its name, or
// nothing when none can be made.
std::optional<std::string> WriteTemporaryBeside(const std::string& fileName,
                                                std::string_view text) {
  for (int n = 0; n < kTemporaryNames; ++n) {
    std::string name = fileName + ".~" + std::to_string(n);
    // Not shared: a second writer of the same name takes the next one.
    UniqueFile file(CreateFileA(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) {
      if (GetLastError() == ERROR_FILE_EXISTS || GetLastError() == ERROR_ALREADY_EXISTS ||
          GetLastError() == ERROR_SHARING_VIOLATION) {
        continue;
      }
      return std::nullopt;
    }
    const bool written = WriteAll(file.Get(), text) && FlushFileBuffers(file.Get());
    file.Reset();
    if (!written) {
      DeleteFileA(name.c_str());
      return std::nullopt;
    }
    return name;
  }
  return std::nullopt;
}

bool IsSeparator(char c) {
  return c == '\\' || c == '/';
}

}  // namespace

bool FileExists(const std::string& fileName) {
  DWORD attributes = GetFileAttributesA(fileName.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool DirectoryExists(const std::string& directory) {
  DWORD attributes = GetFileAttributesA(directory.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool ForceDirectories(const std::string& directory) {
  std::string path = directory;
  while (!path.empty() && IsSeparator(path.back())) {
    path.pop_back();
  }
  // A drive's root is there or it is not; it cannot be created.
  if (path.empty() || (path.size() == 2 && path[1] == ':')) {
    return DirectoryExists(path + "\\");
  }
  if (DirectoryExists(path)) {
    return true;
  }
  auto parentEnd = std::find_if(path.rbegin(), path.rend(), IsSeparator);
  if (parentEnd != path.rend()) {
    std::string parent(path.begin(), parentEnd.base());
    if (!ForceDirectories(parent)) {
      return false;
    }
  }
  return CreateDirectoryA(path.c_str(), nullptr) != FALSE || DirectoryExists(path);
}

std::optional<std::string> ReadFileText(const std::string& fileName) {
  // Shared for deletion too, so that reading never keeps another instance
  // from replacing the file.
  UniqueFile file;
  for (int attempt = 1;; ++attempt) {
    file = UniqueFile(CreateFileA(fileName.c_str(), GENERIC_READ,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (file || attempt == kHeldAttempts || GetLastError() != ERROR_SHARING_VIOLATION) {
      break;
    }
    Sleep(kHeldRetryMs);
  }
  if (!file) {
    return std::nullopt;
  }
  std::string text;
  char chunk[4096];
  for (;;) {
    DWORD count = 0;
    if (!ReadFile(file.Get(), chunk, sizeof chunk, &count, nullptr)) {
      return std::nullopt;
    }
    if (count == 0) {
      return text;
    }
    text.append(chunk, count);
  }
}

bool WriteFileText(const std::string& fileName, std::string_view text) {
  UniqueFile file(CreateFileA(fileName.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                              CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  return file && WriteAll(file.Get(), text);
}

bool ReplaceFileText(const std::string& fileName, std::string_view text) {
  const std::optional<std::string> temporary = WriteTemporaryBeside(fileName, text);
  if (!temporary) {
    return false;
  }
  for (int attempt = 1;; ++attempt) {
    if (MoveFileExA(temporary->c_str(), fileName.c_str(),
                    MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
      return true;
    }
    if (attempt == kHeldAttempts || !IsHeldByAnother(GetLastError())) {
      break;
    }
    Sleep(kHeldRetryMs);
  }
  DeleteFileA(temporary->c_str());
  return false;
}
