#pragma once
// The operating-system calls of the program. On Windows these are the real
// declarations; elsewhere our stand-in declares the same names, arguments,
// results and error codes, so the code above reads as the Windows program.
#if defined(_WIN32)
#include "platform/win32/Api.h"
#else
#include "platform/standin/Api.h"
#endif
