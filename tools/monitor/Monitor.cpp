#include "monitor/Monitor.h"

#include <fstream>
#include <istream>
#include <ostream>

#include "monitor/Milliseconds.h"
#include "monitor/Report.h"

namespace monitor {

namespace {

constexpr const char* kUsage =
    "usage: mtc_monitor [--fps RATE] [--tolerance-ms MS] [--gap-ms MS] [--summary]\n"
    "                   [--spacing-not-fatal] LOG\n"
    "  LOG: lines \"<microseconds> <packed short message, hex>\" and\n"
    "       \"<microseconds> <byte> <byte> ...\" (long messages), - for standard input\n"
    "  --fps RATE         expected frame rate: 24, 25, 29.97 (drop-frame) or 30 (default 25)\n"
    "  --tolerance-ms MS  allowed deviation from the quarter-frame period (default 3)\n"
    "  --gap-ms MS        a longer silence is a pause, not a fault (default 100)\n"
    "  --summary          print the summary only\n"
    "  --spacing-not-fatal  spacing flags do not make the exit code 1\n"
    "exit code: 0 nothing flagged, 1 something flagged, 2 usage or input error\n";

}  // namespace

std::optional<MonitorOptions> ParseMonitorOptions(const std::vector<std::string>& args,
                                                  std::string& error) {
  MonitorOptions options;
  bool havePath = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--help" || arg == "-h") {
      options.help = true;
    } else if (arg == "--summary") {
      options.summaryOnly = true;
    } else if (arg == "--spacing-not-fatal") {
      options.spacingFatal = false;
    } else if (arg == "--fps") {
      if (i + 1 >= args.size()) {
        error = arg + " needs a value";
        return std::nullopt;
      }
      const std::optional<TFrameRate> rate = ParseFrameRate(args[++i]);
      if (!rate) {
        error = arg + ": not 24, 25, 29.97 or 30: " + args[i];
        return std::nullopt;
      }
      options.check.rate = *rate;
    } else if (arg == "--tolerance-ms" || arg == "--gap-ms") {
      if (i + 1 >= args.size()) {
        error = arg + " needs a value";
        return std::nullopt;
      }
      const std::optional<std::int64_t> value = ParseMilliseconds(args[++i]);
      if (!value) {
        error = arg + ": not a number of milliseconds: " + args[i];
        return std::nullopt;
      }
      (arg == "--gap-ms" ? options.check.gapMicroseconds : options.check.toleranceMicroseconds) =
          *value;
    } else if (arg.size() > 1 && arg[0] == '-') {
      error = "unknown option " + arg;
      return std::nullopt;
    } else if (havePath) {
      error = "more than one log named";
      return std::nullopt;
    } else {
      options.path = arg;
      havePath = true;
    }
  }
  if (!havePath && !options.help) {
    error = "no log named";
    return std::nullopt;
  }
  return options;
}

int RunMonitor(const std::vector<std::string>& args, std::istream& standardInput, std::ostream& out,
               std::ostream& err) {
  std::string error;
  const std::optional<MonitorOptions> options = ParseMonitorOptions(args, error);
  if (!options) {
    err << "mtc_monitor: " << error << '\n' << kUsage;
    return kExitUsage;
  }
  if (options->help) {
    out << kUsage;
    return kExitClean;
  }
  std::ifstream file;
  std::istream* log = &standardInput;
  if (options->path != "-") {
    file.open(options->path, std::ios::binary);
    if (!file) {
      err << "mtc_monitor: cannot open " << options->path << '\n';
      return kExitUsage;
    }
    log = &file;
  }
  const Analysis analysis = CheckLog(*log, options->check);
  if (log->bad()) {
    err << "mtc_monitor: error while reading " << options->path << '\n';
    return kExitUsage;
  }
  if (!options->summaryOnly) {
    PrintEntries(analysis, out);
  }
  PrintSummary(analysis, options->check, options->spacingFatal, out);
  return analysis.Failed(options->spacingFatal) ? kExitFlagged : kExitClean;
}

}  // namespace monitor
