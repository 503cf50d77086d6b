#include "monitor/StreamCheck.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "engine/FullFrame.h"
#include "monitor/CycleAssembler.h"
#include "monitor/LogLine.h"
#include "monitor/Milliseconds.h"
#include "monitor/QuarterFrame.h"

namespace monitor {

namespace {

constexpr std::int64_t kMicrosecondsPerSecond = 1'000'000;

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
  add(actual.Hours != expected.Hours, "hours");
  add(actual.Minutes != expected.Minutes, "minutes");
  add(actual.Seconds != expected.Seconds, "seconds");
  add(actual.Frames != expected.Frames, "frames");
  return fields;
}

std::string HexBytes(const std::vector<std::uint8_t>& bytes) {
  std::string text;
  for (std::uint8_t byte : bytes) {
    char hex[4];
    std::snprintf(hex, sizeof hex, "%02X", byte);
    text += text.empty() ? hex : std::string(" ") + hex;
  }
  return text;
}

// Start, end and only data bytes between them: a message a receiver reads to
// its end, whether or not it is one it understands.
bool IsSystemExclusive(const std::vector<std::uint8_t>& bytes) {
  return bytes.size() >= 2 && bytes.front() == 0xF0 && bytes.back() == 0xF7 &&
         std::all_of(bytes.begin() + 1, bytes.end() - 1,
                     [](std::uint8_t byte) { return byte < 0x80; });
}

struct LoggedFullFrame {
  TFullFrame frame;
  std::uint64_t microseconds = 0;
  int line = 0;
};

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
    if (parsed.kind == LineKind::LongMessage) {
      ReadLongMessage(parsed.message, line);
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
    // Full frames take effect in their place in the stream: after the cycles
    // begun before them, before the cycles that begin after them.
    auto fullFrame = fullFrames_.begin();
    for (std::size_t k = 0; k < cycles.size(); ++k) {
      for (; fullFrame != fullFrames_.end() && fullFrame->line < cycles[k].pieces.front().line;
           ++fullFrame) {
        analysis_.entries.push_back(CheckFullFrame(*fullFrame));
      }
      const Cycle* next = k + 1 < cycles.size() ? &cycles[k + 1] : nullptr;
      analysis_.entries.push_back(CheckCycle(cycles[k], next));
    }
    for (; fullFrame != fullFrames_.end(); ++fullFrame) {
      analysis_.entries.push_back(CheckFullFrame(*fullFrame));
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

  void ReadLongMessage(const LogMessage& message, int line) {
    const std::optional<TFullFrame> frame = ParseFullFrame(message.bytes);
    if (!frame) {
      AddLineFlag(line, message.microseconds,
                  (IsSystemExclusive(message.bytes) ? "not a full frame: "
                                                    : "malformed system exclusive message: ") +
                      HexBytes(message.bytes));
      return;
    }
    ++analysis_.summary.fullFrames;
    fullFrames_.push_back({*frame, message.microseconds, line});
  }

  // For a complete cycle in sequence.
  AssembledTime Assemble(const Cycle& cycle) const {
    std::array<int, kPiecesPerCycle> nibbles{};
    for (std::size_t i = 0; i < nibbles.size(); ++i) {
      nibbles[i] = cycle.pieces[i].frame.nibble;
    }
    return AssembleTime(nibbles, options_.rate);
  }

  // The time of a complete cycle whose pieces spell one valid time.
  std::optional<TimeCode> ValidTime(const Cycle& cycle) const {
    if (cycle.shape != CycleShape::Complete || !cycle.InSequence()) {
      return std::nullopt;
    }
    const AssembledTime assembled = Assemble(cycle);
    if (!assembled.problems.empty()) {
      return std::nullopt;
    }
    return assembled.time;
  }

  bool InResetWindow(const TimeCode& time) const {
    return FrameNumber(time, options_.rate) <= kFramesPerCycle;
  }

  TimeCode CycleAfter(const TimeCode& time) const {
    return AddFrames(time, kFramesPerCycle, options_.rate);
  }

  // A full frame between the cycle's last piece and the next cycle: a
  // receiver locates to it and drops the pieces it had.
  bool FullFrameBefore(const Cycle& cycle, const Cycle* next) const {
    const int after = cycle.pieces.back().line;
    return std::any_of(
        fullFrames_.begin(), fullFrames_.end(), [after, next](const LoggedFullFrame& frame) {
          return frame.line > after && (next == nullptr || frame.line < next->pieces.front().line);
        });
  }

  // Silence after the cycle: a pause before the next quarter frame, or the end of the log.
  bool FollowedBySilence(const Cycle* next) const {
    return next == nullptr || next->pieces.front().interval.value_or(0) > options_.gapMicroseconds;
  }

  Entry CheckFullFrame(const LoggedFullFrame& logged) {
    Entry entry;
    entry.kind = EntryKind::FullFrame;
    entry.line = logged.line;
    entry.firstMicroseconds = entry.lastMicroseconds = logged.microseconds;
    entry.sent = entry.received = logged.frame.Time;
    if (logged.frame.Rate != options_.rate) {
      // A receiver set to another rate cannot locate to it.
      entry.flags.push_back(
          {FlagKind::Message, std::string("full frame at ") + FrameRateName(logged.frame.Rate) +
                                  " frames per second, not " + FrameRateName(options_.rate)});
      return entry;
    }
    const bool endsTheStop =
        stopEnd_ && FrameNumber(logged.frame.Time, options_.rate) == 0 &&
        logged.microseconds >= *stopEnd_ &&
        logged.microseconds - *stopEnd_ <= static_cast<std::uint64_t>(options_.gapMicroseconds);
    entry.notes.push_back(endsTheStop ? "full frame, part of the stop" : "full frame");
    announced_ = logged.frame.Time;
    return entry;
  }

  Entry CheckCycle(const Cycle& cycle, const Cycle* next) {
    stopEnd_.reset();
    Entry entry;
    entry.line = cycle.pieces.front().line;
    entry.firstMicroseconds = cycle.pieces.front().microseconds;
    entry.lastMicroseconds = cycle.pieces.back().microseconds;
    const std::optional<TimeCode> time = ValidTime(cycle);
    if (time) {
      entry.sent = *time;
      entry.received = CycleAfter(*time);
    }
    const bool stop = time && FrameNumber(*time, options_.rate) == 0 && FollowedBySilence(next);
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
        } else if (FullFrameBefore(cycle, next)) {
          entry.notes.push_back("cut short by a full frame: pieces " + PieceList(cycle));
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
          if (stop) {
            stopEnd_ = entry.lastMicroseconds;
          }
        }
        break;
    }
    return entry;
  }

