/*
 * Carries out the Windows file calls on host files through POSIX calls. A call takes the one mutex
 * of the shared FileSystem, turns its Windows path into a host path with Resolve, checks for
 * failures and only then touches the disk; a failure leaves through Fail, which sets the last
 * error. CreateFileA enters the descriptor in the handle table, ReadFile, WriteFile and
 * FlushFileBuffers find it there, and CloseHandle takes it out through FileSystem::Close. The test
 * controls at the end change the same state under the same mutex. That mutex is not recursive, so
 * code that holds it must not call another function that locks it.
 */
#include "platform/standin/Files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <map>
#include <mutex>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/WideText.h"
#include "platform/Windows1252.h"
#include "platform/standin/FileControl.h"

namespace fs = std::filesystem;

namespace {

// The access asked for at opening is kept beside the descriptor, so that reads and writes can be
// refused with the Windows error before the host is asked. The handle table owns the descriptor.
struct OpenFile {
  int descriptor;
  bool canRead;
  bool canWrite;
};

class FileSystem {
 public:
  // Runs at process exit, as the object is a function's static; it closes the descriptors that
  // were never closed and then deletes the private folder.
  ~FileSystem() {
    for (auto& [value, file] : handles) {
      ::close(file.descriptor);
    }
    RemovePrivateFolder();
  }

  // CloseHandle comes here through the kernel's handle table.
  void Close(int descriptor) {
    // Takes the mutex itself, so the close callback must not run while a file call holds it.
    std::lock_guard lock(mutex);
    // The search goes by descriptor because the callback is made before the handle value is known
    // and can carry nothing else. An open descriptor number is unique in the process, so at most
    // one entry matches.
    for (auto file = handles.begin(); file != handles.end(); ++file) {
      if (file->second.descriptor == descriptor) {
        ::close(descriptor);
        handles.erase(file);
        return;
      }
    }
  }

  // The folder that stands for both the drive root and the current folder
  // until a test maps them; a name of this process so that parallel test runs
  // never meet.
  const fs::path& PrivateFolder() {
    // An empty path means that the folder is not made yet; the first path that needs it creates
    // it. The caller holds the mutex.
    if (privateFolder.empty()) {
      std::error_code ignored;
      privateFolder =
          fs::temp_directory_path(ignored) / ("mtc-standin-" + std::to_string(::getpid()));
      fs::create_directories(privateFolder, ignored);
    }
    return privateFolder;
  }

  // Clearing the path lets PrivateFolder make the folder again, empty, on its next use. Mapped
  // folders are left alone.
  void RemovePrivateFolder() {
    if (!privateFolder.empty()) {
      std::error_code ignored;
      fs::remove_all(privateFolder, ignored);
      privateFolder.clear();
    }
  }

  fs::path Root() { return root ? *root : PrivateFolder(); }
  fs::path Current() { return current ? *current : PrivateFolder(); }

  std::mutex mutex;
  std::optional<fs::path> root;
  std::optional<fs::path> current;
  // Opens and moves that may still change the disk: -1 is no limit, 0 refuses, and a positive
  // number counts down.
  int writeBudget = -1;
  std::map<std::uintptr_t, OpenFile> handles;
  // Host paths held by "another process", with the refusals left (-1: for ever).
  std::map<fs::path, int> held;
  // Host paths that "another process" makes, with these contents, just after
  // a look finds them missing.
  std::map<fs::path, std::string> madeAfterMissingLook;

  // True when the held file refuses this access; counts the refusal.
  bool Refuses(const fs::path& host) {
    // With a count of 2, the first call leaves 1, the second reaches 0 and drops the entry, and
    // both are refused; the third finds nothing and passes. A negative count is not lowered. Since
    // asking uses up a refusal, callers ask only after their checks on the path.
    auto file = held.find(host);
    if (file == held.end()) {
      return false;
    }
    if (file->second > 0 && --file->second == 0) {
      held.erase(file);
    }
    return true;
  }

  // Creating, truncating, replacing or deleting changes the disk as writing does.
  bool SpendWrite() {
    // After FailFileWritesAfter(2), two calls lower the budget to 1 and 0 and succeed, and later
    // ones are refused without going below 0, which would mean no limit.
    if (writeBudget == 0) {
      return false;
    }
    if (writeBudget > 0) {
      --writeBudget;
    }
    return true;
  }

