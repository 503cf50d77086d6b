#pragma once
// Stand-in of the Windows file calls that the program makes: file attributes,
// creating a folder, opening, reading and writing a whole file, and their
// error codes (the thread's last error is Kernel.h's). Paths are Windows paths;
// the control header decides which host folders the drive root and the
// current folder are.
#include "platform/standin/Kernel.h"  // file handles are kernel handles: CloseHandle closes them
#include "platform/standin/Types.h"

using LPVOID = void*;
using LPCVOID = const void*;
using LPDWORD = DWORD*;

// Asynchronous file access is not part of the stand-in; the argument must be null.
struct OVERLAPPED;
using LPOVERLAPPED = OVERLAPPED*;

inline constexpr DWORD INVALID_FILE_ATTRIBUTES = 0xFFFFFFFF;
inline constexpr DWORD FILE_ATTRIBUTE_DIRECTORY = 0x00000010;
inline constexpr DWORD FILE_ATTRIBUTE_ARCHIVE = 0x00000020;
inline constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x00000080;

inline constexpr DWORD GENERIC_READ = 0x80000000;
inline constexpr DWORD GENERIC_WRITE = 0x40000000;
inline constexpr DWORD FILE_SHARE_READ = 0x00000001;
inline constexpr DWORD FILE_SHARE_WRITE = 0x00000002;
inline constexpr DWORD FILE_SHARE_DELETE = 0x00000004;

inline constexpr DWORD MOVEFILE_REPLACE_EXISTING = 0x00000001;
inline constexpr DWORD MOVEFILE_WRITE_THROUGH = 0x00000008;

inline constexpr DWORD CREATE_NEW = 1;
inline constexpr DWORD CREATE_ALWAYS = 2;
inline constexpr DWORD OPEN_EXISTING = 3;
inline constexpr DWORD OPEN_ALWAYS = 4;
inline constexpr DWORD TRUNCATE_EXISTING = 5;

inline const HANDLE INVALID_HANDLE_VALUE = reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(-1));

DWORD WINAPI GetFileAttributesA(LPCSTR lpFileName);
// The wide name's host file is named by its UTF-8 text.
DWORD WINAPI GetFileAttributesW(LPCWSTR lpFileName);
BOOL WINAPI CreateDirectoryA(LPCSTR lpPathName, LPSECURITY_ATTRIBUTES lpSecurityAttributes);

HANDLE WINAPI CreateFileA(LPCSTR lpFileName, DWORD dwDesiredAccess, DWORD dwShareMode,
                          LPSECURITY_ATTRIBUTES lpSecurityAttributes, DWORD dwCreationDisposition,
                          DWORD dwFlagsAndAttributes, HANDLE hTemplateFile);
BOOL WINAPI ReadFile(HANDLE hFile, LPVOID lpBuffer, DWORD nNumberOfBytesToRead,
                     LPDWORD lpNumberOfBytesRead, LPOVERLAPPED lpOverlapped);
BOOL WINAPI WriteFile(HANDLE hFile, LPCVOID lpBuffer, DWORD nNumberOfBytesToWrite,
                      LPDWORD lpNumberOfBytesWritten, LPOVERLAPPED lpOverlapped);
// The file's bytes are on the disk when it returns.
BOOL WINAPI FlushFileBuffers(HANDLE hFile);
// Not counted by FailFileWritesAfter.
BOOL WINAPI DeleteFileA(LPCSTR lpFileName);
// Renames a file in one step: a reader sees the old file or the new one, never
// a part. Only MOVEFILE_REPLACE_EXISTING and MOVEFILE_WRITE_THROUGH are known;
// a target held by another process fails with ERROR_SHARING_VIOLATION.
BOOL WINAPI MoveFileExA(LPCSTR lpExistingFileName, LPCSTR lpNewFileName, DWORD dwFlags);
