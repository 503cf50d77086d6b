#pragma once
// The monitor's printed report: one line per cycle with its time stamps, the
// time its pieces spell and the time a receiver shows, then its notes and
// flags; and a summary with the interval figures and the flags per kind.
#include <ostream>

#include "monitor/StreamCheck.h"

namespace monitor {

void PrintEntries(const Analysis& analysis, std::ostream& out);
void PrintSummary(const Analysis& analysis, const CheckOptions& options, std::ostream& out);

}  // namespace monitor
