#include "player/Utf8Text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct TextCase {
  std::string Utf8;
  std::string Windows1252;
};

TEST(Utf8TextTest, PlayerTitlesBecomeWindowTexts) {
  const std::vector<TextCase> cases{
      {"tone.wav", "tone.wav"},
      {"Zweiter Titel: Gr\xC3\xBC\xC3\x9F"
       "e",
       "Zweiter Titel: Gr\xFC\xDF"
       "e"},
      {"\xE2\x82\xAC 5 \xE2\x80\x93 \xC5\xA0", "\x80 5 \x96 \x8A"},
      // Not in the code page: one '?' per character, whatever its length.
      {"\xE6\x97\xA5\xF0\x9F\x8E\xB5.", "??."},
      // Broken UTF-8: a cut-off character, a stray continuation, an
      // over-long slash, a surrogate.
      {"a\xC3", "a?"},
      {"\x80z", "?z"},
      {"\xC0\xAF", "??"},
      {"\xE0\x80\xAF.", "?."},
      {"\xED\xA0\x80", "?"},
  };
  for (const TextCase& c : cases) {
    EXPECT_EQ(Utf8ToWindows1252(c.Utf8), c.Windows1252) << c.Utf8;
  }
}

TEST(Utf8TextTest, EveryWindows1252ByteGoesThroughUtf8AndBack) {
  std::string all;
  for (int byte = 1; byte < 256; ++byte) {
    all += static_cast<char>(byte);
  }
  const std::string utf8 = Windows1252ToUtf8(all);
  EXPECT_GT(utf8.size(), all.size());
  EXPECT_EQ(Utf8ToWindows1252(utf8), all);
}

}  // namespace
