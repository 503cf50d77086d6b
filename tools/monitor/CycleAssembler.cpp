/*
 * Groups quarter frames into cycles: a group opens with whatever piece comes when none is open,
 * and closes at piece 7, before the next piece 0, or in Finish.
 */
#include "monitor/CycleAssembler.h"

namespace monitor {

bool Cycle::InSequence() const {
  if (pieces.size() != kPiecesPerCycle) {
    return false;
  }
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    if (pieces[i].frame.piece != static_cast<int>(i)) {
      return false;
    }
  }
  return true;
}

void CycleAssembler::Add(const QuarterFrame& frame, std::uint64_t microseconds, int line) {
  TimedPiece piece{frame, microseconds, line, std::nullopt};
  if (lastTime_) {
    // The cast to signed turns a stamp that steps back into a negative interval.
    piece.interval = static_cast<std::int64_t>(microseconds - *lastTime_);
  }
  lastTime_ = microseconds;

  if (frame.piece == 0) {
    if (open_) {
      Close(open_->shape == CycleShape::LeadIn ? CycleShape::LeadIn : CycleShape::Cut);
    }
    // Set before the group opens, so a log that begins with piece 0 has no lead-in.
    started_ = true;
  }
  if (!open_) {
    open_.emplace();
    open_->shape = started_ ? CycleShape::Complete : CycleShape::LeadIn;
  }
  open_->pieces.push_back(piece);
  if (frame.piece == kPiecesPerCycle - 1) {
    Close(open_->shape);
  }
}

void CycleAssembler::Finish() {
  if (open_) {
    Close(open_->shape == CycleShape::LeadIn ? CycleShape::LeadIn : CycleShape::Tail);
  }
}

void CycleAssembler::Close(CycleShape shape) {
  started_ = true;
  open_->shape = shape;
  // A moved-from optional still holds a value; without the reset the next piece would join this
  // group.
  cycles_.push_back(std::move(*open_));
  open_.reset();
}

}  // namespace monitor
