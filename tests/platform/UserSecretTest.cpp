// The password kept for the current user: it comes back for the same user,
// never shows in the stored text, and anything that cannot be read back reads
// as no password. Runs on the stand-in and, in the Windows tests, on the
// system's own data protection under Wine.
#include "platform/UserSecret.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/Base64.h"

#if !defined(_WIN32)
#include "platform/standin/CryptControl.h"
#endif

namespace {

class UserSecretTest : public ::testing::Test {
 protected:
#if !defined(_WIN32)
  void SetUp() override {
    standin::ResetCrypt();
  }
  void TearDown() override {
    EXPECT_EQ(standin::OutstandingCryptBlobs(), 0);
    standin::ResetCrypt();
  }
#endif
};

TEST_F(UserSecretTest, ASecretComesBackAndIsNeverInTheStoredText) {
  const std::string secrets[] = {"geheim", "p\xE4ss w=rd;[x]", std::string(200, 'z'), "1234567"};
  for (const std::string& secret : secrets) {
    const std::string stored = ProtectForUser(secret);
    EXPECT_EQ(stored.find(secret), std::string::npos) << secret;
    const auto stored_bytes = DecodeBase64(stored);
    ASSERT_TRUE(stored_bytes.has_value());
    EXPECT_EQ(stored_bytes->find(secret), std::string::npos) << secret;
    EXPECT_EQ(UnprotectForUser(stored), secret);
  }
}

TEST_F(UserSecretTest, NoPasswordIsStoredAsNothing) {
  EXPECT_EQ(ProtectForUser(""), "");
  EXPECT_EQ(UnprotectForUser(""), std::string{});
}

TEST_F(UserSecretTest, TextThatCannotBeReadBackIsNoPassword) {
  const std::string stored = ProtectForUser("geheim");
  std::string damaged = *DecodeBase64(stored);
  // Near the end lie the protected bytes and their check; a system may not
  // look at every byte of its header.
  damaged[damaged.size() - 5] = static_cast<char>(damaged[damaged.size() - 5] ^ 0x55);
  const std::string unreadable[] = {"geheim", "not base64!", EncodeBase64("geheim"),
                                    EncodeBase64(damaged), stored.substr(0, stored.size() - 4)};
  for (const std::string& text : unreadable) {
    EXPECT_FALSE(UnprotectForUser(text).has_value()) << text;
  }
}

#if !defined(_WIN32)
TEST_F(UserSecretTest, AnotherUserCannotReadIt) {
  standin::SetCurrentUser("anna");
  const std::string stored = ProtectForUser("geheim");
  standin::SetCurrentUser("bernd");
  EXPECT_FALSE(UnprotectForUser(stored).has_value());
  EXPECT_NE(ProtectForUser("geheim"), stored);
  standin::SetCurrentUser("anna");
  EXPECT_EQ(UnprotectForUser(stored), "geheim");
}
#endif

}  // namespace
