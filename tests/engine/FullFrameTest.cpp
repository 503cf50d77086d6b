/*
 * Checks the ten-byte MIDI full-frame message in both directions: FullFrameMessage builds it from
 * a time and a rate, and ParseFullFrame reads it back or returns nothing. One table of good
 * messages feeds both directions, so the two functions are held to the same bytes and not merely
 * to each other. A second table holds messages that the parser must refuse.
 */
#include "engine/FullFrame.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/TimeCodePrinter.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// One good message with the time and rate it stands for.
struct MessageCase {
  TMTCTime time;
  TFrameRate rate;
  Bytes bytes;
};

class FullFrameBytes : public testing::TestWithParam<MessageCase> {};

// The sixth byte holds the rate code in bits 5 and 6 and the hours in bits 0 to 4. Hour 20 at fr30
// gives 0x60 | 0x14 = 0x74.
TEST_P(FullFrameBytes, CarryRateAndHoursInOneByte) {
  const MessageCase& c = GetParam();
  const TFullFrameMessage message = FullFrameMessage(c.time, c.rate);
  // Copied into a vector so that it compares with the table's bytes, length included.
  EXPECT_EQ(Bytes(message.begin(), message.end()), c.bytes);
}

TEST_P(FullFrameBytes, ParseBackToTimeAndRate) {
  const MessageCase& c = GetParam();
  const std::optional<TFullFrame> parsed = ParseFullFrame(c.bytes);
  // Stops the test here on a refused message, since the lines below read through the optional.
  ASSERT_TRUE(parsed.has_value());
  EXPECT_EQ(parsed->Time, c.time);
  EXPECT_EQ(parsed->Rate, c.rate);
}

// The rate codes are 0x00 for fr24, 0x20 for fr25, 0x40 for fr2997Drop and 0x60 for fr30. Hours 16
// to 23 fill bit 4 right beside them, so an hours mask that is too narrow or a misplaced rate
// shift shows up in these rows.
INSTANTIATE_TEST_SUITE_P(
    Cases, FullFrameBytes,
    testing::Values(MessageCase{{1, 2, 3, 4},
                                TFrameRate::fr24,
                                {0xF0, 0x7F, 0x7F, 0x01, 0x01, 0x01, 0x02, 0x03, 0x04, 0xF7}},
                    MessageCase{{0, 0, 0, 0},
                                TFrameRate::fr25,
                                {0xF0, 0x7F, 0x7F, 0x01, 0x01, 0x20, 0x00, 0x00, 0x00, 0xF7}},
                    MessageCase{{1, 2, 3, 4},
                                TFrameRate::fr2997Drop,
                                {0xF0, 0x7F, 0x7F, 0x01, 0x01, 0x41, 0x02, 0x03, 0x04, 0xF7}},
                    MessageCase{{1, 2, 3, 4},
                                TFrameRate::fr30,
                                {0xF0, 0x7F, 0x7F, 0x01, 0x01, 0x61, 0x02, 0x03, 0x04, 0xF7}},
                    // Hours from 16 on need bit 4 of the hours byte, below the rate code.
                    MessageCase{{16, 0, 0, 0},
                                TFrameRate::fr24,
                                {0xF0, 0x7F, 0x7F, 0x01, 0x01, 0x10, 0x00, 0x00, 0x00, 0xF7}},
                    MessageCase{{23, 59, 59, 24},
                                TFrameRate::fr25,
                                {0xF0, 0x7F, 0x7F, 0x01, 0x01, 0x37, 0x3B, 0x3B, 0x18, 0xF7}},
                    MessageCase{{23, 59, 59, 29},
                                TFrameRate::fr2997Drop,
                                {0xF0, 0x7F, 0x7F, 0x01, 0x01, 0x57, 0x3B, 0x3B, 0x1D, 0xF7}},
                    MessageCase{{19, 10, 0, 0},
                                TFrameRate::fr2997Drop,
                                {0xF0, 0x7F, 0x7F, 0x01, 0x01, 0x53, 0x0A, 0x00, 0x00, 0xF7}},
                    MessageCase{{20, 30, 40, 29},
                                TFrameRate::fr30,
                                {0xF0, 0x7F, 0x7F, 0x01, 0x01, 0x74, 0x1E, 0x28, 0x1D, 0xF7}}));

