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
// Windows Sockets 2 for the Art-Net output; the lean <windows.h> leaves out
// the old Winsock, so the two do not clash.
#include <winsock2.h>
#include <ws2tcpip.h>
// Data protection (CryptProtectData) for the stored password.
#include <wincrypt.h>
// The system's random numbers.
#include <bcrypt.h>
// The open-file dialog, which windows.h leaves out when lean.
#include <commdlg.h>
