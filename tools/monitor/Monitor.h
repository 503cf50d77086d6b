#pragma once
// The command line of mtc_monitor:
//
//   mtc_monitor [--tolerance-ms MS] [--gap-ms MS] [--summary] [--spacing-not-fatal] LOG
//
// LOG is a short-message log (see LogLine.h), "-" for standard input.
// --tolerance-ms  how far a quarter frame may stray from 10 ms after the one
//                 before (default 3; decimals allowed, e.g. 2.5)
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