// In MIDI a byte of 0x80 or more is a status byte and would break the message off, so even a time
// that makes no sense must be cut to seven bits.
TEST(FullFrame, OutOfRangeTimeStillGivesDataBytesOnly) {
  const TFullFrameMessage message = FullFrameMessage({255, 200, 128, 255}, TFrameRate::fr30);
  // Leaves out the first and last byte, the 0xF0 and 0xF7 that frame the message and do have the
  // top bit set.
  for (std::size_t i = 1; i + 1 < message.size(); ++i) {
    EXPECT_LT(message[i], 0x80) << "byte " << i;
  }
  EXPECT_EQ(message.back(), 0xF7);
}

struct MalformedCase {
  // Printed on failure to tell which row was accepted.
  const char* what;
  Bytes bytes;
};

class FullFrameMalformed : public testing::TestWithParam<MalformedCase> {};

TEST_P(FullFrameMalformed, ParsesToNothing) {
  EXPECT_EQ(ParseFullFrame(GetParam().bytes), std::nullopt) << GetParam().what;
}

// Each row with bytes spoils a good message in one respect, so a refusal points to a single check.
// The frame limit depends on the rate: frame 24 is refused at fr24 but is the last good frame at
// fr25. The final row has every field within its range, yet drop-frame counting has no
// 00:01:00:01, because minute 1 begins at frame 2.
INSTANTIATE_TEST_SUITE_P(
    Cases, FullFrameMalformed,
    testing::Values(
        MalformedCase{"empty", {}},
        MalformedCase{"cut short", {0xF0, 0x7F, 0x7F, 0x01, 0x01, 0x20, 0x00, 0x00, 0x00}},
        MalformedCase{"one byte too many",
                      {0xF0, 0x7F, 0x7F, 0x01, 0x01, 0x20, 0x00, 0x00, 0x00, 0x00, 0xF7}},
        MalformedCase{"no start of exclusive",
                      {0xF1, 0x7F, 0x7F, 0x01, 0x01, 0x20, 0x00, 0x00, 0x00, 0xF7}},
        MalformedCase{"no end of exclusive",
                      {0xF0, 0x7F, 0x7F, 0x01, 0x01, 0x20, 0x00, 0x00, 0x00, 0xF8}},
        MalformedCase{"non-real-time",
                      {0xF0, 0x7E, 0x7F, 0x01, 0x01, 0x20, 0x00, 0x00, 0x00, 0xF7}},
        MalformedCase{"for one device only",
                      {0xF0, 0x7F, 0x00, 0x01, 0x01, 0x20, 0x00, 0x00, 0x00, 0xF7}},
        MalformedCase{"no time code", {0xF0, 0x7F, 0x7F, 0x06, 0x01, 0x20, 0x00, 0x00, 0x00, 0xF7}},
        MalformedCase{"user bits, not a full frame",
                      {0xF0, 0x7F, 0x7F, 0x01, 0x02, 0x20, 0x00, 0x00, 0x00, 0xF7}},
        MalformedCase{"status byte among the data",
                      {0xF0, 0x7F, 0x7F, 0x01, 0x01, 0xA0, 0x00, 0x00, 0x00, 0xF7}},
        MalformedCase{"hours 24", {0xF0, 0x7F, 0x7F, 0x01, 0x01, 0x38, 0x00, 0x00, 0x00, 0xF7}},
        MalformedCase{"minutes 60", {0xF0, 0x7F, 0x7F, 0x01, 0x01, 0x20, 0x3C, 0x00, 0x00, 0xF7}},
        MalformedCase{"seconds 60", {0xF0, 0x7F, 0x7F, 0x01, 0x01, 0x20, 0x00, 0x3C, 0x00, 0xF7}},
        MalformedCase{"frame 24 at 24",
                      {0xF0, 0x7F, 0x7F, 0x01, 0x01, 0x00, 0x00, 0x00, 0x18, 0xF7}},
        MalformedCase{"frame 25 at 25",
                      {0xF0, 0x7F, 0x7F, 0x01, 0x01, 0x20, 0x00, 0x00, 0x19, 0xF7}},
        MalformedCase{"frame 30 at 30",
                      {0xF0, 0x7F, 0x7F, 0x01, 0x01, 0x60, 0x00, 0x00, 0x1E, 0xF7}},
        MalformedCase{"skipped frame 00:01:00:01 at 29.97 drop-frame",
                      {0xF0, 0x7F, 0x7F, 0x01, 0x01, 0x40, 0x01, 0x00, 0x01, 0xF7}}));

}  // namespace
