/*
 * Checks an edit mask as a plain value, with no control or form involved. Format lays text into
 * the mask's places, Value turns the shown text back into the stored one, and Type and Erase
 * return a new text and caret instead of changing anything in place. A caller therefore feeds each
 * result into the next call, as the typing loop does.
 */
#include "framework/EditMask.h"

#include <gtest/gtest.h>

namespace {

// Eight digit places and three colons make eleven places. The field after the first semicolon says
// that the colons are kept in the value, the last one gives the blank character.
const TEditMask kTime("!90:00:00:00;1;_");

TEST(EditMaskTest, TheTimeMaskHasElevenPlacesWithThreeFixedSeparators) {
  EXPECT_EQ(kTime.Length(), 11);
  EXPECT_TRUE(kTime.SavesLiterals());
  EXPECT_EQ(kTime.BlankChar(), '_');
  for (int place : {2, 5, 8}) {
    EXPECT_TRUE(kTime.IsLiteral(place)) << place;
  }
  EXPECT_FALSE(kTime.IsLiteral(0));
}

struct FormatCase {
  const char* text;
  const char* shown;
  const char* value;
};

class EditMaskFormat : public ::testing::TestWithParam<FormatCase> {};

// The value is taken from the formatted text, so each case is a round trip: blanks shown as
// underscores come back as spaces.
TEST_P(EditMaskFormat, ShowsAssignedTextInItsPlaces) {
  const FormatCase& c = GetParam();
  EXPECT_EQ(kTime.Format(c.text), c.shown);
  EXPECT_EQ(kTime.Value(kTime.Format(c.text)), c.value);
}

// Text is matched place by place, not digit by digit. In the last case the third 0 falls on a
// colon's place and is dropped, and the text's own colon falls on place 3, which stays blank.
INSTANTIATE_TEST_SUITE_P(
    Cases, EditMaskFormat,
    ::testing::Values(FormatCase{"  :  :  :  ", "__:__:__:__", "  :  :  :  "},
                      FormatCase{"00:01:02:03", "00:01:02:03", "00:01:02:03"},
                      FormatCase{"", "__:__:__:__", "  :  :  :  "},
                      FormatCase{"12:3", "12:3_:__:__", "12:3 :  :  "},
                      FormatCase{"ab:cd:ef:gh", "__:__:__:__", "  :  :  :  "},
                      // The separators are the mask's, whatever the text has there.
                      FormatCase{"01-02-03-04", "01:02:03:04", "01:02:03:04"},
                      // Longer text than places: the places take what fits.
                      FormatCase{"100:00:00:00", "10:_0:_0:_0", "10: 0: 0: 0"}));

TEST(EditMaskTest, TypingFillsPlacesAndSkipsTheSeparators) {
  std::string shown = kTime.Format("");
  TSelection caret{0, 0};
  for (char key : std::string("123456")) {
    const auto result = kTime.Type(shown, caret, key);
    ASSERT_TRUE(result.Accepted) << key;
    shown = result.Text;
    caret = TSelection{result.Caret, 0};
  }
  EXPECT_EQ(shown, "12:34:56:__");
  // The sixth digit goes to place 7; place 8 is a colon, so the caret moves on to 9.
  EXPECT_EQ(caret.Start, 9);
}

TEST(EditMaskTest, ALetterIsRefusedAndChangesNothing) {
  const auto result = kTime.Type("__:__:__:__", TSelection{0, 0}, 'x');
  EXPECT_FALSE(result.Accepted);
  EXPECT_EQ(result.Text, "__:__:__:__");
}

TEST(EditMaskTest, TypingOverASelectionBlanksItFirst) {
  // The second number of a selection is its length, so this covers all eleven places and a length
  // of 0 is a bare caret.
  const auto result = kTime.Type("12:34:56:78", TSelection{0, 11}, '9');
  ASSERT_TRUE(result.Accepted);
  EXPECT_EQ(result.Text, "9_:__:__:__");
  EXPECT_EQ(result.Caret, 1);
}

TEST(EditMaskTest, BackspaceBlanksThePlaceBeforeTheCaretAcrossASeparator) {
  // Place 5, just before the caret, is a colon, so the 4 at place 4 is blanked instead and the
  // caret ends there.
  const auto result = kTime.Erase("12:34:__:__", TSelection{6, 0});
  ASSERT_TRUE(result.Accepted);
  EXPECT_EQ(result.Text, "12:3_:__:__");
  EXPECT_EQ(result.Caret, 4);
  // Nothing lies before the first place, so the key is refused.
  EXPECT_FALSE(kTime.Erase("12:34:__:__", TSelection{0, 0}).Accepted);
}

TEST(EditMaskTest, AMaskWithoutLiteralsInTheTextTakesTheValueInOrder) {
  // A 0 in the second field keeps the slash out of the value: 12/3* gives the digits 123 and a
  // space for the blank.
  const TEditMask date("00/00;0;*");
  EXPECT_EQ(date.Format("1231"), "12/31");
  EXPECT_EQ(date.Value("12/3*"), "123 ");
}

}  // namespace
