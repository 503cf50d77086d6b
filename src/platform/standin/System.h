#pragma once
// Stand-in of the kernel calls that ask for the system's version and load
// libraries at run time: a library is a handle with a reference count, its
// entry points are looked up by name, and any of them may be missing.
#include "platform/standin/Types.h"

struct HINSTANCE__;
using HINSTANCE = HINSTANCE__*;
using HMODULE = HINSTANCE;
using FARPROC = LONG_PTR(WINAPI*)();

struct OSVERSIONINFOA {
  DWORD dwOSVersionInfoSize;
  DWORD dwMajorVersion;
  DWORD dwMinorVersion;
  DWORD dwBuildNumber;
  DWORD dwPlatformId;
  CHAR szCSDVersion[128];
};
using LPOSVERSIONINFOA = OSVERSIONINFOA*;

inline constexpr DWORD VER_PLATFORM_WIN32_WINDOWS = 1;
inline constexpr DWORD VER_PLATFORM_WIN32_NT = 2;

// Fails unless the size field holds the size of the record.
BOOL WINAPI GetVersionExA(LPOSVERSIONINFOA lpVersionInformation);
// Each successful load adds a reference; nullptr when the library is absent.
HMODULE WINAPI LoadLibraryA(LPCSTR lpLibFileName);
// A library that the process has loaded already, without a new reference.
HMODULE WINAPI GetModuleHandleA(LPCSTR lpModuleName);
FARPROC WINAPI GetProcAddress(HMODULE hModule, LPCSTR lpProcName);
BOOL WINAPI FreeLibrary(HMODULE hLibModule);
