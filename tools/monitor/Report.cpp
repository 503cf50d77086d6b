#include "monitor/Report.h"

#include <cstdio>
#include <string>

#include "monitor/Milliseconds.h"

namespace monitor {

namespace {

constexpr const char* kNoTime = "--:--:--:--";

std::string TimeOrNone(const std::optional<TimeCode>& time) {
  return time ? FormatTimeCode(*time) : kNoTime;
}

}  // namespace

void PrintEntries(const Analysis& analysis, std::ostream& out) {
  out << "    line      first_us       last_us  sent         received     notes\n";
  for (const Entry& entry : analysis.entries) {
    char head[96];
    if (entry.kind == EntryKind::Line) {
      std::snprintf(head, sizeof head, "%8d  %12s  %12s  %-11s  %-11s", entry.line, "", "", "", "");
    } else {
      std::snprintf(head, sizeof head, "%8d  %12llu  %12llu  %-11s  %-11s", entry.line,
                    static_cast<unsigned long long>(entry.firstMicroseconds),
                    static_cast<unsigned long long>(entry.lastMicroseconds),
                    TimeOrNone(entry.sent).c_str(), TimeOrNone(entry.received).c_str());
    }
    out << head;
    for (const std::string& note : entry.notes) {
      out << "  " << note;
    }
    for (const Flag& flag : entry.flags) {
      out << "  FLAG " << FlagName(flag.kind) << ": " << flag.text;
    }
    out << '\n';
  }
}

void PrintSummary(const Analysis& analysis, const CheckOptions& options, bool spacingFatal,
                  std::ostream& out) {
  const Summary& summary = analysis.summary;
  out << "lines " << summary.lines << ", quarter frames " << summary.quarterFrames << ", cycles "
      << summary.cycles << ", pauses " << summary.pauses << ", resets " << summary.resets
      << ", stops " << summary.stops << ", full frames " << summary.fullFrames << '\n';
  const IntervalStatistics& intervals = summary.intervals;
  out << "intervals " << intervals.count;
  if (intervals.count > 0) {
    out << ", mean " << FormatMilliseconds(intervals.totalMicroseconds / intervals.count)
        << ", min " << FormatMilliseconds(intervals.minMicroseconds) << ", max "
        << FormatMilliseconds(intervals.maxMicroseconds);
  }
  out << ", outside " << FormatMilliseconds(RoundedPeriodMicroseconds(options.rate)) << " +- "
      << FormatMilliseconds(options.toleranceMicroseconds) << " (" << FrameRateName(options.rate)
      << " fps): " << intervals.outsideTolerance << '\n';
  out << "flagged";
  for (std::size_t kind = 0; kind < kFlagKinds; ++kind) {
    out << (kind == 0 ? " " : ", ") << FlagName(static_cast<FlagKind>(kind)) << ' '
        << summary.flagged[kind];
  }
  out << '\n';
  if (analysis.Failed(spacingFatal)) {
    out << "result: FLAGGED\n";
  } else if (analysis.Flagged()) {
    out << "result: ok, spacing flags not counted\n";
  } else {
    out << "result: ok\n";
  }
}

}  // namespace monitor
