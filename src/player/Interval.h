#pragma once
// A closed range [Low, High] of a number: a bracket of our clock, the values
// a report allows, the slopes or lengths the data allows. Empty where Low >
// High.
#include <algorithm>

template <class Number>
struct TRange {
  Number Low{};
  Number High{};

  bool Empty() const { return Low > High; }
  Number Width() const { return High - Low; }
  Number Middle() const { return Low + (High - Low) / 2; }
  bool Contains(Number value) const { return Low <= value && value <= High; }
  TRange Intersect(const TRange& other) const {
    return {std::max(Low, other.Low), std::min(High, other.High)};
  }
  TRange Hull(const TRange& other) const {
    return {std::min(Low, other.Low), std::max(High, other.High)};
  }
};

using TInterval = TRange<double>;
