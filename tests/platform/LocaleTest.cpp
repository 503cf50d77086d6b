// The stand-in's locale: the user's decimal separator.
#if !defined(_WIN32)
#include "platform/standin/Locale.h"

#include <gtest/gtest.h>

#include "platform/standin/LocaleControl.h"

namespace {

class StandinLocale : public ::testing::Test {
 protected:
  void SetUp() override { standin::ResetLocale(); }
  void TearDown() override { standin::ResetLocale(); }
};

TEST_F(StandinLocale, TheDecimalSeparatorIsTheOneSet) {
  char buffer[8] = {};
  // The result counts the closing zero: one character for the separator and one for the end.
  EXPECT_EQ(GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, buffer, sizeof buffer), 2);
  EXPECT_STREQ(buffer, ".");

  standin::SetDecimalSeparator(",");
  // A null buffer of size 0 only asks for the size needed.
  EXPECT_EQ(GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, nullptr, 0), 2);
  EXPECT_EQ(GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, buffer, sizeof buffer), 2);
  EXPECT_STREQ(buffer, ",");

  // One byte cannot hold the separator and its closing zero, so the call fails instead of cutting
  // the text short.
  EXPECT_EQ(GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, buffer, 1), 0);
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  // The buffer is large enough here; the requested type is what gets refused.
  EXPECT_EQ(GetLocaleInfoA(LOCALE_USER_DEFAULT, 0x0F, buffer, sizeof buffer), 0);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_FLAGS);
}

}  // namespace
#endif
