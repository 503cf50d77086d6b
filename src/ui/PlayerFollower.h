#pragma once
// Following the player: each snapshot of the web remote moves the time code.
// The player plays, so the time code runs with its position less the delay;
// it pauses, so the time code holds; it stops, so the time code stops and
// tells every receiver 00:00:00:00 as "Stop" does; the remote stops
// answering, so the time code runs on free as it did before following.
#include <atomic>
#include <cstdint>

#include "engine/MTCClass.h"
#include "player/VlcWeb.h"

class TPlayerFollower {
 public:
  explicit TPlayerFollower(TMTC& mtc) : FMTC(mtc) {}

  // The remote's observer: on its worker thread, one snapshot after another.
  void OnSnapshot(const TVlcWebSnapshot& snapshot);

  // From the window thread; the next snapshot applies it.
  void SetDelayMs(std::int32_t delayMs) { FDelayMs.store(delayMs); }
  // Whether the remote answers, so that the buttons speak to the player
  // through it rather than by key strokes. Safe from any thread.
  bool Answers() const { return FAnswers.load(); }

 private:
  TMTC& FMTC;
  // Written by the window thread, read by the worker: atomics, nothing else
  // is shared.
  std::atomic<std::int32_t> FDelayMs{0};
  std::atomic<bool> FAnswers{false};
  // The worker's thread alone.
  TPlayerState FLastState = TPlayerState::Unknown;
  bool FFollowing = false;
};
