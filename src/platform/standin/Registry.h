#pragma once
// Stand-in of the registry calls that the program makes to find where an
// installer put a program: opening a key of HKEY_LOCAL_MACHINE in the 64-bit
// or the 32-bit view, reading a string value, closing the key. The values
// come from the tests (RegistryControl.h); the stand-in is a 64-bit process,
// so a key opened without naming a view is read in the 64-bit one.
#include "platform/standin/Kernel.h"
#include "platform/standin/Types.h"

struct HKEY__;
using HKEY = HKEY__*;
using PHKEY = HKEY*;
using LSTATUS = LONG;
using REGSAM = DWORD;
using PVOID = void*;

inline HKEY const HKEY_LOCAL_MACHINE =
    reinterpret_cast<HKEY>(static_cast<std::uintptr_t>(0x80000002));

inline constexpr REGSAM KEY_QUERY_VALUE = 0x0001;
inline constexpr REGSAM KEY_READ = 0x20019;
inline constexpr REGSAM KEY_WOW64_64KEY = 0x0100;
inline constexpr REGSAM KEY_WOW64_32KEY = 0x0200;

inline constexpr DWORD REG_SZ = 1;
inline constexpr DWORD REG_EXPAND_SZ = 2;
inline constexpr DWORD REG_DWORD = 4;

// Only plain strings are asked for.
inline constexpr DWORD RRF_RT_REG_SZ = 0x00000002;

inline constexpr LSTATUS ERROR_MORE_DATA = 234;
inline constexpr LSTATUS ERROR_UNSUPPORTED_TYPE = 1630;

// ERROR_FILE_NOT_FOUND when the key does not exist (*phkResult is then null);
// ERROR_INVALID_HANDLE for a key that is not open. Subkeys are found without
// regard to letter case.
LSTATUS WINAPI RegOpenKeyExW(HKEY hKey, LPCWSTR lpSubKey, DWORD ulOptions, REGSAM samDesired,
                             PHKEY phkResult);
// A null or empty value name reads the key's default value. The size is in
// bytes with the closing zero; pvData null asks for the size alone, a buffer
// too small gets ERROR_MORE_DATA and the size needed. A value of another type
// than asked for: ERROR_UNSUPPORTED_TYPE; no such value: ERROR_FILE_NOT_FOUND.
LSTATUS WINAPI RegGetValueW(HKEY hkey, LPCWSTR lpSubKey, LPCWSTR lpValue, DWORD dwFlags,
                            LPDWORD pdwType, PVOID pvData, LPDWORD pcbData);
LSTATUS WINAPI RegCloseKey(HKEY hKey);
