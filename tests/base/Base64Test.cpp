// Base64 text of the stored password: the reference values of RFC 4648, every
// byte value through a round trip, and text that is no base64.
#include "base/Base64.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Reference {
  const char* bytes;
  const char* text;
};

// RFC 4648, section 10.
constexpr Reference kReferences[] = {
    {"", ""},
    {"f", "Zg=="},
    {"fo", "Zm8="},
    {"foo", "Zm9v"},
    {"foob", "Zm9vYg=="},
    {"foobar", "Zm9vYmFy"},
    {"fooba", "Zm9vYmE="},
};

// Both directions run on each pair: "fo" must give "Zm8=", with one padding sign for the byte
// missing from the group of three, and "Zm8=" must give "fo" again.
TEST(Base64Test, TheReferenceValuesEncodeAndDecode) {
  for (const Reference& reference : kReferences) {
    SCOPED_TRACE(reference.bytes);
    EXPECT_EQ(Base64Encode(reference.bytes), reference.text);
    EXPECT_EQ(Base64Decode(reference.text), std::string(reference.bytes));
  }
}

TEST(Base64Test, EveryByteValueComesBackAtEveryLength) {
  std::string bytes;
  for (int i = 0; i < 256; ++i) {
    // Counts down from 255, so even the shortest prefixes hold bytes that are negative where char
    // is signed.
    bytes += static_cast<char>(255 - i);
  }
  // Divided by three, 1, 2 and 3 leave 1, 2 and 0, and 254, 255 and 256 leave 2, 0 and 1: both
  // groups meet each kind of padding.
  for (std::size_t length : {1u, 2u, 3u, 254u, 255u, 256u}) {
    const std::string part = bytes.substr(0, length);
    const std::string text = Base64Encode(part);
    EXPECT_EQ(text.size() % 4, 0u);
    EXPECT_EQ(
        text.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/="),
        std::string::npos);
    EXPECT_EQ(Base64Decode(text), part) << length;
  }
}

TEST(Base64Test, TextThatIsNoBase64DecodesToNothing) {
  for (const char* text :
       {"Zm9", "Zm9v!", "Zm9vY", "Zm=v", "=m9v", "Z===", "Zg==Zg==", "Zm9 ", "Zm9v\n", "Zg=a"}) {
    EXPECT_FALSE(Base64Decode(text).has_value()) << text;
  }
}

}  // namespace
