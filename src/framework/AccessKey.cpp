#include "framework/AccessKey.h"

namespace {

// Windows-1252 letters, ASCII and the accented ones, both fold by 0x20;
// the few exceptions (sharp s, y with diaeresis) have no upper case here.
char ToLower(char key) {
  const auto code = static_cast<unsigned char>(key);
  const bool asciiUpper = code >= 'A' && code <= 'Z';
  const bool accentedUpper = code >= 0xC0 && code <= 0xDE && code != 0xD7;
  return (asciiUpper || accentedUpper) ? static_cast<char>(code + 0x20) : key;
}

}  // namespace

char AccessKey(const std::string& caption) {
  for (std::size_t i = 0; i + 1 < caption.size(); ++i) {
    if (caption[i] != '&') {
      continue;
    }
    if (caption[i + 1] == '&') {
      ++i;
      continue;
    }
    return ToLower(caption[i + 1]);
  }
  return 0;
}
