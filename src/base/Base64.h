#pragma once
// Base64 (RFC 4648, the standard alphabet with padding): binary data as text
// that an INI file keeps unchanged.
#include <optional>
#include <string>

std::string Base64Encode(const std::string& bytes);
// Nothing for text that is not base64 (a character outside the alphabet, a
// length that is not a multiple of four, padding anywhere but at the end).
std::optional<std::string> Base64Decode(const std::string& text);
