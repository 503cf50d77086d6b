#pragma once
// Test control of the stand-in's processes: what each CreateProcessW was
// asked to start, a start that the system refuses, and the environment.
#include <string>
#include <vector>

#include "platform/standin/Types.h"

namespace standin {

struct StartedProcess {
  // Empty when the caller passed none.
  std::wstring ApplicationName;
  std::wstring CommandLine;
  bool InheritHandles = false;
  DWORD CreationFlags = 0;
  std::wstring CurrentDirectory;
};

// Every start that succeeded, oldest first.
std::vector<StartedProcess> StartedProcesses();
// The next start fails with this error, whatever it asks for.
void FailNextProcessStart(DWORD error);
void SetEnvironmentValue(const std::wstring& name, const std::wstring& value);
// No starts recorded, none to fail, an empty environment.
void ResetProcesses();

}  // namespace standin
