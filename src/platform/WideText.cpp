/*
 * Converts between UTF-8 and wide text, one code point at a time. Each direction decodes a code
 * point from its input, puts U+FFFD in place of what is malformed, and appends the result in the
 * other encoding. Neither direction fails: bad input only shows as replacement characters.
 */
#include "platform/WideText.h"

#include <type_traits>

namespace {

constexpr char32_t kReplacement = 0xFFFD;
constexpr bool kWideIsUtf16 = sizeof(wchar_t) == 2;

bool IsContinuation(unsigned char byte) {
  return (byte & 0xC0) == 0x80;
}

// The code point that starts at text[at], and how many bytes it takes;
// U+FFFD for one byte where the sequence is malformed, overlong, a
// surrogate or beyond U+10FFFF.
char32_t DecodeUtf8(std::string_view text, std::size_t at, std::size_t& length) {
  const auto lead = static_cast<unsigned char>(text[at]);
  length = 1;
  if (lead < 0x80) {
    return lead;
  }
  std::size_t count = 0;
  char32_t point = 0;
  char32_t smallest = 0;
  // The lead byte gives the number of continuation bytes and the top bits. E2 82 AC has two: 0x2,
  // then 0x82, then 0x20AC, the euro sign.
  if ((lead & 0xE0) == 0xC0) {
    count = 1;
    point = lead & 0x1F;
    smallest = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    count = 2;
    point = lead & 0x0F;
    smallest = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    count = 3;
    point = lead & 0x07;
    smallest = 0x10000;
  } else {
    return kReplacement;
  }
  // at + count is the index of the last byte needed, so a sequence cut off by the end of the text
  // is malformed.
  if (at + count >= text.size()) {
    return kReplacement;
  }
  for (std::size_t i = 1; i <= count; ++i) {
    const auto byte = static_cast<unsigned char>(text[at + i]);
    if (!IsContinuation(byte)) {
      return kReplacement;
    }
    point = (point << 6) | (byte & 0x3F);
  }
  // The smallest value catches overlong forms: C0 80 decodes to 0, which is below 0x80.
  if (point < smallest || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) {
    return kReplacement;
  }
  // Set only on success; after a malformed sequence the length stays 1 and decoding resumes at the
  // very next byte.
  length = count + 1;
  return point;
}

void AppendUtf8(std::string& out, char32_t point) {
  if (point < 0x80) {
    out += static_cast<char>(point);
  } else if (point < 0x800) {
    out += static_cast<char>(0xC0 | (point >> 6));
    out += static_cast<char>(0x80 | (point & 0x3F));
  } else if (point < 0x10000) {
    out += static_cast<char>(0xE0 | (point >> 12));
    out += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (point & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (point >> 18));
    out += static_cast<char>(0x80 | ((point >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (point & 0x3F));
  }
}

void AppendWide(std::wstring& out, char32_t point) {
  // U+1F600 has the offset 0xF600, which splits into D83D and DE00.
  if (kWideIsUtf16 && point >= 0x10000) {
    const char32_t offset = point - 0x10000;
    out += static_cast<wchar_t>(0xD800 + (offset >> 10));
    out += static_cast<wchar_t>(0xDC00 + (offset & 0x3FF));
  } else {
    out += static_cast<wchar_t>(point);
  }
}

}  // namespace

std::wstring Utf8ToWide(std::string_view utf8) {
  std::wstring wide;
  wide.reserve(utf8.size());
  for (std::size_t at = 0; at < utf8.size();) {
    std::size_t length = 1;
    AppendWide(wide, DecodeUtf8(utf8, at, length));
    at += length;
  }
  return wide;
}

std::string WideToUtf8(std::wstring_view wide) {
  std::string utf8;
  utf8.reserve(wide.size());
  for (std::size_t at = 0; at < wide.size(); ++at) {
    auto point = static_cast<char32_t>(static_cast<std::make_unsigned_t<wchar_t>>(wide[at]));
    // The reverse of AppendWide: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. The
    // extra step of the index skips the low half.
    if (point >= 0xD800 && point <= 0xDBFF && kWideIsUtf16 && at + 1 < wide.size() &&
        wide[at + 1] >= 0xDC00 && wide[at + 1] <= 0xDFFF) {
      point = 0x10000 + ((point - 0xD800) << 10) + (static_cast<char32_t>(wide[at + 1]) - 0xDC00);
      ++at;
    } else if ((point >= 0xD800 && point <= 0xDFFF) || point > 0x10FFFF) {
      point = kReplacement;
    }
    AppendUtf8(utf8, point);
  }
  return utf8;
}
