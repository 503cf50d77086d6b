/*
 * Feeds single log lines to ParseLogLine and checks how each is sorted: a short message, a long
 * message, a line with no message, or a malformed one. Two tables drive two parameterized tests,
 * one for lines whose message is a single hex value and one for lines that list bytes. A malformed
 * line must also carry a problem text, whose wording is left open here.
 */
#include "monitor/LogLine.h"

#include <gtest/gtest.h>

#include <vector>

namespace monitor {
namespace {

struct LineCase {
  const char* text;
  LineKind kind;
  // Compared for LineKind::Message alone, as is the value; the zeros in the other cases are
  // fillers.
  std::uint64_t microseconds;
  std::uint32_t value;
};

class ParseLogLineTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(ParseLogLineTest, ReadsTimeStampAndMessage) {
  const LineCase& c = GetParam();
  const ParsedLine parsed = ParseLogLine(c.text);
  EXPECT_EQ(parsed.kind, c.kind) << c.text;
  if (c.kind == LineKind::Message) {
    EXPECT_EQ(parsed.message.microseconds, c.microseconds);
    EXPECT_EQ(parsed.message.value, c.value);
  } else if (c.kind == LineKind::Malformed) {
    EXPECT_FALSE(parsed.problem.empty());
  }
}

// The edges sit side by side: 18446744073709551615 is the largest 64-bit time and one more is
// malformed, while 1FFFFFFFF needs 33 bits and does not fit the 32-bit value. Blank lines and #
// lines are no error.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParseLogLineTest,
    ::testing::Values(
        LineCase{"1234567890 000072F1", LineKind::Message, 1234567890, 0x72F1},
        LineCase{"  7\t72f1\r", LineKind::Message, 7, 0x72F1},
        LineCase{"0 0xFFFFFFFF", LineKind::Message, 0, 0xFFFFFFFF},
        LineCase{"18446744073709551615 F1", LineKind::Message, 18446744073709551615ull, 0xF1},
        LineCase{"", LineKind::NoMessage, 0, 0}, LineCase{"   \r", LineKind::NoMessage, 0, 0},
        LineCase{"# 12 open", LineKind::NoMessage, 0, 0},
        LineCase{"1000", LineKind::Malformed, 0, 0},
        LineCase{"1000 F1 extra", LineKind::Malformed, 0, 0},
        LineCase{"-5 F1", LineKind::Malformed, 0, 0}, LineCase{"12x F1", LineKind::Malformed, 0, 0},
        LineCase{"18446744073709551616 F1", LineKind::Malformed, 0, 0},
        LineCase{"1000 1FFFFFFFF", LineKind::Malformed, 0, 0},
        LineCase{"1000 0x", LineKind::Malformed, 0, 0},
        LineCase{"1000 G1", LineKind::Malformed, 0, 0}));

struct LongCase {
  const char* text;
  LineKind kind;
  std::uint64_t microseconds;
  std::vector<std::uint8_t> bytes;
};

class ParseLongMessageLineTest : public ::testing::TestWithParam<LongCase> {};

TEST_P(ParseLongMessageLineTest, ReadsEachByteAsTwoHexDigits) {
  const LongCase& c = GetParam();
  const ParsedLine parsed = ParseLogLine(c.text);
  EXPECT_EQ(parsed.kind, c.kind) << c.text;
  if (c.kind == LineKind::LongMessage) {
    EXPECT_EQ(parsed.message.microseconds, c.microseconds);
    EXPECT_EQ(parsed.message.bytes, c.bytes);
  } else {
    EXPECT_FALSE(parsed.problem.empty());
  }
}

// Each byte takes exactly two digits with no 0x, unlike the single value above, where 0xFFFFFFFF
// is accepted. Tabs, doubled spaces and a trailing carriage return still pass.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParseLongMessageLineTest,
    ::testing::Values(LongCase{"1234567890 F0 7F 7F 01 01 21 00 00 00 F7",
                               LineKind::LongMessage,
                               1234567890,
                               {0xF0, 0x7F, 0x7F, 0x01, 0x01, 0x21, 0x00, 0x00, 0x00, 0xF7}},
                      LongCase{" 5\tf0  f7\r", LineKind::LongMessage, 5, {0xF0, 0xF7}},
                      LongCase{"5 F0 7F 1", LineKind::Malformed, 0, {}},
                      LongCase{"5 F0 7FF", LineKind::Malformed, 0, {}},
                      LongCase{"5 F0 0x7F", LineKind::Malformed, 0, {}},
                      LongCase{"5 F0 G7", LineKind::Malformed, 0, {}},
                      LongCase{"5 F0 -1", LineKind::Malformed, 0, {}},
                      LongCase{"5x F0 F7", LineKind::Malformed, 0, {}}));

}  // namespace
}  // namespace monitor
