#pragma once
// Letter case in the Windows-1252 code page, folded as Windows folds it when
// it compares names: file names, the sections and keys of INI files, access
// keys. Header-only, so that the stand-in's file calls and the layers above
// share one table without linking each other.
#include <cstddef>
#include <string_view>

// The lower case of an upper-case letter, every other byte as it is.
constexpr unsigned char FoldCase1252(unsigned char c) {
  if ((c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7)) {
    return static_cast<unsigned char>(c + 0x20);
  }
  switch (c) {
    case 0x8A:  // S, O E and Z with their marks
    case 0x8C:
    case 0x8E:
      return static_cast<unsigned char>(c + 0x10);
    case 0x9F:  // Y with diaeresis
      return 0xFF;
    default:
      return c;
  }
}

constexpr bool SameName1252(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) {
    return false;
  }
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (FoldCase1252(static_cast<unsigned char>(a[i])) !=
        FoldCase1252(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}
