#include "framework/AccessKey.h"

#include <gtest/gtest.h>

namespace {

struct AccessKeyCase {
  const char* caption;
  char key;
};

TEST(AccessKey, TheAmpersandMarksTheNextCharacterInLowerCase) {
  const AccessKeyCase cases[] = {
      {"\xDC"
       "ber&nehmen",
       'n'},
      {"&Play", 'p'},
      {"Midi Ausgang", 0},
      {"", 0},
      // A doubled ampersand is a plain one and marks nothing.
      {"R&&D", 0},
      {"R&&D &Go", 'g'},
      // Nothing follows the last one.
      {"Ende&", 0},
      {"&\xC4nderung", '\xE4'},
      {"&1", '1'},
  };
  for (const AccessKeyCase& c : cases) {
    EXPECT_EQ(AccessKey(c.caption), c.key) << c.caption;
  }
}

}  // namespace
