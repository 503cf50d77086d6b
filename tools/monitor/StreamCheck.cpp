#include "monitor/StreamCheck.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "monitor/CycleAssembler.h"
#include "monitor/LogLine.h"
#include "monitor/Milliseconds.h"
#include "monitor/QuarterFrame.h"

namespace monitor {

namespace {

std::string PieceList(const Cycle& cycle) {
  std::string list;
  for (const TimedPiece& piece : cycle.pieces) {
    if (!list.empty()) {
      list += ' ';
    }
    list += std::to_string(piece.frame.piece);
  }
  return list;
}

std::string DifferingFields(const TimeCode& actual, const TimeCode& expected) {
  std::string fields;
  auto add = [&fields](bool differs, const char* name) {
    if (differs) {
      fields += fields.empty() ? name : std::string(", ") + name;
    }
  };
  add(actual.hours != expected.hours, "hours");
  add(actual.minutes != expected.minutes, "minutes");
  add(actual.seconds != expected.seconds, "seconds");
  add(actual.frames != expected.frames, "frames");
  return fields;
}

// The shortest way round the clock from one time to the other, in frames.
std::int64_t FramesBetween(const TimeCode& from, const TimeCode& to) {
  std::int64_t difference = (FrameOfDay(to) - FrameOfDay(from)) % kFramesPerDay;
  if (difference > kFramesPerDay / 2) {
    difference -= kFramesPerDay;
  } else if (difference <= -kFramesPerDay / 2) {
    difference += kFramesPerDay;
  }
  return difference;
}

// For a complete cycle in sequence.
AssembledTime Assemble(const Cycle& cycle) {
  std::array<int, kPiecesPerCycle> nibbles{};
  for (std::size_t i = 0; i < nibbles.size(); ++i) {
    nibbles[i] = cycle.pieces[i].frame.nibble;
  }
  return AssembleTime(nibbles);
}

// The time of a complete cycle whose pieces spell one valid time.
std::optional<TimeCode> ValidTime(const Cycle& cycle) {
  if (cycle.shape != CycleShape::Complete || !cycle.InSequence()) {
    return std::nullopt;
  }
  const AssembledTime assembled = Assemble(cycle);
  if (!assembled.problems.empty()) {
    return std::nullopt;
  }
  return assembled.time;
}

bool InResetWindow(const TimeCode& time) {
  return FrameOfDay(time) <= kFramesPerCycle;
}

class StreamChecker {
 public:
  StreamChecker(const CheckOptions& options, Analysis& analysis)
      : options_(options), analysis_(analysis) {}

  void ReadLine(std::string_view text, int line) {
    ++analysis_.summary.lines;
    const ParsedLine parsed = ParseLogLine(text);
    if (parsed.kind == LineKind::NoMessage) {
      return;
    }
    if (parsed.kind == LineKind::Malformed) {
      AddLineFlag(line, 0, parsed.problem);
      return;
    }
    const std::optional<QuarterFrame> frame = DecodeQuarterFrame(parsed.message.value);
    if (!frame) {
      char text[64];
      std::snprintf(text, sizeof text, "not a quarter frame: %08lX",
                    static_cast<unsigned long>(parsed.message.value));
      AddLineFlag(line, parsed.message.microseconds, text);
      return;
    }
    ++analysis_.summary.quarterFrames;
    assembler_.Add(*frame, parsed.message.microseconds, line);
  }

  void Finish() {
    assembler_.Finish();
    const std::vector<Cycle>& cycles = assembler_.Cycles();
    for (std::size_t k = 0; k < cycles.size(); ++k) {
      const Cycle* next = k + 1 < cycles.size() ? &cycles[k + 1] : nullptr;
      analysis_.entries.push_back(CheckCycle(cycles[k], next));
    }
    std::stable_sort(analysis_.entries.begin(), analysis_.entries.end(),
                     [](const Entry& a, const Entry& b) { return a.line < b.line; });
    for (const Entry& entry : analysis_.entries) {
      for (std::size_t kind = 0; kind < kFlagKinds; ++kind) {
        if (entry.Flagged(static_cast<FlagKind>(kind))) {
          ++analysis_.summary.flagged[kind];
        }
      }
    }
  }

 private:
  void AddLineFlag(int line, std::uint64_t microseconds, const std::string& text) {
    Entry entry;
    entry.kind = EntryKind::Line;
    entry.line = line;
    entry.firstMicroseconds = entry.lastMicroseconds = microseconds;
    entry.flags.push_back({FlagKind::Message, text});
    analysis_.entries.push_back(std::move(entry));
  }

  // Silence after the cycle: a pause before the next quarter frame, or the end of the log.
  bool FollowedBySilence(const Cycle* next) const {
    return next == nullptr || next->pieces.front().interval.value_or(0) > options_.gapMicroseconds;
  }

