#pragma once
// The line the player's position follows against our clock, found from the
// moments its reported position changed. The player updates its report a few
// times a second and each update is exact, but we only see it between two
// polls: every update gives a bracket of our clock in which the line reached a
// value. Runs of play (segments) share one slope and each has its own offset,
// since a seek or a pause moves the line but not its speed.
//
// The fit is the set of lines that pass through every bracket: its slope range
// is found over all segments together, the offset of the newest segment is
// the middle of what its brackets allow, and how far that set spreads is the
// fit's own bound on its error. Brackets that no line can meet (an answer that
// came late, a player still settling after a start) are dropped, the one that
// disagrees most first.
#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>

#include "player/Interval.h"

struct TUpdateBracket {
  // The update happened after Us.Low and not after Us.High on our clock...
  TRange<std::int64_t> Us;
  // ...at a value in Value: one value for a fine position, a range when the
  // player reports only whole seconds or when the value itself is an
  // estimate.
  TInterval Value;
  // Where in Value the player likeliest was, when that is known better than
  // the middle (NaN: the middle). It counts while the bracket is its
  // segment's only one: the bound spans Value, the estimate starts here.
  double Likeliest = std::numeric_limits<double>::quiet_NaN();
};

// A range of slopes, value units per second of our clock.
using TSlopeRange = TInterval;

class TPlayerLineFit {
 public:
  // About two minutes of updates: enough history to pin the slope to a few
  // millionths, small enough to refit at every update.
  static constexpr std::size_t Capacity = 512;

  void Clear();
  // The next bracket starts a segment of its own.
  void StartSegment();
  // Brackets come in the order of our clock; when the history is full the
  // oldest goes.
  void Add(const TUpdateBracket& bracket);

  // Fits again: finds the slopes the data allows within `search`, which
  // holds every slope the player can have, and drops brackets no line meets.
  void Refit(TSlopeRange search);
  // Settles on a slope: the middle of what both the data and `prior` (what
  // the caller knows of the slope besides) allow, or of what the data allows
  // where they disagree; and on the newest segment's offset for it.
  void Choose(TSlopeRange prior);

  bool HasLine() const { return FCurrentCount > 0; }
  // Brackets in the newest segment.
  int SegmentSize() const { return FCurrentCount; }
  double Slope() const { return FSlope.Middle(); }
  // The slopes the data alone allows. Not constrained while no segment of
  // two brackets or more pins both ends inside the search range.
  TSlopeRange DataSlope() const { return FDataSlope; }
  bool DataSlopeConstrained() const { return FDataSlopeConstrained; }
  // The slope that passes closest to the middles of the brackets of one
  // value (least squares, each segment at its own offset), and its standard
  // error. Far sharper than the slopes all brackets allow, which the widest
  // brackets bound: that is what the length of the media is read from.
  struct TSlopeEstimate {
    double Slope = 0.0;
    double Error = 0.0;
  };
  // Of every segment, or of the newest alone (where the position's speed is
  // a property of the place played, as for a variable bit rate).
  enum class TSegments { All, Newest };
  std::optional<TSlopeEstimate> LeastSquaresSlope(TSegments which = TSegments::All) const;
  // The newest segment's value at a moment of our clock.
  double ValueAt(std::int64_t us) const;
  // The values the newest segment allows along lines of one slope.
  struct TBand {
    std::int64_t ReferenceUs = 0;
    double Slope = 0.0;
    // At ReferenceUs.
    double Lowest = 0.0;
    double Highest = 0.0;
    double LowestAt(std::int64_t us) const { return Lowest + Slope * SecondsSince(us); }
    double HighestAt(std::int64_t us) const { return Highest + Slope * SecondsSince(us); }
    double SecondsSince(std::int64_t us) const {
      return static_cast<double>(us - ReferenceUs) * 1e-6;
    }
  };
  TBand BandOf(double slope) const;

 private:
  struct TEntry {
    TUpdateBracket Bracket;
    std::uint32_t Segment = 0;
    bool Live = false;
  };
  // The offsets a segment allows at one slope: [Low, High] at FReferenceUs.
  struct TOffsets {
    double Low = 0.0;
    double High = 0.0;
    // The entries that set Low and High.
    std::size_t LowSetter = 0;
    std::size_t HighSetter = 0;
  };

  TEntry& At(std::size_t age) { return FEntries[(FFirst + age) % Capacity]; }
  const TEntry& At(std::size_t age) const { return FEntries[(FFirst + age) % Capacity]; }
  double Seconds(std::int64_t us) const;
  TOffsets OffsetsOf(std::uint32_t segment, double slope, std::size_t skip = Capacity) const;
  // The smallest room any segment of two brackets or more leaves at a slope;
  // negative where some segment cannot be met.
  double Room(double slope, std::uint32_t* tightest = nullptr) const;
  bool PruneOnce(double slope);
  void FitSlope(TSlopeRange search);

  std::array<TEntry, Capacity> FEntries{};
  std::size_t FFirst = 0;
  std::size_t FCount = 0;
  std::uint32_t FSegment = 0;
  int FCurrentCount = 0;

  std::int64_t FReferenceUs = 0;
  TSlopeRange FSlope;
  TSlopeRange FDataSlope;
  bool FDataSlopeConstrained = false;
  // The newest segment's offset at the fitted slope.
  double FOffset = 0.0;
};
