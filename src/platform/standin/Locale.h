#pragma once
// Stand-in of the one locale setting that the program reads: the user's
// decimal separator. The control header (LocaleControl.h) sets it.
#include "platform/standin/Kernel.h"
#include "platform/standin/Types.h"

inline constexpr LCID LOCALE_USER_DEFAULT = 0x0400;
inline constexpr LCTYPE LOCALE_SDECIMAL = 0x0000000E;

// Any locale answers the one setting; any other information fails with
// ERROR_INVALID_FLAGS.
int WINAPI GetLocaleInfoA(LCID Locale, LCTYPE LCType, LPSTR lpLCData, int cchData);
