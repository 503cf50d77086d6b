#pragma once
// The program's strings are Windows-1252; the native windows get UTF-16 made
// from exactly that code page, so umlauts show right whatever code page the
// system runs with.
#include <string>

#include "platform/Api.h"

inline constexpr UINT kProgramCodePage = 1252;

std::wstring Widen(const std::string& text);
std::string Narrow(const std::wstring& text);
