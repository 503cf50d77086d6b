#pragma once
// Stand-in of the common dialog that the program opens to let the user pick
// files (GetOpenFileNameW). Nothing is shown: each call is recorded and
// answered by the test (CommonDialogControl.h) as a user would answer it;
// without an answer it is cancelled.
#include "platform/standin/Types.h"

using LPWSTR = wchar_t*;
using LPOFNHOOKPROC = void*;

inline constexpr DWORD OFN_HIDEREADONLY = 0x00000004;
inline constexpr DWORD OFN_NOCHANGEDIR = 0x00000008;
inline constexpr DWORD OFN_ALLOWMULTISELECT = 0x00000200;
inline constexpr DWORD OFN_PATHMUSTEXIST = 0x00000800;
inline constexpr DWORD OFN_FILEMUSTEXIST = 0x00001000;
inline constexpr DWORD OFN_EXPLORER = 0x00080000;

inline constexpr DWORD FNERR_BUFFERTOOSMALL = 0x3003;

struct tagOFNW {
  DWORD lStructSize;
  HWND hwndOwner;
  void* hInstance;
  LPCWSTR lpstrFilter;
  LPWSTR lpstrCustomFilter;
  DWORD nMaxCustFilter;
  DWORD nFilterIndex;
  LPWSTR lpstrFile;
  DWORD nMaxFile;
  LPWSTR lpstrFileTitle;
  DWORD nMaxFileTitle;
  LPCWSTR lpstrInitialDir;
  LPCWSTR lpstrTitle;
  DWORD Flags;
  WORD nFileOffset;
  WORD nFileExtension;
  LPCWSTR lpstrDefExt;
  LPARAM lCustData;
  LPOFNHOOKPROC lpfnHook;
  LPCWSTR lpTemplateName;
  void* pvReserved;
  DWORD dwReserved;
  DWORD FlagsEx;
};
using OPENFILENAMEW = tagOFNW;
using LPOPENFILENAMEW = OPENFILENAMEW*;

// TRUE with the chosen files in lpstrFile: one file as its full path; with
// OFN_ALLOWMULTISELECT | OFN_EXPLORER and several, the folder and then each
// name, every part ending with a zero and the whole with a second one.
// FALSE when cancelled (CommDlgExtendedError 0) or when lpstrFile cannot
// hold the answer (FNERR_BUFFERTOOSMALL, and the size needed in its first
// two characters).
BOOL WINAPI GetOpenFileNameW(LPOPENFILENAMEW unnamedParam1);
DWORD WINAPI CommDlgExtendedError();
