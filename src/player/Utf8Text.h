#pragma once
// VLC speaks UTF-8, the window speaks Windows-1252: the player's titles come
// in one way and the password goes out the other.
#include <string>
#include <string_view>

// A character that Windows-1252 lacks, and a byte that is not UTF-8, becomes
// one '?'.
std::string Utf8ToWindows1252(std::string_view utf8);
std::string Windows1252ToUtf8(std::string_view text);

// U+FFFD in UTF-8.
inline constexpr char kReplacementCharacter[] = "\xEF\xBF\xBD";
// The text with each broken sequence replaced by U+FFFD, so that a reader
// that insists on valid UTF-8 takes it.
std::string ValidUtf8(std::string_view utf8);
