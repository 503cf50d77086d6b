/*
 * Checks the encoder against fixed pairs, the decoder against the encoder's output, and that
 * malformed text decodes to no value.
 */
#include "platform/Base64.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

TEST(Base64Test, TheStandardsExamplesAndHighBytes) {
  // FF FE splits into the six-bit values 63, 63 and 56, hence //4 and one pad.
  const std::vector<std::pair<std::string, std::string>> cases{
      {"", ""},
      {"f", "Zg=="},
      {"fo", "Zm8="},
      {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="},
      {"fooba", "Zm9vYmE="},
      {"foobar", "Zm9vYmFy"},
      {"\xFF\xFE", "//4="},
  };
  for (const auto& [bytes, text] : cases) {
    EXPECT_EQ(EncodeBase64(bytes), text) << bytes;
  }
}

TEST(Base64Test, TheStandardsExamplesDecode) {
  for (const char* bytes : {"", "f", "fo", "foo", "foob", "fooba", "foobar", "\xFF\xFE"}) {
    EXPECT_EQ(DecodeBase64(EncodeBase64(bytes)), std::string(bytes)) << bytes;
  }
  EXPECT_EQ(DecodeBase64("Zm9vYmE="), std::string("fooba"));
}

TEST(Base64Test, EveryByteValueComesBackAtEveryLength) {
  std::string bytes;
  for (int i = 0; i < 256; ++i) {
    bytes += static_cast<char>(255 - i);
  }
  // Short and long lengths each leave remainders 0, 1 and 2 by three, so every padding occurs;
  // counting down from 255 puts high bytes in the short ones.
  for (std::size_t length : {1u, 2u, 3u, 254u, 255u, 256u}) {
    const std::string part = bytes.substr(0, length);
    EXPECT_EQ(DecodeBase64(EncodeBase64(part)), part) << length;
  }
}

TEST(Base64Test, TextThatIsNoBase64DecodesToNothing) {
  // Zg==Zg== has a valid length and alphabet, so padding before the last group alone has to refuse
  // it.
  for (const char* text :
       {"Zm9", "Zm9v!", "Zm9vY", "Zm=v", "=m9v", "Z===", "Zg==Zg==", "Zm9 ", "Zm9v\n", "Zg=a"}) {
    EXPECT_FALSE(DecodeBase64(text).has_value()) << text;
  }
}

}  // namespace