  Entry CheckCycle(const Cycle& cycle, const Cycle* next) {
    Entry entry;
    entry.line = cycle.pieces.front().line;
    entry.firstMicroseconds = cycle.pieces.front().microseconds;
    entry.lastMicroseconds = cycle.pieces.back().microseconds;
    const std::optional<TimeCode> time = ValidTime(cycle);
    if (time) {
      entry.sent = *time;
      entry.received = AddFrames(*time, kFramesPerCycle);
    }
    const bool stop = time && FrameOfDay(*time) == 0 && FollowedBySilence(next);
    CheckSpacing(cycle, stop, entry);

    switch (cycle.shape) {
      case CycleShape::LeadIn:
        entry.kind = EntryKind::LeadIn;
        entry.notes.push_back("log starts mid-cycle: pieces " + PieceList(cycle) + " skipped");
        break;
      case CycleShape::Tail:
        entry.kind = EntryKind::Tail;
        entry.notes.push_back("log ends mid-cycle: pieces " + PieceList(cycle));
        break;
      case CycleShape::Cut: {
        entry.kind = EntryKind::Cut;
        const std::optional<TimeCode> following = next ? ValidTime(*next) : std::nullopt;
        if (following && InResetWindow(*following)) {
          entry.notes.push_back("cut short by the stop or reset that follows: pieces " +
                                PieceList(cycle));
        } else {
          entry.flags.push_back(
              {FlagKind::Pieces, "cut short by a new piece 0: pieces " + PieceList(cycle)});
        }
        SkipCycle();
        break;
      }
      case CycleShape::Complete:
        entry.kind = EntryKind::Cycle;
        ++analysis_.summary.cycles;
        if (!cycle.InSequence()) {
          entry.flags.push_back({FlagKind::Pieces, "pieces out of sequence: " + PieceList(cycle)});
          SkipCycle();
        } else if (!time) {
          std::string problems;
          for (const std::string& problem : Assemble(cycle).problems) {
            problems += problems.empty() ? problem : "; " + problem;
          }
          entry.flags.push_back({FlagKind::Pieces, problems});
          SkipCycle();
        } else {
          CheckContinuity(*time, stop, next, entry);
        }
        break;
    }
    return entry;
  }

  void CheckSpacing(const Cycle& cycle, bool stop, Entry& entry) {
    IntervalStatistics& statistics = analysis_.summary.intervals;
    for (std::size_t i = 0; i < cycle.pieces.size(); ++i) {
      const TimedPiece& piece = cycle.pieces[i];
      if (!piece.interval) {
        continue;
      }
      const std::int64_t interval = *piece.interval;
      const std::string where = "piece " + std::to_string(piece.frame.piece);
      if (interval > options_.gapMicroseconds) {
        ++analysis_.summary.pauses;
        entry.notes.push_back("pause of " + FormatMilliseconds(interval) + " before " + where);
        continue;
      }
      if (stop && i == 0) {
        // The burst follows the stopped timer at once, wherever its period stood.
        continue;
      }
      if (statistics.count == 0) {
        statistics.minMicroseconds = statistics.maxMicroseconds = interval;
      }
      ++statistics.count;
      statistics.totalMicroseconds += interval;
      statistics.minMicroseconds = std::min(statistics.minMicroseconds, interval);
      statistics.maxMicroseconds = std::max(statistics.maxMicroseconds, interval);
      if (std::llabs(static_cast<long long>(interval - options_.periodMicroseconds)) >
          options_.toleranceMicroseconds) {
        ++statistics.outsideTolerance;
        entry.flags.push_back({FlagKind::Spacing, where + " came " + FormatMilliseconds(interval) +
                                                      " after the one before"});
      }
    }
  }

  void CheckContinuity(const TimeCode& time, bool stop, const Cycle* next, Entry& entry) {
    if (stop) {
      ++analysis_.summary.stops;
      entry.notes.push_back("stop: eight zero pieces, then silence");
      // A stopped generator starts again from the position it announced.
      expected_ = time;
      return;
    }
    if (!expected_ || time == *expected_) {
      expected_ = AddFrames(time, kFramesPerCycle);
      return;
    }
    const TimeCode expected = *expected_;
    const std::optional<TimeCode> following = next ? ValidTime(*next) : std::nullopt;
    if (following && *following == AddFrames(expected, kFramesPerCycle)) {
      entry.flags.push_back(
          {FlagKind::Pieces, "pieces mix two times: " + DifferingFields(time, expected) +
                                 " disagree with " + FormatTimeCode(expected) +
                                 ", which the cycles around it agree on"});
      expected_ = AddFrames(expected, kFramesPerCycle);
      return;
    }
    if (InResetWindow(time)) {
      ++analysis_.summary.resets;
      entry.notes.push_back("reset to zero");
    } else {
      entry.flags.push_back({FlagKind::Step,
                             "does not follow the cycle before by two frames: "
                             "expected " +
                                 FormatTimeCode(expected) + ", " +
                                 std::to_string(FramesBetween(expected, time)) + " frames off"});
    }
    expected_ = AddFrames(time, kFramesPerCycle);
  }

  // A cycle without a time still took its two frames.
  void SkipCycle() {
    if (expected_) {
      expected_ = AddFrames(*expected_, kFramesPerCycle);
    }
  }

  const CheckOptions& options_;
  Analysis& analysis_;
  CycleAssembler assembler_;
  std::optional<TimeCode> expected_;
};

}  // namespace

const char* FlagName(FlagKind kind) {
  switch (kind) {
    case FlagKind::Pieces:
      return "pieces";
    case FlagKind::Step:
      return "step";
    case FlagKind::Spacing:
      return "spacing";
    case FlagKind::Message:
      break;
  }
  return "message";
}

bool Entry::Flagged(FlagKind kind) const {
  return std::any_of(flags.begin(), flags.end(),
                     [kind](const Flag& flag) { return flag.kind == kind; });
}

bool Analysis::Flagged() const {
  return std::any_of(summary.flagged.begin(), summary.flagged.end(),
                     [](long long count) { return count > 0; });
}

bool Analysis::Failed(bool spacingCounts) const {
  for (std::size_t kind = 0; kind < kFlagKinds; ++kind) {
    if (summary.flagged[kind] > 0 &&
        (spacingCounts || static_cast<FlagKind>(kind) != FlagKind::Spacing)) {
      return true;
    }
  }
  return false;
}

Analysis CheckLog(std::istream& log, const CheckOptions& options) {
  Analysis analysis;
  StreamChecker checker(options, analysis);
  std::string text;
  int line = 0;
  while (std::getline(log, text)) {
    checker.ReadLine(text, ++line);
  }
  checker.Finish();
  return analysis;
}

}  // namespace monitor
