#pragma once
// Groups a stream of quarter frames into cycles the way a receiver collects
// them: a cycle begins with piece 0 and is complete with piece 7. The pieces
// before the first piece 0 or 7 of the log (a log that starts mid-cycle) are a
// lead-in; a piece 0 before piece 7 cuts the open cycle short; the end of the
// log may leave a tail. After the lead-in, pieces that come without their
// piece 0 still form a cycle, which then is out of sequence.
#include <cstdint>
#include <optional>
#include <vector>

#include "monitor/QuarterFrame.h"

namespace monitor {

struct TimedPiece {
  QuarterFrame frame;
  std::uint64_t microseconds = 0;
  int line = 0;
  // Time since the quarter frame before it, in any cycle; none for the first.
  std::optional<std::int64_t> interval;
};

enum class CycleShape {
  Complete,  // ended with piece 7
  LeadIn,    // pieces before the first piece 0 or 7 of the log
  Cut,       // a piece 0 came before piece 7
  Tail,      // the log ended before piece 7
};

struct Cycle {
  CycleShape shape = CycleShape::Complete;
  std::vector<TimedPiece> pieces;

  // Pieces 0 to 7, each once, in order.
  bool InSequence() const;
};

class CycleAssembler {
 public:
  void Add(const QuarterFrame& frame, std::uint64_t microseconds, int line);
  // Closes a cycle left open by the end of the log.
  void Finish();
  const std::vector<Cycle>& Cycles() const { return cycles_; }

 private:
  void Close(CycleShape shape);

  std::vector<Cycle> cycles_;
  std::optional<Cycle> open_;
  std::optional<std::uint64_t> lastTime_;
  bool started_ = false;
};

}  // namespace monitor
