#pragma once
// Stand-in of the cryptography calls: the system's random numbers
// (BCryptGenRandom), and the data protection calls: a secret made unreadable for anyone
// but the user who protected it. The stand-in's protection is reversible by
// design (a keystream from the user's name, a tag of the user and a check of
// the contents), so that tests can read what was stored, yet it never holds
// the clear text and another user's blob fails to unprotect.
#include "platform/standin/Types.h"

using HLOCAL = void*;
using LPWSTR = wchar_t*;
using PVOID = void*;

struct _CRYPTOAPI_BLOB {
  DWORD cbData;
  BYTE* pbData;
};
using DATA_BLOB = _CRYPTOAPI_BLOB;

struct _CRYPTPROTECT_PROMPTSTRUCT;
using CRYPTPROTECT_PROMPTSTRUCT = _CRYPTPROTECT_PROMPTSTRUCT;

// Never ask the user anything: the program protects silently.
inline constexpr DWORD CRYPTPROTECT_UI_FORBIDDEN = 0x1;

// The output blob belongs to the caller, who frees it with LocalFree. The
// stand-in ignores the description, entropy and prompt as the program passes
// none; a failure leaves ERROR_INVALID_PARAMETER (no input or output) or,
// when unprotecting, ERROR_INVALID_DATA (another user's or damaged data).
BOOL WINAPI CryptProtectData(DATA_BLOB* pDataIn, LPCWSTR szDataDescr, DATA_BLOB* pOptionalEntropy,
                             PVOID pvReserved, CRYPTPROTECT_PROMPTSTRUCT* pPromptStruct,
                             DWORD dwFlags, DATA_BLOB* pDataOut);
BOOL WINAPI CryptUnprotectData(DATA_BLOB* pDataIn, LPWSTR* ppszDataDescr,
                               DATA_BLOB* pOptionalEntropy, PVOID pvReserved,
                               CRYPTPROTECT_PROMPTSTRUCT* pPromptStruct, DWORD dwFlags,
                               DATA_BLOB* pDataOut);
// Frees what a stand-in call handed out with its memory; nullptr for success.
HLOCAL WINAPI LocalFree(HLOCAL hMem);

using NTSTATUS = LONG;
using PUCHAR = unsigned char*;
using BCRYPT_ALG_HANDLE = void*;

#define BCRYPT_SUCCESS(Status) (((NTSTATUS)(Status)) >= 0)
inline constexpr NTSTATUS STATUS_INVALID_PARAMETER = static_cast<NTSTATUS>(0xC000000D);
// The only way the program asks: no algorithm handle, the system's generator.
inline constexpr ULONG BCRYPT_USE_SYSTEM_PREFERRED_RNG = 0x00000002;

// Fills the buffer with the host's random bytes (unless a test scripted
// them, CryptControl.h); STATUS_INVALID_PARAMETER for an algorithm handle or
// other flags, or a missing buffer.
NTSTATUS WINAPI BCryptGenRandom(BCRYPT_ALG_HANDLE hAlgorithm, PUCHAR pbBuffer, ULONG cbBuffer,
                                ULONG dwFlags);