 private:
  fs::path privateFolder;
};

FileSystem& Files() {
  static FileSystem files;
  return files;
}

bool ValidComponent(std::string_view name) {
  for (char c : name) {
    // Without the cast, a letter above 0x7F would be negative where char is signed, and would be
    // refused as a control character.
    if (static_cast<unsigned char>(c) < 0x20 || std::strchr("<>:\"|?*", c) != nullptr) {
      return false;
    }
  }
  return true;
}

// Windows finds a name without regard to the case of letters, those of the
// ANSI code page included; the host does not, so existing names are looked up.
fs::path Child(const fs::path& folder, const std::string& name) {
  std::error_code ec;
  // An exact match wins, which matters on a host folder that holds two names differing only in
  // case.
  if (fs::exists(folder / name, ec)) {
    return folder / name;
  }
  // The error code overloads end the loop when the folder is missing or unreadable, where the
  // plain ones would throw.
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    if (SameName1252(it->path().filename().string(), name)) {
      return it->path();
    }
  }
  // A name that is not there keeps the caller's spelling, and a file created next gets that
  // spelling.
  return folder / name;
}

// When error is not ERROR_SUCCESS, host is empty and must not be used.
struct Resolved {
  fs::path host;
  DWORD error = ERROR_SUCCESS;
};

// One drive, C:; "." and ".." are taken apart here and ".." never climbs above
// the mapped folder it starts from.
Resolved Resolve(FileSystem& files, LPCSTR windowsPath) {
  if (windowsPath == nullptr || *windowsPath == '\0') {
    return {{}, ERROR_PATH_NOT_FOUND};
  }
  std::string path(windowsPath);
  for (char& c : path) {
    if (c == '/') {
      c = '\\';
    }
  }
  // Tested after the slashes are turned, so "//server/x" is refused like "\\server\x".
  if (path.rfind("\\\\", 0) == 0) {
    return {{}, ERROR_PATH_NOT_FOUND};  // network and device paths are not part of the stand-in
  }
  std::string_view rest = path;
  bool fromRoot = false;
  if (rest.size() >= 2 && rest[1] == ':') {
    if (rest[0] != 'C' && rest[0] != 'c') {
      return {{}, ERROR_PATH_NOT_FOUND};
    }
    rest.remove_prefix(2);
  }
  // The drive letter alone does not mean the root: "C:\a" starts at the root, but "C:a" starts at
  // the current folder, as "a" does.
  if (!rest.empty() && rest[0] == '\\') {
    fromRoot = true;
  }
  std::vector<std::string> components;
  // Splits at backslashes; doubled and trailing ones give empty parts, which are dropped.
  // "\a\.\b\..\c" becomes a, then a and b, then a again, and ends as a and c.
  while (!rest.empty()) {
    std::size_t end = rest.find('\\');
    std::string_view part = rest.substr(0, end);
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
    if (part.empty() || part == ".") {
      continue;
    }
    if (part == "..") {
      // With nothing left to take back the ".." is ignored, so "..\..\x" names x in the starting
      // folder.
      if (!components.empty()) {
        components.pop_back();
      }
      continue;
    }
    if (!ValidComponent(part)) {
      return {{}, ERROR_INVALID_NAME};
    }
    components.emplace_back(part);
  }
  // Chosen only once the whole path has passed, so a malformed path does not create the private
  // folder.
  fs::path host = fromRoot ? files.Root() : files.Current();
  // Each step searches the folder found by the step before, so letter case may differ at any level
  // of the path.
  for (const std::string& name : components) {
    host = Child(host, name);
  }
  return {host, ERROR_SUCCESS};
}

// Tells a missing file in an existing folder from a missing folder, which Windows reports as
// different errors.
DWORD Missing(const fs::path& host) {
  std::error_code ec;
  return fs::is_directory(host.parent_path(), ec) ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND;
}

// Covers what the earlier checks did not catch, such as a file that another process makes between
// the check and the open. Unlisted errors count as access denied.
DWORD FromErrno(int error) {
  switch (error) {
    case ENOENT:
    case ENOTDIR:
      return ERROR_PATH_NOT_FOUND;
    case EEXIST:
      return ERROR_FILE_EXISTS;
    default:
      return ERROR_ACCESS_DENIED;
  }
}

