/*
 * Builds message logs in memory, runs them through CheckLog and compares the resulting entries,
 * flags, notes and summary counts. LogBuilder calls append in order: whole cycles, partial cycles,
 * full frames or raw lines, with Shift moving the schedule to make a gap or an early message.
 * Flags stand for faults and make Flagged() true, while notes record events such as pauses, stops
 * and announced jumps, which are no faults. Many tests compare the complete flag list, so an extra
 * flag fails them just as a missing one does. Unless a test picks another rate, the stream runs at
 * 25 frames per second with a piece every 10 ms.
 */
#include "monitor/StreamCheck.h"

#include <gtest/gtest.h>

#include <sstream>

#include "tools/LogBuilder.h"

namespace monitor {
namespace {

using testing::LogBuilder;
using testing::PieceValue;

// Default options apply unless a test passes its own; a log built at another rate usually needs
// options.rate set to match.
Analysis Check(const LogBuilder& log, const CheckOptions& options = {}) {
  std::istringstream in(log.Text());
  return CheckLog(in, options);
}

// "kind: text" of every flag, in log order.
std::vector<std::string> Flags(const Analysis& analysis) {
  std::vector<std::string> flags;
  for (const Entry& entry : analysis.entries) {
    for (const Flag& flag : entry.flags) {
      // The prefix is the flag's kind, such as "pieces", "spacing", "step" or "message", so a test
      // also notices a right text under the wrong kind.
      flags.push_back(std::string(FlagName(flag.kind)) + ": " + flag.text);
    }
  }
  return flags;
}

// Joins the notes of all entries in log order. Unlike flags, they get no prefix.
std::vector<std::string> Notes(const Analysis& analysis) {
  std::vector<std::string> notes;
  for (const Entry& entry : analysis.entries) {
    notes.insert(notes.end(), entry.notes.begin(), entry.notes.end());
  }
  return notes;
}

const TimeCode kZero{0, 0, 0, 0};

TEST(StreamCheck, ReceivedTimeIsTwoFramesOnWithTheCyclesTimeStamps) {
  const Analysis analysis = Check(LogBuilder().Run({1, 2, 3, 4}, 50));
  EXPECT_FALSE(analysis.Flagged()) << ::testing::PrintToString(Flags(analysis));
  EXPECT_EQ(analysis.summary.cycles, 50);
  EXPECT_EQ(analysis.summary.quarterFrames, 400);
  ASSERT_EQ(analysis.entries.size(), 50u);
  const Entry& first = analysis.entries[0];
  EXPECT_EQ(first.firstMicroseconds, LogBuilder::kStart);
  // Eight pieces span seven periods, so the last one comes 70 ms after the first.
  EXPECT_EQ(first.lastMicroseconds, LogBuilder::kStart + 7 * LogBuilder::kPeriod);
  EXPECT_EQ(first.sent, (TimeCode{1, 2, 3, 4}));
  // A cycle takes eight quarter frames, which is two frames, so by its last piece the time it
  // spells is two frames old.
  EXPECT_EQ(first.received, (TimeCode{1, 2, 3, 6}));
  // Cycle 49 starts 98 frames after cycle 0: 3 seconds and 23 frames on from 01:02:03:04 is
  // 01:02:07:02.
  EXPECT_EQ(analysis.entries[49].sent, (TimeCode{1, 2, 7, 2}));
  EXPECT_EQ(analysis.entries[49].received, (TimeCode{1, 2, 7, 4}));
  // Intervals are also measured across cycle boundaries, so 400 messages give 399 of them.
  EXPECT_EQ(analysis.summary.intervals.count, 399);
  EXPECT_EQ(analysis.summary.intervals.minMicroseconds, LogBuilder::kPeriod);
  EXPECT_EQ(analysis.summary.intervals.maxMicroseconds, LogBuilder::kPeriod);
}

TEST(StreamCheck, StreamThatStartsMidCycleSkipsTheLeadIn) {
  const TimeCode latched{0, 0, 9, 10};
  // Pieces 5 to 7 come without a piece 0, so they cannot spell a time. They get an entry of their
  // own but do not count as a cycle, hence four entries and three cycles.
  const Analysis analysis = Check(LogBuilder().Pieces(latched, 5, 7).Run(AddFrames(latched, 2), 3));
  EXPECT_FALSE(analysis.Flagged()) << ::testing::PrintToString(Flags(analysis));
  EXPECT_EQ(analysis.summary.cycles, 3);
  ASSERT_EQ(analysis.entries.size(), 4u);
  EXPECT_EQ(analysis.entries[0].kind, EntryKind::LeadIn);
  EXPECT_FALSE(analysis.entries[0].sent.has_value());
  EXPECT_EQ(analysis.entries[1].sent, (TimeCode{0, 0, 9, 12}));
}

TEST(StreamCheck, FlagsACycleWhosePiecesSpellNoValidTime) {
  LogBuilder log;
  log.Run(kZero, 2);
  // The nibbles 9 and 1 in pieces 0 and 1 make 9 + 16 = 25 frames, one more than this rate allows.
  const std::uint32_t frames25[] = {0x09F1, 0x11F1, 0x20F1, 0x30F1, 0x40F1, 0x50F1, 0x60F1, 0x72F1};
  for (std::uint32_t value : frames25) {
    log.Message(value);
  }
  // The good cycles spelled frames 0 and 2 and the bad one stands where 4 belongs, so 6 continues
  // the count.
  log.Cycle({0, 0, 0, 6});
  const Analysis analysis = Check(log);
  // The cycle after it is still checked against the two frames the bad one took.
  EXPECT_EQ(Flags(analysis), std::vector<std::string>{"pieces: frames 25 out of range"});
  EXPECT_EQ(analysis.summary.flagged[static_cast<int>(FlagKind::Pieces)], 1);
}

TEST(StreamCheck, FlagsACycleWithAMissingPiece) {
  const TimeCode latched{0, 0, 0, 4};
  // Piece 3 is left out and Shift keeps its 10 ms slot free, so piece 4 comes 20 ms after piece 2.
  // Both flags are expected, spacing before pieces, and none on the cycle that follows.
  const Analysis analysis = Check(LogBuilder()
                                      .Run(kZero, 2)
                                      .Pieces(latched, 0, 2)
                                      .Shift(LogBuilder::kPeriod)
                                      .Pieces(latched, 4, 7)
                                      .Cycle({0, 0, 0, 6}));
  // The lost piece leaves its slot empty, too.
  EXPECT_EQ(Flags(analysis),
            (std::vector<std::string>{"spacing: piece 4 came 20.000 ms after the one before",
                                      "pieces: pieces out of sequence: 0 1 2 4 5 6 7"}));
}

TEST(StreamCheck, FlagsACycleWhosePiecesMixTwoTimes) {
  // A generator that builds each piece from the running time: at 00:00:59:24
  // the frame advance after piece 3 carries into the minutes, so pieces 4 to 7
  // already carry minute 1 while pieces 2 and 3 still carry second 59.
  LogBuilder log;
  log.Cycle({0, 0, 59, 22});
  // These pieces spell 00:01:59:24, which is in range by itself. Only the cycles on either side
  // show that the minutes are wrong.
  for (std::uint32_t value : {0x08F1, 0x11F1, 0x2BF1, 0x33F1, 0x41F1, 0x50F1, 0x60F1, 0x72F1}) {
    log.Message(value);
  }
  // Two frames after 00:00:59:22 is 00:00:59:24, and two more give 00:01:00:01. Because both
  // neighbours agree on the time in between, the middle cycle gets one pieces flag and no cycle
  // gets a step flag.
  log.Cycle({0, 1, 0, 1});
  const Analysis analysis = Check(log);
  EXPECT_EQ(Flags(analysis),
            std::vector<std::string>{"pieces: pieces mix two times: minutes disagree with "
                                     "00:00:59:24, which the cycles around it agree on"});
}

TEST(StreamCheck, FlagsACycleThatDoesNotFollowByTwoFrames) {
  // The first run spells frames 0, 2 and 4, so 6 is due; 00:00:10:00 is frame 250, which is 244
  // too many. The second run ends on 00:00:10:02, so repeating that time is 2 short of
  // 00:00:10:04. The sign is actual minus expected.
  const Analysis analysis =
      Check(LogBuilder().Run(kZero, 3).Run({0, 0, 10, 0}, 2).Run({0, 0, 10, 2}, 1));
  // The receiver relocates: the cycle after the jump follows it again.
  EXPECT_EQ(Flags(analysis),
            (std::vector<std::string>{"step: does not follow the cycle before by two frames: "
                                      "expected 00:00:00:06, 244 frames off",
                                      "step: does not follow the cycle before by two frames: "
                                      "expected 00:00:10:04, -2 frames off"}));
  EXPECT_EQ(analysis.summary.flagged[static_cast<int>(FlagKind::Step)], 2);
}

TEST(StreamCheck, FlagsARepeatedCycle) {
  // The run already ends on 00:00:05:02. Sending it again is a step of zero, reported as 2 frames
  // short.
  const Analysis analysis = Check(LogBuilder().Run({0, 0, 5, 0}, 2).Cycle({0, 0, 5, 2}));
  EXPECT_EQ(Flags(analysis),
            std::vector<std::string>{"step: does not follow the cycle before by two frames: "
                                     "expected 00:00:05:04, -2 frames off"});
}

struct SpacingCase {
  // Added to the 10 ms between pieces 4 and 5; a negative value makes piece 5 early.
  std::int64_t shift;
  std::int64_t tolerance;
  const char* flag;  // nullptr: not flagged
};

class StreamCheckSpacingTest : public ::testing::TestWithParam<SpacingCase> {};

TEST_P(StreamCheckSpacingTest, FlagsAPieceOutsideTheTolerance) {
  const SpacingCase& c = GetParam();
  CheckOptions options;
  options.toleranceMicroseconds = c.tolerance;
  // Shift moves everything after it, so only the interval before piece 5 changes; pieces 6 and 7
  // keep their distance and must not be flagged.
  const Analysis analysis = Check(LogBuilder()
                                      .Run(kZero, 1)
                                      .Pieces({0, 0, 0, 2}, 0, 4)
                                      .Shift(c.shift)
                                      .Pieces({0, 0, 0, 2}, 5, 7),
                                  options);
  if (c.flag == nullptr) {
    EXPECT_FALSE(analysis.Flagged()) << ::testing::PrintToString(Flags(analysis));
  } else {
    EXPECT_EQ(Flags(analysis), std::vector<std::string>{c.flag});
  }
}

// The tolerance is inclusive and works both ways: 3000 off passes, 3001 does not. The text gives
// the whole interval, not the deviation, so a shift of -12000 reads as 10 - 12 = -2 ms, a time
// stamp that runs backwards.
INSTANTIATE_TEST_SUITE_P(
    Cases, StreamCheckSpacingTest,
    ::testing::Values(
        SpacingCase{3000, 3000, nullptr}, SpacingCase{-3000, 3000, nullptr},
        SpacingCase{3001, 3000, "spacing: piece 5 came 13.001 ms after the one before"},
        SpacingCase{-4000, 3000, "spacing: piece 5 came 6.000 ms after the one before"},
        SpacingCase{2500, 2000, "spacing: piece 5 came 12.500 ms after the one before"},
        SpacingCase{-12000, 3000, "spacing: piece 5 came -2.000 ms after the one before"},
        // A late tick that is no pause yet.
        SpacingCase{80000, 3000, "spacing: piece 5 came 90.000 ms after the one before"}));

TEST(StreamCheck, PauseInTheMiddleOfACycleIsNoFault) {
  const TimeCode latched{0, 0, 0, 4};
  // The silence splits the cycle between pieces 4 and 5, and the cycle must still be put together
  // as one: its later pieces follow in sequence and the next run continues two frames on.
  const Analysis analysis = Check(LogBuilder()
                                      .Run(kZero, 2)
                                      .Pieces(latched, 0, 4)
                                      .Shift(2'000'000)
                                      .Pieces(latched, 5, 7)
                                      .Run(AddFrames(latched, 2), 2));
  EXPECT_FALSE(analysis.Flagged()) << ::testing::PrintToString(Flags(analysis));
  EXPECT_EQ(analysis.summary.pauses, 1);
  // The pause is measured from message to message: the 2000 ms shift plus the regular 10 ms.
  EXPECT_EQ(Notes(analysis), std::vector<std::string>{"pause of 2010.000 ms before piece 5"});
}

TEST(StreamCheck, GapLimitDecidesBetweenPauseAndLateTick) {
  const LogBuilder log = LogBuilder().Run(kZero, 2).Shift(50'000).Run({0, 0, 0, 4}, 2);
  // The same log is judged twice. Its 60 ms interval is below the default gap limit, so it counts
  // as a late piece.
  EXPECT_EQ(Flags(Check(log)),
            std::vector<std::string>{"spacing: piece 0 came 60.000 ms after the one before"});
  CheckOptions options;
  // With the limit at 50 ms the same 60 ms is a pause, which is counted and not flagged.
  options.gapMicroseconds = 50'000;
  const Analysis analysis = Check(log, options);
  EXPECT_FALSE(analysis.Flagged());
  EXPECT_EQ(analysis.summary.pauses, 1);
}

TEST(StreamCheck, StopBurstThenSilenceThenRestart) {
  const TimeCode running{0, 0, 5, 0};
  // The shift of -6000 brings the first zero piece 4 ms after piece 4, which is 6 ms early and
  // beyond the 3 ms tolerance. The stop must excuse this, and also the unfinished cycle and the
  // jump from 00:00:05 to zero.
  const Analysis analysis = Check(LogBuilder()
                                      .Run(running, 3)
                                      // "Stop" in the middle of a cycle ...
                                      .Pieces(AddFrames(running, 6), 0, 4)
                                      // ... sends its burst at once, not on the period.
                                      .Shift(-6000)
                                      .Cycle(kZero)
                                      .Shift(3'000'000)
                                      // "Play" starts again from 00:00:00:00.
                                      .Run(kZero, 3));
  EXPECT_FALSE(analysis.Flagged()) << ::testing::PrintToString(Flags(analysis));
  EXPECT_EQ(analysis.summary.stops, 1);
  // Zero followed by silence is a stop; it must not be counted as a reset as well.
  EXPECT_EQ(analysis.summary.resets, 0);
  EXPECT_EQ(analysis.summary.pauses, 1);
  EXPECT_EQ(Notes(analysis),
            (std::vector<std::string>{
                "cut short by the stop or reset that follows: pieces 0 1 2 3 4",
                "stop: eight zero pieces, then silence", "pause of 3010.000 ms before piece 0"}));
}

TEST(StreamCheck, StopAtTheEndOfTheLogAndWhileStopped) {
  // The first burst is followed by a second of silence, the other by the end of the log, and both
  // count as stops. The second arrives when the stream already stands at zero, so a stop is
  // counted for each burst, not for each change from running to stopped.
  const Analysis analysis = Check(LogBuilder()
                                      .Run({0, 0, 5, 0}, 2)
                                      .Shift(1'000'000)
                                      .Cycle(kZero)
                                      .Shift(1'000'000)
                                      .Cycle(kZero));
  EXPECT_FALSE(analysis.Flagged()) << ::testing::PrintToString(Flags(analysis));
  EXPECT_EQ(analysis.summary.stops, 2);
}

TEST(StreamCheck, BurstTimingIsStillCheckedAfterItsFirstPiece) {
  // A stop excuses only the interval before its first piece. The 6 ms shift inside the burst makes
  // 16 ms before piece 4, which is flagged like any other late piece.
  const Analysis analysis =
      Check(LogBuilder().Run({0, 0, 5, 0}, 2).Pieces(kZero, 0, 3).Shift(6000).Pieces(kZero, 4, 7));
  EXPECT_EQ(Flags(analysis),
            std::vector<std::string>{"spacing: piece 4 came 16.000 ms after the one before"});
}

TEST(StreamCheck, CycleCutShortWithoutAStopIsFlagged) {
  // A new piece 0 arrives after piece 2, with no stop or full frame to explain it. Frame 6 gets no
  // step flag although the last whole cycle spelled 2, since the broken one stood for 4.
  const Analysis analysis =
      Check(LogBuilder().Run(kZero, 2).Pieces({0, 0, 0, 4}, 0, 2).Run({0, 0, 0, 6}, 2));
  EXPECT_EQ(Flags(analysis),
            std::vector<std::string>{"pieces: cut short by a new piece 0: pieces 0 1 2"});
}

TEST(StreamCheck, CycleCutShortByAFullFrameIsNoted) {
  const TimeCode jumped{0, 1, 0, 0};
  // The same three leftover pieces as in the test before, but the full frame explains both the
  // broken cycle and the jump to minute 1, so there are only notes.
  const Analysis analysis =
      Check(LogBuilder().Run(kZero, 2).Pieces({0, 0, 0, 4}, 0, 2).FullFrame(jumped).Run(jumped, 2));
  EXPECT_FALSE(analysis.Flagged()) << ::testing::PrintToString(Flags(analysis));
  EXPECT_EQ(Notes(analysis),
            (std::vector<std::string>{"cut short by a full frame: pieces 0 1 2", "full frame",
                                      "jump announced by a full frame"}));
}

class StreamCheckResetTest : public ::testing::TestWithParam<int> {};

TEST_P(StreamCheckResetTest, ResetToZeroBetweenCyclesIsNoted) {
  // The frame number spelled by the first cycle after the reset.
  const auto frames = static_cast<std::uint8_t>(GetParam());
  // No full frame announces this jump. It is taken for a reset because the new time is within two
  // frames of zero.
  const Analysis analysis = Check(LogBuilder().Run({0, 3, 0, 0}, 3).Run({0, 0, 0, frames}, 3));
  EXPECT_FALSE(analysis.Flagged()) << ::testing::PrintToString(Flags(analysis));
  EXPECT_EQ(analysis.summary.resets, 1);
}

// The counter may have advanced by up to two frames before the next cycle latches it, so 0, 1 and
// 2 all belong to a reset.
INSTANTIATE_TEST_SUITE_P(FramesAfterTheReset, StreamCheckResetTest, ::testing::Values(0, 1, 2));

TEST(StreamCheck, JumpBackToThreeFramesIsNoReset) {
  // Frame 3 is one past what a reset can explain, so the same jump becomes an ordinary step fault.
  // The count stays at one because the cycles after it follow on from the new time.
  const Analysis analysis = Check(LogBuilder().Run({0, 3, 0, 0}, 3).Run({0, 0, 0, 3}, 3));
  EXPECT_EQ(analysis.summary.resets, 0);
  EXPECT_EQ(analysis.summary.flagged[static_cast<int>(FlagKind::Step)], 1);
}

TEST(StreamCheck, HoursWrapAfterTwentyThree) {
  const Analysis analysis = Check(LogBuilder().Run({23, 59, 59, 20}, 6));
  EXPECT_FALSE(analysis.Flagged()) << ::testing::PrintToString(Flags(analysis));
  ASSERT_EQ(analysis.entries.size(), 6u);
  EXPECT_EQ(analysis.entries[2].sent, (TimeCode{23, 59, 59, 24}));
  // Two frames on from frame 24 pass frame 0 and land on frame 1 of the next day. The step check
  // has to wrap the same way, or the fourth cycle would be flagged.
  EXPECT_EQ(analysis.entries[2].received, (TimeCode{0, 0, 0, 1}));
  EXPECT_EQ(analysis.entries[3].sent, (TimeCode{0, 0, 0, 1}));
}

TEST(StreamCheck, HoursBeyondTwentyThreeAreFlagged) {
  LogBuilder log;
  log.Run({23, 59, 59, 22}, 1);
  // Hours 24 still fits into the five bits sent, with 8 in piece 6 and bit 0 set in piece 7, so it
  // can reach the checker. It gets the range flag only and no step flag on top.
  for (int piece = 0; piece < 8; ++piece) {
    log.Message(PieceValue({24, 0, 0, 0}, piece));
  }
  EXPECT_EQ(Flags(Check(log)), std::vector<std::string>{"pieces: hours 24 out of range"});
}

TEST(StreamCheck, LinesThatAreNoQuarterFramesAreFlaggedAndSkipped) {
  LogBuilder log;
  // The extra lines fall between pieces 3 and 4, and the cycle around them must still be complete.
  // The line starting with # is skipped without a flag; the other two get one each.
  log.Line("# 999000 open").Pieces(kZero, 0, 3).Line("1040000 000040B0").Line("garbage");
  log.Pieces(kZero, 4, 7).Cycle({0, 0, 0, 2});
  const Analysis analysis = Check(log);
  EXPECT_EQ(Flags(analysis), (std::vector<std::string>{
                                 "message: not a quarter frame: 000040B0",
                                 "message: time stamp is not a whole number of microseconds"}));
  EXPECT_EQ(analysis.summary.cycles, 2);
  // Sixteen quarter frames, the two bad lines and the # line: skipped lines are counted too.
  EXPECT_EQ(analysis.summary.lines, 19);
  EXPECT_EQ(analysis.summary.flagged[static_cast<int>(FlagKind::Message)], 2);
}

// ---- other frame rates ------------------------------------------------------------------------

struct RateRunCase {
  TFrameRate rate;
  TimeCode start;
  // Six frames after start, since each cycle moves on by two.
  TimeCode last;  // what the fourth cycle spells
};

class StreamCheckRateTest : public ::testing::TestWithParam<RateRunCase> {};

// The stream of the generator at that rate, on the exact schedule: no cycle
// is flagged across the carry, and no interval strays by a microsecond.
TEST_P(StreamCheckRateTest, RunsAcrossTheCarryWithoutAFlag) {
  const RateRunCase& c = GetParam();
  CheckOptions options;
  options.rate = c.rate;
  // At 24 frames per second a piece is due every 10416.67 us, but time stamps are whole
  // microseconds. One microsecond leaves room for that rounding and for nothing else, so a
  // schedule that drifts by adding up a rounded period would show.
  options.toleranceMicroseconds = 1;
  const Analysis analysis = Check(LogBuilder(c.rate).Run(c.start, 4), options);
  EXPECT_FALSE(analysis.Flagged()) << ::testing::PrintToString(Flags(analysis));
  ASSERT_EQ(analysis.entries.size(), 4u);
  EXPECT_EQ(analysis.entries[3].sent, c.last);
  // Four cycles are 32 messages, with 31 intervals between them.
  EXPECT_EQ(analysis.summary.intervals.count, 31);
}

// At 29.97 DF the run from 00:00:59:26 spells 59:28 next, then 00:01:00:02, because frames 0 and 1
// of minute 1 do not exist, and then 00:01:00:04. Into minute 10 nothing is dropped, so the same
// six frames end on frame 2.
INSTANTIATE_TEST_SUITE_P(
    Cases, StreamCheckRateTest,
    ::testing::Values(RateRunCase{TFrameRate::fr24, {0, 0, 59, 20}, {0, 1, 0, 2}},
                      RateRunCase{TFrameRate::fr24, {23, 59, 59, 20}, {0, 0, 0, 2}},
                      RateRunCase{TFrameRate::fr25, {0, 59, 59, 20}, {1, 0, 0, 1}},
                      RateRunCase{TFrameRate::fr30, {0, 0, 59, 26}, {0, 1, 0, 2}},
                      RateRunCase{TFrameRate::fr30, {23, 59, 59, 26}, {0, 0, 0, 2}},
                      // Drop-frame: minute 1 starts at frame 2, minute 10 keeps its frame 0.
                      RateRunCase{TFrameRate::fr2997Drop, {0, 0, 59, 26}, {0, 1, 0, 4}},
                      RateRunCase{TFrameRate::fr2997Drop, {0, 9, 59, 26}, {0, 10, 0, 2}},
                      RateRunCase{TFrameRate::fr2997Drop, {0, 59, 59, 26}, {1, 0, 0, 2}},
                      RateRunCase{TFrameRate::fr2997Drop, {23, 59, 59, 26}, {0, 0, 0, 2}}));

TEST(StreamCheck, FlagsPiecesThatNameAnotherRate) {
  CheckOptions options;
  options.rate = TFrameRate::fr2997Drop;
  // Each of the two cycles is flagged for its rate code. The periods, 8.333 and 8.342 ms, differ
  // far less than the tolerance, so no spacing flag joins in.
  const Analysis analysis = Check(LogBuilder(TFrameRate::fr30).Run({0, 0, 5, 0}, 2), options);
  EXPECT_EQ(
      Flags(analysis),
      std::vector<std::string>(2, "pieces: rate code 3 means 30 frames per second, not 29.97 DF"));
}

TEST(StreamCheck, FlagsASkippedDropFrameNumber) {
  CheckOptions options;
  options.rate = TFrameRate::fr2997Drop;
  // Counted without dropping: 00:00:59:28 is followed by 00:01:00:00.
  const Analysis analysis = Check(LogBuilder(TFrameRate::fr2997Drop)
                                      .Cycle({0, 0, 59, 28})
                                      .Cycle({0, 1, 0, 0})
                                      .Cycle({0, 1, 0, 2}),
                                  options);
  // The right count after 00:00:59:28 is 00:01:00:02 and then 00:01:00:04. The cycle with the
  // skipped number is flagged for its pieces and still uses up its two frames, so the third cycle,
  // spelling frame 2, is 2 behind.
  EXPECT_EQ(Flags(analysis), (std::vector<std::string>{
                                 "pieces: frames 0 skipped at the start of minute 1 at 29.97 DF",
                                 "step: does not follow the cycle before by two frames: expected "
                                 "00:01:00:04, -2 frames off"}));
}

struct RateSpacingCase {
  TFrameRate rate;
  // Added to the interval before piece 5, on top of the whole microseconds the schedule gives it.
  std::int64_t shift;
  const char* flag;  // nullptr: not flagged
};

class StreamCheckRateSpacingTest : public ::testing::TestWithParam<RateSpacingCase> {};

// Piece 5 comes a whole number of microseconds after piece 4; the tolerance
// is measured from the exact period, not from a rounded one.
TEST_P(StreamCheckRateSpacingTest, MeasuresFromTheExactPeriod) {
  const RateSpacingCase& c = GetParam();
  // The tolerance keeps its default of 3000 us; only the rate changes.
  CheckOptions options;
  options.rate = c.rate;
  const Analysis analysis = Check(LogBuilder(c.rate)
                                      .Run(kZero, 1)
                                      .Pieces({0, 0, 0, 2}, 0, 4)
                                      .Shift(c.shift)
                                      .Pieces({0, 0, 0, 2}, 5, 7),
                                  options);
  if (c.flag == nullptr) {
    EXPECT_FALSE(analysis.Flagged()) << ::testing::PrintToString(Flags(analysis));
  } else {
    EXPECT_EQ(Flags(analysis), std::vector<std::string>{c.flag});
  }
}

// At 24 frames per second the exact period is 10416.67 us. A shift of 3001 gives 13417, which is
// 3000.33 over and flagged; -3000 gives 7416, which is 3000.67 under and flagged, while -2999
// passes. A period rounded to 10417 would let the first through, one rounded to 10416 the second.
INSTANTIATE_TEST_SUITE_P(
    Cases, StreamCheckRateSpacingTest,
    ::testing::Values(
        // 10.416 ms from piece 4 to piece 5 on the schedule, 0.667 us short.
        RateSpacingCase{TFrameRate::fr24, 3000, nullptr},
        RateSpacingCase{TFrameRate::fr24, 3001,
                        "spacing: piece 5 came 13.417 ms after the one before"},
        RateSpacingCase{TFrameRate::fr24, -2999, nullptr},
        RateSpacingCase{TFrameRate::fr24, -3000,
                        "spacing: piece 5 came 7.416 ms after the one before"},
        // 8.333 ms, 0.333 us short.
        RateSpacingCase{TFrameRate::fr30, 3000, nullptr},
        RateSpacingCase{TFrameRate::fr30, 3001,
                        "spacing: piece 5 came 11.334 ms after the one before"},
        RateSpacingCase{TFrameRate::fr30, -3000,
                        "spacing: piece 5 came 5.333 ms after the one before"},
        // 8.341 ms, 0.667 us short.
        RateSpacingCase{TFrameRate::fr2997Drop, 3000, nullptr},
        RateSpacingCase{TFrameRate::fr2997Drop, 3001,
                        "spacing: piece 5 came 11.342 ms after the one before"}));

// ---- full frames ------------------------------------------------------------------------------

TEST(StreamCheck, StopBurstEndsWithAFullFrameOfZero) {
  const TimeCode running{0, 0, 5, 0};
  // The same stop as before, with a full frame of zero after the eight pieces. It has to be noted
  // as part of the stop, neither as a jump of its own nor as a reset, and the restart from zero
  // after the silence needs no explanation either.
  const Analysis analysis = Check(LogBuilder()
                                      .Run(running, 3)
                                      .Pieces(AddFrames(running, 6), 0, 4)
                                      .Shift(-6000)
                                      .Cycle(kZero)
                                      .FullFrame(kZero)
                                      .Shift(3'000'000)
                                      .Run(kZero, 3));
  EXPECT_FALSE(analysis.Flagged()) << ::testing::PrintToString(Flags(analysis));
  EXPECT_EQ(analysis.summary.stops, 1);
  EXPECT_EQ(analysis.summary.fullFrames, 1);
  EXPECT_EQ(analysis.summary.resets, 0);
  EXPECT_EQ(Notes(analysis),
            (std::vector<std::string>{
                "cut short by the stop or reset that follows: pieces 0 1 2 3 4",
                "stop: eight zero pieces, then silence", "full frame, part of the stop",
                "pause of 3010.000 ms before piece 0"}));
}

class StreamCheckAnnouncedResetTest : public ::testing::TestWithParam<int> {};

// "Reset" while running after `piecesSent` pieces of a cycle: the cycle
// finishes with the time it latched, and the next one spells the new time
// plus the frame advances still to come in the cycle (at pieces 3 and 7).
TEST_P(StreamCheckAnnouncedResetTest, NextCycleFollowsTheFullFrame) {
  const int piecesSent = GetParam();
  const TimeCode latched{0, 3, 0, 6};
  // With 3 pieces sent, piece 3 is still to come, so both advances lie ahead and the next cycle
  // spells frame 2. From 4 pieces on only the one at piece 7 is left. With none sent, no cycle is
  // under way and the next one spells zero itself.
  const std::uint8_t advances = piecesSent == 0 ? 0 : piecesSent <= 3 ? 2 : 1;
  LogBuilder log;
  log.Run({0, 3, 0, 0}, 3);
  if (piecesSent > 0) {
    // Both ends of the range are included, so this sends pieces 0 to piecesSent - 1, the full
    // frame, then the rest. Zero pieces sent would make the first range end at -1, hence the
    // separate branch.
    log.Pieces(latched, 0, piecesSent - 1).FullFrame(kZero).Pieces(latched, piecesSent, 7);
  } else {
    log.FullFrame(kZero);
  }
  log.Run({0, 0, 0, advances}, 3);
  const Analysis analysis = Check(log);
  EXPECT_FALSE(analysis.Flagged()) << ::testing::PrintToString(Flags(analysis));
  EXPECT_EQ(analysis.summary.resets, 1);
  EXPECT_EQ(analysis.summary.fullFrames, 1);
  // There is no "cut short" note: a full frame inside a cycle ends it only if its remaining pieces
  // fail to come.
  EXPECT_EQ(Notes(analysis),
            (std::vector<std::string>{"full frame", "reset to zero, announced by a full frame"}));
}

// Range leaves out its upper end, so this covers 0 to 7 pieces sent.
INSTANTIATE_TEST_SUITE_P(PiecesSent, StreamCheckAnnouncedResetTest, ::testing::Range(0, 8));

struct JumpCase {
  TFrameRate rate;
  TimeCode before;  // the running stream's start
  // Goes into the log only if withFullFrame is set; otherwise it has no effect.
  TimeCode announced;
  TimeCode next;  // what the first cycle after the full frame spells
  bool withFullFrame;
  const char* flag;  // nullptr: not flagged
};

class StreamCheckJumpTest : public ::testing::TestWithParam<JumpCase> {};

// A jump after a pause, as when the time is set while stopped and the time
// code starts again.
TEST_P(StreamCheckJumpTest, FullFrameAnnouncesIt) {
  const JumpCase& c = GetParam();
  LogBuilder log(c.rate);
  // The run spells before, then two and four frames later, so without a full frame the next cycle
  // is expected six frames after before.
  log.Run(c.before, 3).Shift(500'000);
  if (c.withFullFrame) {
    log.FullFrame(c.announced).Shift(500'000);
  }
  log.Run(c.next, 3);
  CheckOptions options;
  options.rate = c.rate;
  const Analysis analysis = Check(log, options);
  if (c.flag == nullptr) {
    EXPECT_FALSE(analysis.Flagged()) << ::testing::PrintToString(Flags(analysis));
    // Only the last note is compared, which leaves open what is noted earlier about the silences
    // and the full frame. A row without a flag needs withFullFrame, as nothing else yields this
    // note.
    EXPECT_EQ(Notes(analysis).back(), "jump announced by a full frame");
  } else {
    EXPECT_EQ(Flags(analysis), std::vector<std::string>{c.flag});
  }
}

// The first cycle may spell the announced time or up to two frames later; 3 later or 1 earlier is
// a fault. Frames are counted at the row's rate: from 00:00:59:29 to 00:01:00:02 is a single frame
// at 29.97 DF. Unannounced, 01:00:00:00 is frame 90000 at 25, and 131 were due, so it is 89869
// off.
INSTANTIATE_TEST_SUITE_P(
    Cases, StreamCheckJumpTest,
    ::testing::Values(
        JumpCase{TFrameRate::fr25, {0, 0, 5, 0}, {1, 0, 0, 0}, {1, 0, 0, 0}, true, nullptr},
        JumpCase{TFrameRate::fr25, {0, 0, 5, 0}, {1, 0, 0, 0}, {1, 0, 0, 2}, true, nullptr},
        JumpCase{TFrameRate::fr25,
                 {0, 0, 5, 0},
                 {1, 0, 0, 0},
                 {1, 0, 0, 0},
                 false,
                 "step: does not follow the cycle before by two frames: expected 00:00:05:06, "
                 "89869 frames off"},
        JumpCase{TFrameRate::fr25,
                 {0, 0, 5, 0},
                 {1, 0, 0, 0},
                 {1, 0, 0, 3},
                 true,
                 "step: does not follow the full frame before it: expected 01:00:00:00 or up to "
                 "two frames later, 3 frames off"},
        JumpCase{TFrameRate::fr25,
                 {0, 0, 5, 0},
                 {1, 0, 0, 0},
                 {0, 59, 59, 24},
                 true,
                 "step: does not follow the full frame before it: expected 01:00:00:00 or up to "
                 "two frames later, -1 frames off"},
        JumpCase{TFrameRate::fr2997Drop, {0, 0, 5, 0}, {0, 0, 59, 29}, {0, 1, 0, 2}, true, nullptr},
        JumpCase{TFrameRate::fr2997Drop, {0, 0, 5, 0}, {0, 1, 0, 2}, {0, 1, 0, 4}, true, nullptr},
        JumpCase{TFrameRate::fr24, {20, 0, 0, 0}, {16, 0, 0, 0}, {16, 0, 0, 1}, true, nullptr},
        JumpCase{TFrameRate::fr30,
                 {20, 0, 0, 0},
                 {16, 0, 0, 0},
                 {16, 0, 0, 1},
                 false,
                 "step: does not follow the cycle before by two frames: expected 20:00:00:06, "
                 "-432005 frames off"}));

TEST(StreamCheck, FullFrameAtTheStreamsOwnTimeChangesNothing) {
  const Analysis analysis =
      Check(LogBuilder().Run({0, 0, 5, 0}, 2).FullFrame({0, 0, 5, 4}).Run({0, 0, 5, 4}, 2));
  EXPECT_FALSE(analysis.Flagged()) << ::testing::PrintToString(Flags(analysis));
  // The stream was due at 00:00:05:04 anyway, so the full frame is noted but no jump is.
  EXPECT_EQ(Notes(analysis), std::vector<std::string>{"full frame"});
  ASSERT_EQ(analysis.entries.size(), 5u);
  const Entry& fullFrame = analysis.entries[2];
  EXPECT_EQ(fullFrame.kind, EntryKind::FullFrame);
  EXPECT_EQ(fullFrame.sent, (TimeCode{0, 0, 5, 4}));
  // A full frame carries the whole time in one message, so the two frames added for a cycle do not
  // apply.
  EXPECT_EQ(fullFrame.received, (TimeCode{0, 0, 5, 4}));
  // The sixteen pieces before it fill slots 0 to 15, and the full frame lies half a period before
  // slot 16. It takes no slot itself, so the next piece keeps its regular distance.
  EXPECT_EQ(fullFrame.firstMicroseconds, LogBuilder::kStart + 16 * LogBuilder::kPeriod - 5'000);
}

TEST(StreamCheck, FlagsLongMessagesThatAreNoFullFramesOfTheRate) {
  LogBuilder log;
  // The first message is a proper full frame at the wrong rate. The second has frames 0x19, which
  // is 25 and out of range. The third is a complete message of another type. The last two are
  // broken as messages: one lacks the closing F7, the other has 0x90, no data byte, inside.
  log.Run(kZero, 1)
      .FullFrame({0, 0, 0, 2}, TFrameRate::fr30)
      .Long(std::vector<std::uint8_t>{0xF0, 0x7F, 0x7F, 0x01, 0x01, 0x20, 0x00, 0x00, 0x19, 0xF7})
      .Long(std::vector<std::uint8_t>{0xF0, 0x7E, 0x7F, 0x06, 0x01, 0xF7})
      .Long(std::vector<std::uint8_t>{0xF0, 0x7F, 0x7F, 0x01})
      .Long(std::vector<std::uint8_t>{0xF0, 0x7F, 0x90, 0xF7})
      .Run({0, 0, 0, 2}, 1);
  const Analysis analysis = Check(log);
  EXPECT_EQ(Flags(analysis),
            (std::vector<std::string>{"message: full frame at 30 frames per second, not 25",
                                      "message: not a full frame: F0 7F 7F 01 01 20 00 00 19 F7",
                                      "message: not a full frame: F0 7E 7F 06 01 F7",
                                      "message: malformed system exclusive message: F0 7F 7F 01",
                                      "message: malformed system exclusive message: F0 7F 90 F7"}));
  // The one at the wrong rate still counts as a full frame; the other four do not.
  EXPECT_EQ(analysis.summary.fullFrames, 1);
  EXPECT_EQ(analysis.summary.flagged[static_cast<int>(FlagKind::Message)], 5);
}

}  // namespace
}  // namespace monitor
