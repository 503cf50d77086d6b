#pragma once
// Text for the wide (UTF-16) Windows calls, and back: file names come from
// the system as wide text and may hold any character, which the program's
// 8-bit text (Windows-1252) cannot. Where wchar_t is 32 bits wide (the
// stand-in's hosts) each wchar_t holds one code point instead of UTF-16 units.
#include <string>
#include <string_view>

// A byte sequence that is not UTF-8 becomes U+FFFD, each bad byte one.
std::wstring Utf8ToWide(std::string_view utf8);
// An unpaired surrogate becomes U+FFFD.
std::string WideToUtf8(std::wstring_view wide);
