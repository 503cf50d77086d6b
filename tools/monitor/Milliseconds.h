#pragma once
// Milliseconds as the monitor reads and writes them: the log counts
// microseconds, people think in milliseconds.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace monitor {

// "10.250 ms"; negative values keep their sign.
std::string FormatMilliseconds(std::int64_t microseconds);

// A non-negative number of milliseconds with up to three decimals, in
// microseconds; no result for anything else.
std::optional<std::int64_t> ParseMilliseconds(std::string_view text);

}  // namespace monitor