// The result type follows the second argument, so one helper serves calls that return a BOOL, a
// DWORD or a HANDLE.
template <class Result>
Result Fail(DWORD error, Result result) {
  SetLastError(error);
  return result;
}

}  // namespace

DWORD WINAPI GetFileAttributesA(LPCSTR lpFileName) {
  FileSystem& files = Files();
  std::lock_guard lock(files.mutex);
  Resolved path = Resolve(files, lpFileName);
  if (path.error != ERROR_SUCCESS) {
    return Fail(path.error, INVALID_FILE_ATTRIBUTES);
  }
  std::error_code ec;
  fs::file_status status = fs::status(path.host, ec);
  if (status.type() == fs::file_type::directory) {
    return FILE_ATTRIBUTE_DIRECTORY;
  }
  if (fs::exists(status)) {
    return FILE_ATTRIBUTE_ARCHIVE;
  }
  // Worked out before the planted file is made, so the caller is told of the state that its look
  // found.
  const DWORD missing = Missing(path.host);
  if (auto made = files.madeAfterMissingLook.find(path.host);
      made != files.madeAfterMissingLook.end()) {
    // The temporary stream is closed at the end of this statement, so the contents are written out
    // before the call returns. The entry is then erased and works once.
    std::ofstream(path.host, std::ios::binary) << made->second;
    files.madeAfterMissingLook.erase(made);
  }
  return Fail(missing, INVALID_FILE_ATTRIBUTES);
}

DWORD WINAPI GetFileAttributesW(LPCWSTR lpFileName) {
  if (lpFileName == nullptr) {
    return Fail(ERROR_PATH_NOT_FOUND, INVALID_FILE_ATTRIBUTES);
  }
  // The converted text lives until the call returns. No lock is taken here, as the called function
  // takes it.
  return GetFileAttributesA(WideToUtf8(lpFileName).c_str());
}

BOOL WINAPI CreateDirectoryA(LPCSTR lpPathName, LPSECURITY_ATTRIBUTES) {
  FileSystem& files = Files();
  std::lock_guard lock(files.mutex);
  Resolved path = Resolve(files, lpPathName);
  if (path.error != ERROR_SUCCESS) {
    return Fail(path.error, FALSE);
  }
  std::error_code ec;
  if (fs::exists(path.host, ec)) {
    return Fail(ERROR_ALREADY_EXISTS, FALSE);
  }
  // Only the last folder of the path is made; its parent must be there already.
  if (!fs::is_directory(path.host.parent_path(), ec)) {
    return Fail(ERROR_PATH_NOT_FOUND, FALSE);
  }
  if (!fs::create_directory(path.host, ec)) {
    return Fail(ERROR_ACCESS_DENIED, FALSE);
  }
  return TRUE;
}

