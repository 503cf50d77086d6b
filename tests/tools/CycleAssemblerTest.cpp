/*
 * Checks how a CycleAssembler cuts a stream of numbered pieces into cycles and names their shapes.
 * Most tests go through Assemble, which adds the pieces, calls Finish to end the log and turns
 * each cycle into a short text to compare. Shape and sequence are judged apart, so a complete
 * cycle can still be out of sequence.
 */
#include "monitor/CycleAssembler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace monitor {
namespace {

// Feeds the pieces 10 ms apart and gives back each cycle as "<shape>:<pieces>".
std::vector<std::string> Assemble(const std::vector<int>& pieces) {
  CycleAssembler assembler;
  std::uint64_t time = 0;
  int line = 0;
  for (int piece : pieces) {
    assembler.Add({piece, 0}, time += 10'000, ++line);
  }
  assembler.Finish();
  std::vector<std::string> shapes;
  for (const Cycle& cycle : assembler.Cycles()) {
    // Indexed by the shape's numeric value, so the names must keep the order of its enumerators.
    static const char* const kNames[] = {"complete", "lead-in", "cut", "tail"};
    std::string text = kNames[static_cast<int>(cycle.shape)];
    text += ':';
    for (const TimedPiece& piece : cycle.pieces) {
      text += std::to_string(piece.frame.piece);
    }
    shapes.push_back(text + (cycle.InSequence() ? "" : " (out of sequence)"));
  }
  return shapes;
}

TEST(CycleAssembler, StartsMidCycleWithALeadIn) {
  EXPECT_EQ(Assemble({5, 6, 7, 0, 1, 2, 3, 4, 5, 6, 7}),
            (std::vector<std::string>{"lead-in:567 (out of sequence)", "complete:01234567"}));
}

TEST(CycleAssembler, LeadInEndsAtTheFirstPieceZero) {
  EXPECT_EQ(Assemble({2, 3, 0, 1, 2, 3, 4, 5, 6, 7}),
            (std::vector<std::string>{"lead-in:23 (out of sequence)", "complete:01234567"}));
}

TEST(CycleAssembler, PieceZeroCutsTheOpenCycleShort) {
  EXPECT_EQ(Assemble({0, 1, 2, 0, 1, 2, 3, 4, 5, 6, 7}),
            (std::vector<std::string>{"cut:012 (out of sequence)", "complete:01234567"}));
}

// Reaching piece 7 is enough for "complete": the first cycle lacks piece 3 and the second has
// piece 1 twice, which shows only in InSequence.
TEST(CycleAssembler, MissingOrRepeatedPiecesLeaveACycleOutOfSequence) {
  EXPECT_EQ(Assemble({0, 1, 2, 4, 5, 6, 7, 0, 1, 1, 2, 3, 4, 5, 6, 7}),
            (std::vector<std::string>{"complete:0124567 (out of sequence)",
                                      "complete:011234567 (out of sequence)"}));
}

// Piece 7 closes the first cycle, so the 1 after it opens another. That one is no lead-in, since
// the log did not start with it.
TEST(CycleAssembler, PiecesWithoutTheirPieceZeroStillMakeACycle) {
  EXPECT_EQ(Assemble({0, 1, 2, 3, 4, 5, 6, 7, 1, 2, 3, 4, 5, 6, 7}),
            (std::vector<std::string>{"complete:01234567", "complete:1234567 (out of sequence)"}));
}

TEST(CycleAssembler, EndOfLogLeavesATail) {
  EXPECT_EQ(Assemble({0, 1, 2, 3, 4, 5, 6, 7, 0, 1, 2}),
            (std::vector<std::string>{"complete:01234567", "tail:012 (out of sequence)"}));
}

// The interval runs on over the cycle boundary: 21500 - 11000 gives 10500 for the piece 0 that
// opens the second cycle. The first piece of the log has none before it, hence no interval.
TEST(CycleAssembler, MeasuresEachIntervalAcrossCycles) {
  CycleAssembler assembler;
  assembler.Add({6, 0}, 1000, 1);
  assembler.Add({7, 0}, 11000, 2);
  assembler.Add({0, 0}, 21500, 3);
  assembler.Finish();
  ASSERT_EQ(assembler.Cycles().size(), 2u);
  EXPECT_FALSE(assembler.Cycles()[0].pieces[0].interval.has_value());
  EXPECT_EQ(assembler.Cycles()[0].pieces[1].interval, 10000);
  EXPECT_EQ(assembler.Cycles()[1].pieces[0].interval, 10500);
  EXPECT_EQ(assembler.Cycles()[1].pieces[0].line, 3);
}

}  // namespace
}  // namespace monitor
