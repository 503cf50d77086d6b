#pragma once
// How long the web remote waits before its next poll: back to back while
// the player answers (a random gap of up to 10 ms, so that the polls' phase
// wanders against the player's updates: fixed gaps lock onto its rhythm and
// learn little), and after each failure in a row twice as long as after the
// last, up to a second, so that a player that refuses or a name that does
// not resolve is not asked a hundred times a second.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <random>

class TPollBackOff {
 public:
  static constexpr std::chrono::milliseconds kFirstFailureGap{50};
  static constexpr std::chrono::milliseconds kLongestGap{1000};

  explicit TPollBackOff(std::uint32_t seed) : FRandom(seed) {}

  // The gap after an exchange that went through or failed.
  std::chrono::microseconds Next(bool failed) {
    if (!failed) {
      FFailureGap = std::chrono::milliseconds(0);
      return std::chrono::microseconds(FGap(FRandom));
    }
    FFailureGap =
        FFailureGap.count() == 0 ? kFirstFailureGap : std::min(FFailureGap * 2, kLongestGap);
    return FFailureGap;
  }

 private:
  std::minstd_rand FRandom;
  std::uniform_int_distribution<int> FGap{0, 10'000};
  std::chrono::milliseconds FFailureGap{0};
};
