#pragma once
// Base64 (RFC 4648, with padding), for HTTP Basic authentication and for
// bytes kept in text files. Header-only, so that the stand-in's web server
// and the layers above share one.
#include <optional>
#include <string>
#include <string_view>

inline std::string EncodeBase64(std::string_view bytes) {
  static constexpr char kDigits[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string text;
  text.reserve((bytes.size() + 2) / 3 * 4);
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    const std::size_t left = bytes.size() - i;
    unsigned group = static_cast<unsigned char>(bytes[i]) << 16;
    if (left > 1) {
      group |= static_cast<unsigned char>(bytes[i + 1]) << 8;
    }
    if (left > 2) {
      group |= static_cast<unsigned char>(bytes[i + 2]);
    }
    text += kDigits[(group >> 18) & 63];
    text += kDigits[(group >> 12) & 63];
    text += left > 1 ? kDigits[(group >> 6) & 63] : '=';
    text += left > 2 ? kDigits[group & 63] : '=';
  }
  return text;
}

// The bytes again; nothing for text that is not base64 (a character outside
// the alphabet, a length that is not a multiple of four, padding anywhere but
// at the end).
inline std::optional<std::string> DecodeBase64(std::string_view text) {
  const auto valueOf = [](char c) -> int {
    if (c >= 'A' && c <= 'Z') {
      return c - 'A';
    }
    if (c >= 'a' && c <= 'z') {
      return c - 'a' + 26;
    }
    if (c >= '0' && c <= '9') {
      return c - '0' + 52;
    }
    return c == '+' ? 62 : c == '/' ? 63 : -1;
  };
  if (text.size() % 4 != 0) {
    return std::nullopt;
  }
  std::string bytes;
  bytes.reserve(text.size() / 4 * 3);
  for (std::size_t i = 0; i < text.size(); i += 4) {
    const bool last = i + 4 == text.size();
    int padding = 0;
    unsigned group = 0;
    for (std::size_t j = 0; j < 4; ++j) {
      const char c = text[i + j];
      if (c == '=' && last && j >= 2) {
        ++padding;
        group <<= 6;
        continue;
      }
      const int value = valueOf(c);
      // A character after padding, or padding too early, is no base64.
      if (value < 0 || padding > 0) {
        return std::nullopt;
      }
      group = (group << 6) | static_cast<unsigned>(value);
    }
    bytes += static_cast<char>((group >> 16) & 0xFF);
    if (padding < 2) {
      bytes += static_cast<char>((group >> 8) & 0xFF);
    }
    if (padding < 1) {
      bytes += static_cast<char>(group & 0xFF);
    }
  }
  return bytes;
}
