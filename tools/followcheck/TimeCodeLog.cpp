/*
 * Reads the log in one pass, keeping the stamps of full frames and quarter frames and feeding the
 * quarter frames to the assembler. A second pass, over the assembled cycles, gives each piece of a
 * usable one its time in seconds.
 */
#include "followcheck/TimeCodeLog.h"

#include <array>
#include <string>

#include "engine/FullFrame.h"
#include "monitor/CycleAssembler.h"
#include "monitor/LogLine.h"
#include "monitor/QuarterFrame.h"

namespace followcheck {

TimeCodeLog ReadTimeCodeLog(std::istream& in, TFrameRate rate) {
  TimeCodeLog log;
  monitor::CycleAssembler assembler;
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    const monitor::ParsedLine parsed = monitor::ParseLogLine(line);
    const auto us = static_cast<std::int64_t>(parsed.message.microseconds);
    if (parsed.kind == monitor::LineKind::LongMessage) {
      if (ParseFullFrame(parsed.message.bytes)) {
        log.FullFrameUs.push_back(us);
      }
    } else if (parsed.kind == monitor::LineKind::Message) {
      if (const auto frame = monitor::DecodeQuarterFrame(parsed.message.value)) {
        assembler.Add(*frame, parsed.message.microseconds, number);
        log.AllQuarterFrameUs.push_back(us);
      }
    }
  }
  // Files the group still open at the end of the log, so it has to come before Cycles() is read.
  assembler.Finish();
  const TRational fps = FramesPerSecond(rate);
  const double secondsPerFrame = static_cast<double>(fps.Denominator) / fps.Numerator;
  for (const monitor::Cycle& cycle : assembler.Cycles()) {
    // Complete alone is not enough: pieces 0 1 3 4 5 6 7 get that shape too. The order check also
    // guarantees that every nibble below is filled.
    if (cycle.shape != monitor::CycleShape::Complete || !cycle.InSequence()) {
      continue;
    }
    std::array<int, monitor::kPiecesPerCycle> nibbles{};
    for (const monitor::TimedPiece& piece : cycle.pieces) {
      nibbles[piece.frame.piece] = piece.frame.nibble;
    }
    const monitor::AssembledTime time = monitor::AssembleTime(nibbles, rate);
    if (!time.problems.empty()) {
      continue;
    }
    const double start = static_cast<double>(FrameNumber(time.time, rate)) * secondsPerFrame;
    for (const monitor::TimedPiece& piece : cycle.pieces) {
      // At 25 fps a frame lasts 0.04 s, so piece 3 stands for start + 0.03 s.
      log.QuarterFrames.push_back({static_cast<std::int64_t>(piece.microseconds),
                                   start + piece.frame.piece * secondsPerFrame / 4});
    }
  }
  return log;
}

}  // namespace followcheck
