#pragma once
// The command line of mtc_monitor:
//
//   mtc_monitor [--fps RATE] [--tolerance-ms MS] [--gap-ms MS] [--summary]
//               [--spacing-not-fatal] LOG
//
// LOG is a MIDI message log (see LogLine.h), "-" for standard input.
// --fps           the frame rate the receiver expects: 24, 25, 29.97 (drop-
//                 frame) or 30 (default 25); quarter frames are due four a
//                 frame, and pieces and full frames must name this rate
// --tolerance-ms  how far a quarter frame may stray from one period after the
//                 one before (default 3; decimals allowed, e.g. 2.5)
// --gap-ms        a silence longer than this is a pause, not a timing fault
//                 (default 100)
// --summary       print the summary only, not the line per cycle
// --spacing-not-fatal
//                 spacing flags are printed and counted but do not make the
//                 exit code 1: for runs on shared machines, whose timer jitter
//                 says more about the machine than about the program
//
// Exit code: 0 nothing flagged, 1 something flagged, 2 wrong usage or a log
// that cannot be read.
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "monitor/StreamCheck.h"

namespace monitor {

inline constexpr int kExitClean = 0;
inline constexpr int kExitFlagged = 1;
inline constexpr int kExitUsage = 2;

struct MonitorOptions {
  CheckOptions check;
  bool summaryOnly = false;
  bool spacingFatal = true;
  bool help = false;
  std::string path;
};

// Without a result, error says what is wrong.
std::optional<MonitorOptions> ParseMonitorOptions(const std::vector<std::string>& args,
                                                  std::string& error);

// args without the program name.
int RunMonitor(const std::vector<std::string>& args, std::istream& standardInput, std::ostream& out,
               std::ostream& err);

}  // namespace monitor