HANDLE WINAPI CreateFileA(LPCSTR lpFileName, DWORD dwDesiredAccess, DWORD, LPSECURITY_ATTRIBUTES,
                          DWORD dwCreationDisposition, DWORD, HANDLE) {
  FileSystem& files = Files();
  std::lock_guard lock(files.mutex);
  const bool read = (dwDesiredAccess & GENERIC_READ) != 0;
  const bool write = (dwDesiredAccess & GENERIC_WRITE) != 0;
  // The range test relies on the five dispositions being the consecutive values 1 to 5, and leaves
  // the switch below no other value. Truncating needs write access.
  if (dwCreationDisposition < CREATE_NEW || dwCreationDisposition > TRUNCATE_EXISTING ||
      (dwCreationDisposition == TRUNCATE_EXISTING && !write)) {
    return Fail(ERROR_INVALID_PARAMETER, INVALID_HANDLE_VALUE);
  }
  Resolved path = Resolve(files, lpFileName);
  if (path.error != ERROR_SUCCESS) {
    return Fail(path.error, INVALID_HANDLE_VALUE);
  }
  std::error_code ec;
  if (!fs::is_directory(path.host.parent_path(), ec)) {
    return Fail(ERROR_PATH_NOT_FOUND, INVALID_HANDLE_VALUE);
  }
  fs::file_status status = fs::status(path.host, ec);
  const bool exists = fs::exists(status);
  if (fs::is_directory(status)) {
    return Fail(ERROR_ACCESS_DENIED, INVALID_HANDLE_VALUE);
  }

  // Asked only for a file that exists, so looking for a missing one uses up no refusal. A held
  // file gives the sharing error even for CREATE_NEW.
  if (exists && files.Refuses(path.host)) {
    return Fail(ERROR_SHARING_VIOLATION, INVALID_HANDLE_VALUE);
  }
  // O_CLOEXEC keeps the descriptor from programs that this process starts. With neither access
  // asked for, the file is opened for reading, but the table still refuses reads.
  int flags = O_CLOEXEC | (read && write ? O_RDWR : write ? O_WRONLY : O_RDONLY);
  switch (dwCreationDisposition) {
    case CREATE_NEW:
      if (exists) {
        return Fail(ERROR_FILE_EXISTS, INVALID_HANDLE_VALUE);
      }
      // O_EXCL makes the host test again for an existing file as it creates, which closes the gap
      // since the check above.
      flags |= O_CREAT | O_EXCL;
      break;
    case CREATE_ALWAYS:
      flags |= O_CREAT | O_TRUNC;
      break;
    case OPEN_EXISTING:
    case TRUNCATE_EXISTING:
      if (!exists) {
        return Fail(ERROR_FILE_NOT_FOUND, INVALID_HANDLE_VALUE);
      }
      flags |= dwCreationDisposition == TRUNCATE_EXISTING ? O_TRUNC : 0;
      break;
    case OPEN_ALWAYS:
      flags |= O_CREAT;
      break;
  }
  // Comes last before the open, so a request refused for another reason costs nothing. OPEN_ALWAYS
  // counts even for reading, as it may create the file.
  if ((write || (flags & (O_CREAT | O_TRUNC)) != 0) && !files.SpendWrite()) {
    return Fail(ERROR_ACCESS_DENIED, INVALID_HANDLE_VALUE);
  }
  int descriptor = ::open(path.host.c_str(), flags, 0666);
  if (descriptor < 0) {
    return Fail(FromErrno(errno), INVALID_HANDLE_VALUE);
  }
  // The kernel's handle table hands out the number, so that CloseHandle and a
  // wait tell a file from an event as Windows does.
  HANDLE handle = standin::NewKernelHandle([descriptor] { Files().Close(descriptor); });
  const auto value = reinterpret_cast<std::uintptr_t>(handle);
  files.handles.emplace(value, OpenFile{descriptor, read, write});
  const bool created =
      dwCreationDisposition == CREATE_ALWAYS || dwCreationDisposition == OPEN_ALWAYS;
  // The open succeeded in both cases; the last error is how a caller learns that the file was
  // there before. The flag exists was read before the open, which may have created the file.
  SetLastError(created && exists ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
  return handle;
}

BOOL WINAPI ReadFile(HANDLE hFile, LPVOID lpBuffer, DWORD nNumberOfBytesToRead,
                     LPDWORD lpNumberOfBytesRead, LPOVERLAPPED lpOverlapped) {
  FileSystem& files = Files();
  std::lock_guard lock(files.mutex);
  if (lpNumberOfBytesRead != nullptr) {
    *lpNumberOfBytesRead = 0;
  }
  auto file = files.handles.find(reinterpret_cast<std::uintptr_t>(hFile));
  if (file == files.handles.end()) {
    return Fail(ERROR_INVALID_HANDLE, FALSE);
  }
  if (lpOverlapped != nullptr || (lpBuffer == nullptr && nNumberOfBytesToRead > 0)) {
    return Fail(ERROR_INVALID_PARAMETER, FALSE);
  }
  if (!file->second.canRead) {
    return Fail(ERROR_ACCESS_DENIED, FALSE);
  }
  DWORD done = 0;
  auto* bytes = static_cast<char*>(lpBuffer);
  // A host read may give less than asked, so it repeats until the buffer is full or the file ends.
  // Asking for 100 bytes with 30 left reads 30, then 0, and returns TRUE with 30; at the end of
  // the file it is TRUE with 0.
  while (done < nNumberOfBytesToRead) {
    ssize_t count = ::read(file->second.descriptor, bytes + done, nNumberOfBytesToRead - done);
    if (count < 0 && errno == EINTR) {
      continue;
    }
    if (count < 0) {
      // The reported count stays at the zero set above, even if earlier rounds filled part of the
      // buffer.
      return Fail(ERROR_ACCESS_DENIED, FALSE);
    }
    if (count == 0) {
      break;
    }
    done += static_cast<DWORD>(count);
  }
  if (lpNumberOfBytesRead != nullptr) {
    *lpNumberOfBytesRead = done;
  }
  return TRUE;
}

// The write limit is not asked here: it was spent at the open, so a handle opened in time goes on
// writing after the limit is reached.
BOOL WINAPI WriteFile(HANDLE hFile, LPCVOID lpBuffer, DWORD nNumberOfBytesToWrite,
                      LPDWORD lpNumberOfBytesWritten, LPOVERLAPPED lpOverlapped) {
  FileSystem& files = Files();
  std::lock_guard lock(files.mutex);
  if (lpNumberOfBytesWritten != nullptr) {
    *lpNumberOfBytesWritten = 0;
  }
  auto file = files.handles.find(reinterpret_cast<std::uintptr_t>(hFile));
  if (file == files.handles.end()) {
    return Fail(ERROR_INVALID_HANDLE, FALSE);
  }
  if (lpOverlapped != nullptr || (lpBuffer == nullptr && nNumberOfBytesToWrite > 0)) {
    return Fail(ERROR_INVALID_PARAMETER, FALSE);
  }
  if (!file->second.canWrite) {
    return Fail(ERROR_ACCESS_DENIED, FALSE);
  }
  DWORD done = 0;
  const auto* bytes = static_cast<const char*>(lpBuffer);
  while (done < nNumberOfBytesToWrite) {
    ssize_t count = ::write(file->second.descriptor, bytes + done, nNumberOfBytesToWrite - done);
    if (count < 0 && errno == EINTR) {
      continue;
    }
    // Zero ends the loop too, or it could repeat without progress. The caller still learns how
    // many bytes went out before the failure.
    if (count <= 0) {
      if (lpNumberOfBytesWritten != nullptr) {
        *lpNumberOfBytesWritten = done;
      }
      return Fail(ERROR_WRITE_FAULT, FALSE);
    }
    done += static_cast<DWORD>(count);
  }
  if (lpNumberOfBytesWritten != nullptr) {
    *lpNumberOfBytesWritten = done;
  }
  return TRUE;
}

BOOL WINAPI FlushFileBuffers(HANDLE hFile) {
  FileSystem& files = Files();
  std::lock_guard lock(files.mutex);
  auto file = files.handles.find(reinterpret_cast<std::uintptr_t>(hFile));
  if (file == files.handles.end()) {
    return Fail(ERROR_INVALID_HANDLE, FALSE);
  }
  if (!file->second.canWrite) {
    return Fail(ERROR_ACCESS_DENIED, FALSE);
  }
  return ::fsync(file->second.descriptor) == 0 ? TRUE : Fail(ERROR_WRITE_FAULT, FALSE);
}

BOOL WINAPI DeleteFileA(LPCSTR lpFileName) {
  FileSystem& files = Files();
  std::lock_guard lock(files.mutex);
  Resolved path = Resolve(files, lpFileName);
  if (path.error != ERROR_SUCCESS) {
    return Fail(path.error, FALSE);
  }
  std::error_code ec;
  fs::file_status status = fs::status(path.host, ec);
  if (!fs::exists(status)) {
    return Fail(Missing(path.host), FALSE);
  }
  if (fs::is_directory(status)) {
    return Fail(ERROR_ACCESS_DENIED, FALSE);
  }
  // Asked after the checks for a missing file and a folder, so only a deletion that could go ahead
  // uses up a refusal.
  if (files.Refuses(path.host)) {
    return Fail(ERROR_SHARING_VIOLATION, FALSE);
  }
  // Not counted against the write limit: taking back a file of one's own must
  // work on the disk that has just refused the rest.
  if (::unlink(path.host.c_str()) != 0) {
    return Fail(ERROR_ACCESS_DENIED, FALSE);
  }
  return TRUE;
}

BOOL WINAPI MoveFileExA(LPCSTR lpExistingFileName, LPCSTR lpNewFileName, DWORD dwFlags) {
  FileSystem& files = Files();
  std::lock_guard lock(files.mutex);
  // MOVEFILE_WRITE_THROUGH is accepted but changes nothing below; other flags are refused, not
  // ignored.
  if ((dwFlags & ~(MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) != 0) {
    return Fail(ERROR_INVALID_PARAMETER, FALSE);
  }
  Resolved from = Resolve(files, lpExistingFileName);
  Resolved to = Resolve(files, lpNewFileName);
  if (from.error != ERROR_SUCCESS || to.error != ERROR_SUCCESS) {
    // When both paths are bad, the error of the source is the one reported.
    return Fail(from.error != ERROR_SUCCESS ? from.error : to.error, FALSE);
  }
  std::error_code ec;
  if (!fs::is_regular_file(from.host, ec)) {
    return Fail(Missing(from.host), FALSE);
  }
  if (!fs::is_directory(to.host.parent_path(), ec)) {
    return Fail(ERROR_PATH_NOT_FOUND, FALSE);
  }
  fs::file_status target = fs::status(to.host, ec);
  if (fs::exists(target)) {
    if ((dwFlags & MOVEFILE_REPLACE_EXISTING) == 0) {
      return Fail(ERROR_ALREADY_EXISTS, FALSE);
    }
    if (fs::is_directory(target)) {
      return Fail(ERROR_ACCESS_DENIED, FALSE);
    }
    if (files.Refuses(to.host)) {
      return Fail(ERROR_SHARING_VIOLATION, FALSE);
    }
  }
  if (files.Refuses(from.host)) {
    return Fail(ERROR_SHARING_VIOLATION, FALSE);
  }
  // One move costs one write, whether or not it replaces a file.
  if (!files.SpendWrite()) {
    return Fail(ERROR_ACCESS_DENIED, FALSE);
  }
  // rename(2) replaces the target in one step, as the real call does on one volume.
  if (::rename(from.host.c_str(), to.host.c_str()) != 0) {
    // If the two folders lie on different host file systems, rename fails with EXDEV, which
    // FromErrno reports as ERROR_ACCESS_DENIED.
    return Fail(FromErrno(errno), FALSE);
  }
  return TRUE;
}

namespace standin {

void MapDriveRoot(const fs::path& hostFolder) {
  FileSystem& files = Files();
  std::lock_guard lock(files.mutex);
  // Made absolute so that a later change of the process's working folder does not move the
  // mapping.
  files.root = fs::absolute(hostFolder);
}

void MapCurrentFolder(const fs::path& hostFolder) {
  FileSystem& files = Files();
  std::lock_guard lock(files.mutex);
  files.current = fs::absolute(hostFolder);
}

// The file need not exist: a missing name still gives the path where it would be created.
std::optional<fs::path> HostPath(const std::string& windowsPath) {
  FileSystem& files = Files();
  std::lock_guard lock(files.mutex);
  Resolved path = Resolve(files, windowsPath.c_str());
  if (path.error != ERROR_SUCCESS) {
    return std::nullopt;
  }
  return path.host;
}

void FailFileWritesAfter(int count) {
  FileSystem& files = Files();
  std::lock_guard lock(files.mutex);
  files.writeBudget = count < 0 ? -1 : count;
}

void HoldFile(const std::string& windowsPath, int refusals) {
  FileSystem& files = Files();
  std::lock_guard lock(files.mutex);
  Resolved path = Resolve(files, windowsPath.c_str());
  // A zero must not be stored: Refuses treats a count that is not positive as endless.
  if (path.error == ERROR_SUCCESS && refusals != 0) {
    // A new count replaces the old one. The key is the path as it resolves now, so a later change
    // of mapping does not move the hold.
    files.held[path.host] = refusals < 0 ? -1 : refusals;
  }
}

void ReleaseHeldFiles() {
  FileSystem& files = Files();
  std::lock_guard lock(files.mutex);
  files.held.clear();
}

int OpenFileCount() {
  FileSystem& files = Files();
  std::lock_guard lock(files.mutex);
  return static_cast<int>(files.handles.size());
}

void MakeFileAfterMissingLook(const std::string& windowsPath, const std::string& contents) {
  FileSystem& files = Files();
  std::lock_guard lock(files.mutex);
  Resolved path = Resolve(files, windowsPath.c_str());
  if (path.error == ERROR_SUCCESS) {
    files.madeAfterMissingLook[path.host] = contents;
  }
}

// Files still open in the private folder lose their names but stay usable, as the host keeps an
// unlinked file until its last descriptor closes.
void ResetFiles() {
  FileSystem& files = Files();
  std::lock_guard lock(files.mutex);
  files.root.reset();
  files.current.reset();
  files.writeBudget = -1;
  files.held.clear();
  files.madeAfterMissingLook.clear();
  files.RemovePrivateFolder();
}

}  // namespace standin
