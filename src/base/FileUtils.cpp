#include "base/FileUtils.h"

#include <algorithm>

#include "platform/UniqueHandle.h"

namespace {

// WriteFile takes a 32-bit count; the files here are far smaller, but a chunk
// keeps the arithmetic honest.
constexpr DWORD ChunkSize = 64 * 1024;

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
  UniqueFile file(CreateFileA(fileName.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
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
  if (!file) {
    return false;
  }
  while (!text.empty()) {
    DWORD count = static_cast<DWORD>(std::min<std::size_t>(text.size(), ChunkSize));
    DWORD written = 0;
    if (!WriteFile(file.Get(), text.data(), count, &written, nullptr) || written == 0) {
      return false;
    }
    text.remove_prefix(written);
  }
  return true;
}
