/*
 * Plays the start of a program and the reading of environment variables against one shared,
 * mutex-guarded state. CreateProcessW checks its arguments, then a failure ordered by a test, then
 * whether the program exists as a file; only a start that passes all three is recorded and gets
 * handles and ids. GetEnvironmentVariableW reads a map that the tests fill through
 * SetEnvironmentValue. The functions in namespace standin set up, read and clear this state.
 */
#include "platform/standin/Processes.h"

#include <cwctype>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "platform/standin/Files.h"
#include "platform/standin/ProcessControl.h"

namespace {

// Upper-cases one character at a time, so the length stays the same. Storing and looking up must
// both use it, or Path and PATH would be two variables.
std::wstring Folded(std::wstring text) {
  for (wchar_t& c : text) {
    c = static_cast<wchar_t>(std::towupper(static_cast<std::wint_t>(c)));
  }
  return text;
}

class Processes {
 public:
  static Processes& Instance() {
    static Processes processes;
    return processes;
  }

  // The class does no locking of its own: whoever touches the members below must hold this mutex.
  std::mutex mutex;
  std::vector<standin::StartedProcess> started;
  std::optional<DWORD> nextFailure;
  std::map<std::wstring, std::wstring> environment;
  // ResetProcesses leaves this alone, so ids go on rising after a reset.
  DWORD nextId = 1000;
};

// What the system would take for the program when no application name is
// given: the first token of the command line.
std::wstring FirstToken(const std::wstring& line) {
  // The path in quotes may hold blanks: "C:\a b\c.exe" -x gives C:\a b\c.exe. Without a closing
  // quote the rest of the line is taken.
  if (!line.empty() && line[0] == L'"') {
    const std::size_t end = line.find(L'"', 1);
    return line.substr(1, end == std::wstring::npos ? std::wstring::npos : end - 1);
  }
  return line.substr(0, line.find_first_of(L" \t"));
}

}  // namespace

BOOL WINAPI CreateProcessW(LPCWSTR lpApplicationName, LPWSTR lpCommandLine, LPSECURITY_ATTRIBUTES,
                           LPSECURITY_ATTRIBUTES, BOOL bInheritHandles, DWORD dwCreationFlags,
                           LPVOID, LPCWSTR lpCurrentDirectory, LPSTARTUPINFOW lpStartupInfo,
                           LPPROCESS_INFORMATION lpProcessInformation) {
  if ((lpApplicationName == nullptr && lpCommandLine == nullptr) || lpStartupInfo == nullptr ||
      lpProcessInformation == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  Processes& processes = Processes::Instance();
  {
    // The lock ends with this block, so the file call below runs without it. The ordered failure
    // is used up by one start, but a call refused for its arguments leaves it waiting.
    std::lock_guard lock(processes.mutex);
    if (processes.nextFailure) {
      SetLastError(*processes.nextFailure);
      processes.nextFailure.reset();
      return FALSE;
    }
  }
  const std::wstring line = lpCommandLine != nullptr ? lpCommandLine : L"";
  const std::wstring program = lpApplicationName != nullptr ? lpApplicationName : FirstToken(line);
  const DWORD attributes = GetFileAttributesW(program.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    return FALSE;  // the file call's last error says why
  }
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  // Taken again so that the record and the ids of one start stay together when several threads
  // start programs.
  std::lock_guard lock(processes.mutex);
  processes.started.push_back(standin::StartedProcess{
      lpApplicationName != nullptr ? lpApplicationName : L"", line, bInheritHandles != FALSE,
      dwCreationFlags, lpCurrentDirectory != nullptr ? lpCurrentDirectory : L""});
  lpProcessInformation->hProcess = standin::NewKernelHandle({});
  lpProcessInformation->hThread = standin::NewKernelHandle({});
  // The first start gets process 1000 and thread 1004, the next 1008 and 1012, so the two kinds of
  // id do not collide.
  lpProcessInformation->dwProcessId = processes.nextId;
  lpProcessInformation->dwThreadId = processes.nextId + 4;
  processes.nextId += 8;
  SetLastError(ERROR_SUCCESS);
  return TRUE;
}

DWORD WINAPI GetEnvironmentVariableW(LPCWSTR lpName, LPWSTR lpBuffer, DWORD nSize) {
  Processes& processes = Processes::Instance();
  std::lock_guard lock(processes.mutex);
  const auto found = processes.environment.find(Folded(lpName != nullptr ? lpName : L""));
  if (found == processes.environment.end()) {
    SetLastError(ERROR_ENVVAR_NOT_FOUND);
    return 0;
  }
  const std::wstring& value = found->second;
  // nSize counts the closing zero: a value of 3 characters needs 4, and with nSize 3 the answer is
  // 4.
  if (lpBuffer == nullptr || nSize <= value.size()) {
    return static_cast<DWORD>(value.size() + 1);
  }
  // copy writes no closing zero, hence the next line. An empty value also returns 0, and only the
  // last error tells it from a missing one.
  value.copy(lpBuffer, value.size());
  lpBuffer[value.size()] = L'\0';
  SetLastError(ERROR_SUCCESS);
  return static_cast<DWORD>(value.size());
}

namespace standin {

std::vector<StartedProcess> StartedProcesses() {
  Processes& processes = Processes::Instance();
  std::lock_guard lock(processes.mutex);
  return processes.started;
}

void FailNextProcessStart(DWORD error) {
  Processes& processes = Processes::Instance();
  std::lock_guard lock(processes.mutex);
  processes.nextFailure = error;
}

void SetEnvironmentValue(const std::wstring& name, const std::wstring& value) {
  Processes& processes = Processes::Instance();
  std::lock_guard lock(processes.mutex);
  processes.environment[Folded(name)] = value;
}

void ResetProcesses() {
  Processes& processes = Processes::Instance();
  std::lock_guard lock(processes.mutex);
  processes.started.clear();
  processes.nextFailure.reset();
  processes.environment.clear();
}

}  // namespace standin
