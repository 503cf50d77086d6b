#if !defined(_WIN32)

#include "player/WebPassword.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Exception.h"
#include "platform/standin/CryptControl.h"

namespace {

class WebPasswordTest : public ::testing::Test {
 protected:
  // The random script and the failure switch are shared state, so they are reset before and after
  // each test.
  void SetUp() override { standin::ResetCrypt(); }
  void TearDown() override { standin::ResetCrypt(); }
};

TEST_F(WebPasswordTest, EachByteBelow248PicksOneOfTheSixtyTwoCharacters) {
  // 0 is "A", 61 is "9", 62 and 247 wrap round; 248 and above are drawn again.
  std::vector<std::uint8_t> bytes = {0, 61, 62, 248, 255, 25, 26, 247};
  // 51 is "z". Two of the 27 bytes are drawn again, which leaves 25 for the 24 characters.
  bytes.resize(24 + 3, 51);
  standin::ScriptRandomBytes(bytes);
  const std::string password = NewWebPassword();
  EXPECT_EQ(password.substr(0, 6), "A9AZa9");
  EXPECT_EQ(password.size(), 24u);
  EXPECT_EQ(password.substr(6), std::string(18, 'z'));
}

TEST_F(WebPasswordTest, EveryRunMakesANewOneOfLettersAndDigits) {
  const std::string first = NewWebPassword();
  const std::string second = NewWebPassword();
  EXPECT_NE(first, second);
  for (const std::string& password : {first, second}) {
    ASSERT_EQ(password.size(), 24u);
    for (const char c : password) {
      EXPECT_TRUE((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))
          << password;
    }
  }
}

TEST_F(WebPasswordTest, ABrokenGeneratorMakesNoPassword) {
  standin::FailRandom(true);
  EXPECT_THROW(NewWebPassword(), Exception);
}

}  // namespace

#endif