  // Whether an interval strays from the exact period by more than the
  // tolerance, in whole numbers: interval and tolerance scaled by the
  // period's denominator.
  bool OutsideTolerance(std::int64_t interval) const {
    const TRational period = QuarterFramePeriod(options_.rate);
    const std::int64_t scaled = interval * period.Denominator;
    const std::int64_t ideal = period.Numerator * kMicrosecondsPerSecond;
    return std::llabs(static_cast<long long>(scaled - ideal)) >
           options_.toleranceMicroseconds * period.Denominator;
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
      if (OutsideTolerance(interval)) {
        ++statistics.outsideTolerance;
        entry.flags.push_back({FlagKind::Spacing, where + " came " + FormatMilliseconds(interval) +
                                                      " after the one before"});
      }
    }
  }

  void CheckContinuity(const TimeCode& time, bool stop, const Cycle* next, Entry& entry) {
    const std::optional<TimeCode> announced = announced_;
    announced_.reset();
    if (stop) {
      ++analysis_.summary.stops;
      entry.notes.push_back("stop: eight zero pieces, then silence");
      // A stopped generator starts again from the position it announced.
      expected_ = time;
      return;
    }
    if (announced) {
      FollowFullFrame(time, *announced, entry);
      return;
    }
    if (!expected_ || time == *expected_) {
      expected_ = CycleAfter(time);
      return;
    }
    const TimeCode expected = *expected_;
    const std::optional<TimeCode> following = next ? ValidTime(*next) : std::nullopt;
    if (following && *following == CycleAfter(expected)) {
      entry.flags.push_back(
          {FlagKind::Pieces, "pieces mix two times: " + DifferingFields(time, expected) +
                                 " disagree with " + FormatTimeCode(expected) +
                                 ", which the cycles around it agree on"});
      expected_ = CycleAfter(expected);
      return;
    }
    if (InResetWindow(time)) {
      ++analysis_.summary.resets;
      entry.notes.push_back("reset to zero");
    } else {
      entry.flags.push_back(
          {FlagKind::Step, "does not follow the cycle before by two frames: expected " +
                               FormatTimeCode(expected) + ", " +
                               std::to_string(FramesBetween(expected, time, options_.rate)) +
                               " frames off"});
    }
    expected_ = CycleAfter(time);
  }

  // The first complete cycle after a full frame: the generator latched its
  // time at piece 0, up to two frame advances after the full frame went out.
  void FollowFullFrame(const TimeCode& time, const TimeCode& announced, Entry& entry) {
    const std::int64_t after = FramesBetween(announced, time, options_.rate);
    if (after < 0 || after > kFramesPerCycle) {
      entry.flags.push_back({FlagKind::Step, "does not follow the full frame before it: expected " +
                                                 FormatTimeCode(announced) +
                                                 " or up to two frames later, " +
                                                 std::to_string(after) + " frames off"});
    } else if (expected_ && time != *expected_) {
      if (InResetWindow(time)) {
        ++analysis_.summary.resets;
        entry.notes.push_back("reset to zero, announced by a full frame");
      } else {
        entry.notes.push_back("jump announced by a full frame");
      }
    }
    expected_ = CycleAfter(time);
  }

  // A cycle without a time still took its two frames.
  void SkipCycle() {
    if (expected_) {
      expected_ = CycleAfter(*expected_);
    }
    if (announced_) {
      announced_ = CycleAfter(*announced_);
    }
  }

  const CheckOptions& options_;
  Analysis& analysis_;
  CycleAssembler assembler_;
  std::vector<LoggedFullFrame> fullFrames_;
  // What the next complete cycle should spell, from the cycles before it.
  std::optional<TimeCode> expected_;
  // The time of a full frame that no complete cycle has followed yet.
  std::optional<TimeCode> announced_;
  // The last piece of a stop burst that no cycle has followed yet.
  std::optional<std::uint64_t> stopEnd_;
};

}  // namespace

std::int64_t RoundedPeriodMicroseconds(TFrameRate rate) {
  const TRational period = QuarterFramePeriod(rate);
  return (period.Numerator * kMicrosecondsPerSecond * 2 + period.Denominator) /
         (2 * period.Denominator);
}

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
