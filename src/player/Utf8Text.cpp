/*
 * Converts text between UTF-8 and Windows-1252 and repairs broken UTF-8. Both readers of UTF-8
 * step through their input with NextCodePoint, which decodes one character and reports how many
 * bytes to skip; they differ only in what they write for a good or a broken one. The way back maps
 * each byte to a code point and encodes that.
 */
#include "player/Utf8Text.h"

#include <array>
#include <cstdint>
#include <optional>

namespace {

// Windows-1252's 0x80..0x9F; the five bytes it leaves free map to the C1
// controls of the same number, as Windows converts them.
constexpr std::array<char32_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

char32_t CodePointOf(unsigned char byte) {
  return byte >= 0x80 && byte < 0xA0 ? kHighControls[byte - 0x80] : byte;
}

char ByteOf(char32_t codePoint) {
  if (codePoint < 0x80 || (codePoint >= 0xA0 && codePoint <= 0xFF)) {
    return static_cast<char>(codePoint);
  }
  // The table read backwards: U+20AC sits at index 0 and gives byte 0x80. U+0080 is not in it and
  // ends as '?'.
  for (std::size_t i = 0; i < kHighControls.size(); ++i) {
    if (kHighControls[i] == codePoint) {
      return static_cast<char>(0x80 + i);
    }
  }
  return '?';
}

void AppendUtf8(std::string& out, char32_t codePoint) {
  if (codePoint < 0x80) {
    out += static_cast<char>(codePoint);
  } else if (codePoint < 0x800) {
    out += static_cast<char>(0xC0 | (codePoint >> 6));
    out += static_cast<char>(0x80 | (codePoint & 0x3F));
  } else {
    // Three bytes are enough here: the only caller passes values from CodePointOf, the largest of
    // which is U+2122.
    out += static_cast<char>(0xE0 | (codePoint >> 12));
    out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (codePoint & 0x3F));
  }
}

// The character at utf8[at], and how many bytes it takes; nothing for a
// broken one, which then takes its lead and whatever continued it.
std::optional<char32_t> NextCodePoint(std::string_view utf8, std::size_t at, std::size_t& taken) {
  const auto lead = static_cast<unsigned char>(utf8[at]);
  int more = 0;
  char32_t codePoint = 0;
  if (lead < 0x80) {
    taken = 1;
    return lead;
  }
  // 0xC0 and 0xC1 could only start overlong forms of ASCII, so they count as broken, as do stray
  // continuation bytes.
  if (lead >= 0xC2 && lead <= 0xDF) {
    more = 1;
    codePoint = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    more = 2;
    codePoint = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    more = 3;
    codePoint = lead & 0x07;
  } else {
    taken = 1;
    return std::nullopt;
  }
  int continued = 0;
  // Stops at the first byte that is no continuation, so that byte is read afresh as a lead: E2 82
  // 41 takes two bytes as broken, then gives 'A'.
  while (continued < more && at + 1 + continued < utf8.size() &&
         (static_cast<unsigned char>(utf8[at + 1 + continued]) & 0xC0) == 0x80) {
    // E2 82 AC grows from 0x2 to 0x82 to 0x20AC.
    codePoint = (codePoint << 6) | (static_cast<unsigned char>(utf8[at + 1 + continued]) & 0x3F);
    ++continued;
  }
  taken = 1 + static_cast<std::size_t>(continued);
  const bool overlong = (more == 2 && codePoint < 0x800) || (more == 3 && codePoint < 0x10000);
  const bool surrogate = codePoint >= 0xD800 && codePoint <= 0xDFFF;
  if (continued < more || overlong || surrogate || codePoint > 0x10FFFF) {
    return std::nullopt;
  }
  return codePoint;
}

}  // namespace

std::string Utf8ToWindows1252(std::string_view utf8) {
  std::string text;
  std::size_t i = 0;
  while (i < utf8.size()) {
    std::size_t taken = 0;
    const std::optional<char32_t> codePoint = NextCodePoint(utf8, i, taken);
    text += codePoint ? ByteOf(*codePoint) : '?';
    // At least 1 even for a broken sequence, so the loop ends.
    i += taken;
  }
  return text;
}

std::string ValidUtf8(std::string_view utf8) {
  std::string valid;
  valid.reserve(utf8.size());
  std::size_t i = 0;
  while (i < utf8.size()) {
    std::size_t taken = 0;
    if (NextCodePoint(utf8, i, taken)) {
      valid.append(utf8.substr(i, taken));
    } else {
      valid += kReplacementCharacter;
    }
    i += taken;
  }
  return valid;
}

std::string Windows1252ToUtf8(std::string_view text) {
  std::string utf8;
  utf8.reserve(text.size());
  for (char c : text) {
    AppendUtf8(utf8, CodePointOf(static_cast<unsigned char>(c)));
  }
  return utf8;
}
