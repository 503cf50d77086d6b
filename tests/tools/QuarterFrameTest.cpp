/*
 * Checks the two halves of reading quarter frames: splitting one packed message into a piece
 * number and a nibble, and joining eight nibbles into a time, a rate and a list of problems. The
 * decoding cases pass packed values straight to DecodeQuarterFrame. The assembly cases fill an
 * array indexed by piece number, from literal messages, literal nibbles or a time cut up by
 * testing::PieceValue, and hand it to AssembleTime. Problem texts are compared word for word and
 * in order, so rewording a message or reordering the checks breaks the tables.
 */
#include "monitor/QuarterFrame.h"

#include <gtest/gtest.h>

#include "tools/LogBuilder.h"

namespace monitor {
namespace {

struct DecodeCase {
  // The status byte sits in bits 0 to 7 and the data byte in bits 8 to 15. 0x2BF1 is status 0xF1
  // with data 0x2B: piece 2, nibble 11.
  std::uint32_t packed;
  // std::nullopt marks a message that must be rejected.
  std::optional<QuarterFrame> frame;
};

class DecodeQuarterFrameTest : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeQuarterFrameTest, TakesPieceAndNibbleFromTheDataByte) {
  EXPECT_EQ(DecodeQuarterFrame(GetParam().packed), GetParam().frame);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DecodeQuarterFrameTest,
    ::testing::Values(DecodeCase{0x00F1, QuarterFrame{0, 0}},
                      DecodeCase{0x72F1, QuarterFrame{7, 2}},
                      DecodeCase{0x2BF1, QuarterFrame{2, 11}},
                      DecodeCase{0x5FF1, QuarterFrame{5, 15}},
                      // Bits 16..31 do not reach the wire.
                      DecodeCase{0x00AB13F1, QuarterFrame{1, 3}},
                      // Other status bytes, and a data byte that is no data byte.
                      DecodeCase{0x00F0, std::nullopt}, DecodeCase{0x4090, std::nullopt},
                      DecodeCase{0x80F1, std::nullopt}, DecodeCase{0xF2F1, std::nullopt}));

// Slots are filled by position in the list; the piece number inside each value is ignored. The
// index is not checked, so pass at most kPiecesPerCycle values. With fewer, the remaining nibbles
// stay 0.
std::array<int, kPiecesPerCycle> Nibbles(std::initializer_list<std::uint32_t> packed) {
  std::array<int, kPiecesPerCycle> nibbles{};
  std::size_t i = 0;
  for (std::uint32_t value : packed) {
    nibbles[i++] = static_cast<int>((value >> 8) & 0x0F);
  }
  return nibbles;
}

TEST(AssembleTime, ReadsEachPieceIntoItsField) {
  // Pieces of 00:01:59:24: frames 24 = 0x18, seconds 59 = 0x3B, minutes 1.
  const AssembledTime assembled =
      AssembleTime(Nibbles({0x08F1, 0x11F1, 0x2BF1, 0x33F1, 0x41F1, 0x50F1, 0x60F1, 0x72F1}));
  EXPECT_TRUE(assembled.problems.empty());
  EXPECT_EQ(assembled.time, (TimeCode{0, 1, 59, 24}));
  // Piece 7 carries 2, binary 0010: bit 0 is hours bit 4, here clear, and the bits above it give
  // rate code 1.
  EXPECT_EQ(assembled.rate, TFrameRate::fr25);
}

TEST(AssembleTime, TakesHoursBitFourFromPieceSeven) {
  const AssembledTime assembled =
      AssembleTime(Nibbles({0x00F1, 0x10F1, 0x20F1, 0x30F1, 0x40F1, 0x50F1, 0x67F1, 0x73F1}));
  EXPECT_TRUE(assembled.problems.empty());
  // Piece 6 gives 7 and bit 0 of piece 7 adds 16, making 23. The rest of piece 7 is again rate
  // code 1.
  EXPECT_EQ(assembled.time.Hours, 23);
}

TEST(AssembleTime, RoundTripsEveryFieldValue) {
  for (int value = 0; value < 60; ++value) {
    // Sixty rounds take every field through its whole range, though not through every combination;
    // at value 25 the frames are back at 0.
    const auto field = [value](int limit) { return static_cast<std::uint8_t>(value % limit); };
    const TimeCode time{field(24), field(60), field(60), field(25)};
    std::array<int, kPiecesPerCycle> nibbles{};
    for (int piece = 0; piece < kPiecesPerCycle; ++piece) {
      nibbles[static_cast<std::size_t>(piece)] =
          static_cast<int>(testing::PieceValue(time, piece) >> 8 & 0x0F);
    }
    const AssembledTime assembled = AssembleTime(nibbles);
    EXPECT_TRUE(assembled.problems.empty()) << value;
    EXPECT_EQ(assembled.time, time) << value;
  }
}

struct ProblemCase {
  std::array<int, kPiecesPerCycle> nibbles;
  const char* problem;
};

class AssembleTimeProblemTest : public ::testing::TestWithParam<ProblemCase> {};

TEST_P(AssembleTimeProblemTest, NamesWhatIsWrong) {
  const AssembledTime assembled = AssembleTime(GetParam().nibbles);
  // Stops the test here if the list is empty, so that the index below is valid.
  ASSERT_EQ(assembled.problems.size(), 1u);
  EXPECT_EQ(assembled.problems[0], GetParam().problem);
}

// Low nibble plus 16 times the high one gives the field: 9 + 16 = 25 frames, 12 + 48 = 60 seconds.
// Reserved bits must stay out of the sum, or the 2 in piece 1 would also report 32 frames as out
// of range. Rows about other faults keep rate code 1 in piece 7.
INSTANTIATE_TEST_SUITE_P(
    Cases, AssembleTimeProblemTest,
    ::testing::Values(
        ProblemCase{{9, 1, 0, 0, 0, 0, 0, 2}, "frames 25 out of range"},
        ProblemCase{{0, 0, 12, 3, 0, 0, 0, 2}, "seconds 60 out of range"},
        ProblemCase{{0, 0, 0, 0, 12, 3, 0, 2}, "minutes 60 out of range"},
        ProblemCase{{0, 0, 0, 0, 0, 0, 8, 3}, "hours 24 out of range"},
        ProblemCase{{0, 2, 0, 0, 0, 0, 0, 2}, "piece 1 has reserved bits set (2)"},
        ProblemCase{{0, 0, 0, 4, 0, 0, 0, 2}, "piece 3 has reserved bits set (4)"},
        ProblemCase{{0, 0, 0, 0, 0, 8, 0, 2}, "piece 5 has reserved bits set (8)"},
        ProblemCase{{0, 0, 0, 0, 0, 0, 0, 10}, "piece 7 has reserved bits set (10)"},
        ProblemCase{{0, 0, 0, 0, 0, 0, 0, 0}, "rate code 0 means 24 frames per second, not 25"},
        ProblemCase{{0, 0, 0, 0, 0, 0, 0, 6}, "rate code 3 means 30 frames per second, not 25"}));

struct RateCase {
  // The rate AssembleTime is told to expect; sentAt is the one written into the pieces.
  TFrameRate expected;
  TimeCode time;
  TFrameRate sentAt;
  std::vector<std::string> problems;
};

class AssembleTimeAtRateTest : public ::testing::TestWithParam<RateCase> {};

TEST_P(AssembleTimeAtRateTest, ChecksRangeSkippedFramesAndRateCode) {
  const RateCase& c = GetParam();
  std::array<int, kPiecesPerCycle> nibbles{};
  for (int piece = 0; piece < kPiecesPerCycle; ++piece) {
    nibbles[static_cast<std::size_t>(piece)] =
        static_cast<int>(testing::PieceValue(c.time, piece, c.sentAt) >> 8 & 0x0F);
  }
  const AssembledTime assembled = AssembleTime(nibbles, c.expected);
  // Time and rate come back as sent even when problems are reported.
  EXPECT_EQ(assembled.time, c.time);
  EXPECT_EQ(assembled.rate, c.sentAt);
  EXPECT_EQ(assembled.problems, c.problems);
}

// Range and skipped frames are judged by the expected rate, not the sent one: 00:01:00:00 sent at
// 30 is still a skipped number when 29.97 DF is expected, and the rate problem comes second.
INSTANTIATE_TEST_SUITE_P(
    Cases, AssembleTimeAtRateTest,
    ::testing::Values(
        RateCase{TFrameRate::fr24, {0, 0, 0, 23}, TFrameRate::fr24, {}},
        RateCase{TFrameRate::fr24, {0, 0, 0, 24}, TFrameRate::fr24, {"frames 24 out of range"}},
        RateCase{TFrameRate::fr30, {23, 59, 59, 29}, TFrameRate::fr30, {}},
        RateCase{TFrameRate::fr2997Drop, {0, 1, 0, 2}, TFrameRate::fr2997Drop, {}},
        RateCase{TFrameRate::fr2997Drop, {0, 10, 0, 0}, TFrameRate::fr2997Drop, {}},
        RateCase{TFrameRate::fr2997Drop,
                 {0, 1, 0, 1},
                 TFrameRate::fr2997Drop,
                 {"frames 1 skipped at the start of minute 1 at 29.97 DF"}},
        RateCase{TFrameRate::fr2997Drop,
                 {0, 1, 0, 0},
                 TFrameRate::fr30,
                 {"frames 0 skipped at the start of minute 1 at 29.97 DF",
                  "rate code 3 means 30 frames per second, not 29.97 DF"}},
        RateCase{TFrameRate::fr30,
                 {0, 0, 0, 0},
                 TFrameRate::fr2997Drop,
                 {"rate code 2 means 29.97 DF frames per second, not 30"}},
        RateCase{TFrameRate::fr24,
                 {0, 0, 0, 0},
                 TFrameRate::fr25,
                 {"rate code 1 means 25 frames per second, not 24"}}));

}  // namespace
}  // namespace monitor
