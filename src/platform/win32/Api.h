#pragma once
// The real Windows headers, without the min/max macros that break std::min.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#include <mmsystem.h>
#include <winhttp.h>
// Data protection (CryptProtectData) for the stored password.
#include <wincrypt.h>
