/*
 * Plays the system version and the loading of three libraries, with the changeable state in one
 * mutex-guarded object. user32.dll and kernel32.dll are there at all times and are not counted.
 * dwmapi.dll is counted: LoadLibraryA adds a reference, FreeLibrary takes one away, and
 * GetModuleHandleA and GetProcAddress know the library only while one is left. GetProcAddress
 * turns a handle back into a library name and leaves the lookup of the function to
 * standin::detail::EntryPoint.
 */
#include "platform/standin/System.h"

#include <cstring>
#include <mutex>
#include <set>
#include <string>

#include "platform/standin/GlassControl.h"
#include "platform/standin/GlassEntryPoints.h"

namespace {

// Library handles are addresses of these markers, so a handle names one
// library and can never be mistaken for a window or a kernel object.
char dwmMarker;
char user32Marker;
char kernel32Marker;

// Only the address counts; the marker's content is not used.
HMODULE Handle(char& marker) {
  return reinterpret_cast<HMODULE>(&marker);
}

// Changes the letters A to Z only, whatever the locale. Null becomes an empty string, which
// matches none of the library names.
std::string Lower(const char* text) {
  std::string lower = text != nullptr ? text : "";
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') {
      c = static_cast<char>(c - 'A' + 'a');
    }
  }
  return lower;
}

class Libraries {
 public:
  static Libraries& Instance() {
    static Libraries libraries;
    return libraries;
  }

  // Guards the members below; the functions that use them lock it themselves.
  std::mutex mutex;
  standin::SystemVersion version;
  bool dwmPresent = true;
  int dwmReferences = 0;
  // Counts successful loads and is not lowered by FreeLibrary: two loads and one release leave
  // dwmLoads at 2 and dwmReferences at 1.
  int dwmLoads = 0;
  std::set<std::string> removed;
};

}  // namespace

BOOL WINAPI GetVersionExA(LPOSVERSIONINFOA lpVersionInformation) {
  // The caller must set the size first, and it has to match exactly.
  if (lpVersionInformation == nullptr ||
      lpVersionInformation->dwOSVersionInfoSize != sizeof(OSVERSIONINFOA)) {
    return FALSE;
  }
  Libraries& libraries = Libraries::Instance();
  std::lock_guard lock(libraries.mutex);
  if (!libraries.version.callSucceeds) {
    return FALSE;
  }
  lpVersionInformation->dwMajorVersion = libraries.version.major;
  lpVersionInformation->dwMinorVersion = libraries.version.minor;
  // The build number is the same whichever version a test sets.
  lpVersionInformation->dwBuildNumber = 7601;
  lpVersionInformation->dwPlatformId = libraries.version.platformId;
  std::memset(lpVersionInformation->szCSDVersion, 0, sizeof lpVersionInformation->szCSDVersion);
  return TRUE;
}

HMODULE WINAPI LoadLibraryA(LPCSTR lpLibFileName) {
  const std::string name = Lower(lpLibFileName);
  if (name == "user32.dll") {
    return Handle(user32Marker);
  }
  if (name == "kernel32.dll") {
    return Handle(kernel32Marker);
  }
  Libraries& libraries = Libraries::Instance();
  std::lock_guard lock(libraries.mutex);
  // dwmPresent decides new loads only; references taken earlier stay valid when a test switches it
  // off.
  if (name != "dwmapi.dll" || !libraries.dwmPresent) {
    return nullptr;
  }
  ++libraries.dwmReferences;
  ++libraries.dwmLoads;
  return Handle(dwmMarker);
}

HMODULE WINAPI GetModuleHandleA(LPCSTR lpModuleName) {
  const std::string name = Lower(lpModuleName);
  if (name == "user32.dll") {
    return Handle(user32Marker);
  }
  if (name == "kernel32.dll") {
    return Handle(kernel32Marker);
  }
  Libraries& libraries = Libraries::Instance();
  std::lock_guard lock(libraries.mutex);
  // Adds no reference, so the caller has none to give back, and the handle serves only as long as
  // somebody else's load lasts.
  if (name == "dwmapi.dll" && libraries.dwmReferences > 0) {
    return Handle(dwmMarker);
  }
  return nullptr;
}

FARPROC WINAPI GetProcAddress(HMODULE hModule, LPCSTR lpProcName) {
  if (lpProcName == nullptr) {
    return nullptr;
  }
  std::string library;
  if (hModule == Handle(dwmMarker)) {
    library = "dwmapi.dll";
  } else if (hModule == Handle(user32Marker)) {
    library = "user32.dll";
  } else if (hModule == Handle(kernel32Marker)) {
    library = "kernel32.dll";
  } else {
    return nullptr;
  }
  {
    // The lock ends with this block, so EntryPoint is called without it.
    Libraries& libraries = Libraries::Instance();
    std::lock_guard lock(libraries.mutex);
    // Removed names are matched with their letter case and for all three libraries alike.
    if (libraries.removed.count(lpProcName) != 0) {
      return nullptr;
    }
    // A library that was given back entirely has no entry points left.
    if (library == "dwmapi.dll" && libraries.dwmReferences <= 0) {
      return nullptr;
    }
  }
  return standin::detail::EntryPoint(library, lpProcName);
}

BOOL WINAPI FreeLibrary(HMODULE hLibModule) {
  // Nothing is counted for these two, so releasing them succeeds any number of times.
  if (hLibModule == Handle(user32Marker) || hLibModule == Handle(kernel32Marker)) {
    return TRUE;
  }
  Libraries& libraries = Libraries::Instance();
  std::lock_guard lock(libraries.mutex);
  // Refusing at zero keeps the count from going negative, which would make a later load look
  // released.
  if (hLibModule != Handle(dwmMarker) || libraries.dwmReferences <= 0) {
    return FALSE;
  }
  --libraries.dwmReferences;
  return TRUE;
}

namespace standin {

void SetSystemVersion(const SystemVersion& version) {
  Libraries& libraries = Libraries::Instance();
  std::lock_guard lock(libraries.mutex);
  libraries.version = version;
}

void SetDwmLibraryPresent(bool present) {
  Libraries& libraries = Libraries::Instance();
  std::lock_guard lock(libraries.mutex);
  libraries.dwmPresent = present;
}

void RemoveEntryPoint(const std::string& name) {
  Libraries& libraries = Libraries::Instance();
  std::lock_guard lock(libraries.mutex);
  // Affects later GetProcAddress calls; a pointer handed out before is not taken back.
  libraries.removed.insert(name);
}

int DwmLibraryReferences() {
  Libraries& libraries = Libraries::Instance();
  std::lock_guard lock(libraries.mutex);
  return libraries.dwmReferences;
}

int DwmLibraryLoads() {
  Libraries& libraries = Libraries::Instance();
  std::lock_guard lock(libraries.mutex);
  return libraries.dwmLoads;
}

namespace detail {

// Also drops references that are still held: an old dwmapi.dll handle is then refused by
// FreeLibrary and GetProcAddress until the library is loaded again.
void ResetLibraries() {
  Libraries& libraries = Libraries::Instance();
  std::lock_guard lock(libraries.mutex);
  libraries.version = SystemVersion{};
  libraries.dwmPresent = true;
  libraries.dwmReferences = 0;
  libraries.dwmLoads = 0;
  libraries.removed.clear();
}

}  // namespace detail

}  // namespace standin
