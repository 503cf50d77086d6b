#pragma once
// The monitor's printed report: one line per cycle with its time stamps, the
// time its pieces spell and the time a receiver shows, then its notes and
// flags (a full frame's line shows its time in both columns); and a summary
// with the interval figures and the flags per kind.
#include <ostream>

#include "monitor/StreamCheck.h"

namespace monitor {

void PrintEntries(const Analysis& analysis, std::ostream& out);
// The result line says whether the run failed, spacing flags counting only if spacingFatal.
void PrintSummary(const Analysis& analysis, const CheckOptions& options, bool spacingFatal,
                  std::ostream& out);

}  // namespace monitor
