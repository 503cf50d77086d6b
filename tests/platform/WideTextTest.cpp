/*
 * Checks the conversion between UTF-8 and wide strings in both directions, with expected values
 * for builds where wchar_t has 16 bits and for those where it is wider. Malformed input must
 * neither fail nor vanish: it turns into U+FFFD in the result.
 */
#include "platform/WideText.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(WideTextTest, RoundTripsEveryPlane) {
  const std::string texts[] = {"", "plain.mp4", "K\xC3\xB6ln \xE2\x99\xAB.mp4",
                               "\xF0\x9F\x8E\xB5 music", "\xE6\x97\xA5\xE6\x9C\xAC"};
  for (const std::string& text : texts) {
    EXPECT_EQ(WideToUtf8(Utf8ToWide(text)), text);
  }
}

TEST(WideTextTest, ACharacterBeyondTheFirstPlaneIsASurrogatePairWhereWideIs16Bits) {
  const std::wstring wide = Utf8ToWide("\xF0\x9F\x8E\xB5");
  if (sizeof(wchar_t) == 2) {
    ASSERT_EQ(wide.size(), 2u);
    EXPECT_EQ(static_cast<unsigned>(wide[0]), 0xD83Cu);
    EXPECT_EQ(static_cast<unsigned>(wide[1]), 0xDFB5u);
  } else {
    ASSERT_EQ(wide.size(), 1u);
    EXPECT_EQ(static_cast<unsigned>(wide[0]), 0x1F3B5u);
  }
  EXPECT_EQ(Utf8ToWide("\xC3\xA9"), std::wstring(1, static_cast<wchar_t>(0xE9)));
}

TEST(WideTextTest, MalformedTextBecomesReplacementCharacters) {
  const std::wstring replacement(1, static_cast<wchar_t>(0xFFFD));
  // A lone continuation byte, a cut sequence, an overlong slash, a surrogate.
  EXPECT_EQ(Utf8ToWide("a\x80z"), L"a" + replacement + L"z");
  // The cut three-byte sequence gives two replacements, one for E2 and one for 99; each bad byte
  // counts singly.
  EXPECT_EQ(Utf8ToWide("a\xE2\x99"), L"a" + replacement + replacement);
  EXPECT_EQ(Utf8ToWide("\xC0\xAF"), replacement + replacement);
  EXPECT_EQ(Utf8ToWide("\xED\xA0\x80"), replacement + replacement + replacement);
  std::wstring lone = L"x";
  // Half a surrogate pair without its partner; U+FFFD is EF BF BD in UTF-8.
  lone += static_cast<wchar_t>(0xD800);
  EXPECT_EQ(WideToUtf8(lone), "x\xEF\xBF\xBD");
}

}  // namespace
