#include "monitor/Milliseconds.h"

#include <cstdio>

namespace monitor {

namespace {

// Nine integer digits keep any value far inside the 64-bit microseconds.
constexpr std::size_t kMaxWholeDigits = 9;
constexpr std::size_t kMaxDecimals = 3;

bool AllDigits(std::string_view text) {
  for (char c : text) {
    if (c < '0' || c > '9') {
      return false;
    }
  }
  return true;
}

}  // namespace

std::string FormatMilliseconds(std::int64_t microseconds) {
  const char* sign = microseconds < 0 ? "-" : "";
  // Through unsigned, so that the most negative value has a magnitude too.
  const std::uint64_t magnitude = microseconds < 0 ? 0 - static_cast<std::uint64_t>(microseconds)
                                                   : static_cast<std::uint64_t>(microseconds);
  char text[48];
  std::snprintf(text, sizeof text, "%s%llu.%03llu ms", sign,
                static_cast<unsigned long long>(magnitude / 1000),
                static_cast<unsigned long long>(magnitude % 1000));
  return text;
}

std::optional<std::int64_t> ParseMilliseconds(std::string_view text) {
  const std::size_t point = text.find('.');
  const std::string_view whole = text.substr(0, point);
  const std::string_view decimals =
      point == std::string_view::npos ? std::string_view{} : text.substr(point + 1);
  if (whole.empty() || whole.size() > kMaxWholeDigits || !AllDigits(whole) ||
      decimals.size() > kMaxDecimals || !AllDigits(decimals) ||
      (point != std::string_view::npos && decimals.empty())) {
    return std::nullopt;
  }
  std::int64_t microseconds = 0;
  for (char c : whole) {
    microseconds = microseconds * 10 + (c - '0');
  }
  microseconds *= 1000;
  std::int64_t scale = 100;
  for (char c : decimals) {
    microseconds += (c - '0') * scale;
    scale /= 10;
  }
  return microseconds;
}

}  // namespace monitor
