// The letter case folding that file names, INI names and access keys share.
#include "platform/Windows1252.h"

#include <gtest/gtest.h>

namespace {

struct NameCase {
  const char* a;
  const char* b;
  bool same;
};

TEST(Windows1252, NamesMatchWithoutRegardToLetterCase) {
  const NameCase cases[] = {
      {"Integers", "INTEGERS", true},
      {"\xC4\xD6\xDC", "\xE4\xF6\xFC", true},  // umlauts
      {"\x8A\x8C\x8E\x9F", "\x9A\x9C\x9E\xFF", true},
      // Multiplication and division signs sit among the letters but are none.
      {"\xD7", "\xF7", false},
      // Sharp s has no upper case of its own.
      {"\xDF", "SS", false},
      {"Count", "Count ", false},
      {"", "", true},
  };
  for (const NameCase& c : cases) {
    EXPECT_EQ(SameName1252(c.a, c.b), c.same) << c.a << " / " << c.b;
    EXPECT_EQ(SameName1252(c.b, c.a), c.same) << c.b << " / " << c.a;
  }
}

TEST(Windows1252, FoldsOnlyUpperCaseLetters) {
  static_assert(FoldCase1252('A') == 'a');
  static_assert(FoldCase1252(0xC0) == 0xE0);
  static_assert(FoldCase1252(0x9F) == 0xFF);
  for (int c = 0; c < 256; ++c) {
    const unsigned char folded = FoldCase1252(static_cast<unsigned char>(c));
    EXPECT_EQ(FoldCase1252(folded), folded) << c;
  }
  EXPECT_EQ(FoldCase1252('a'), 'a');
  EXPECT_EQ(FoldCase1252('1'), '1');
  EXPECT_EQ(FoldCase1252(0xDF), 0xDF);
}

}  // namespace
