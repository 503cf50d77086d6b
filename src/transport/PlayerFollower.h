#pragma once
// Following the player: each snapshot of the web remote moves the time code.
// The player plays, so the time code runs with its position less the delay;
// it pauses or stalls, so the time code holds; it stops, so the time code stops and
// tells every receiver 00:00:00:00 as "Stop" does; the remote stops
// answering, so the time code runs on free as it did before following.
// A player whose position makes no steady line (it jumps again and again)
// is not followed along its line: the time code holds where it was going
// before the jump that showed it, until the jumps have ended, and the window
// says so.
//
// Not thread-safe by itself: the transport calls it under its one lock.
#include <cstdint>
#include <deque>

#include "engine/MTCClass.h"
#include "player/VlcWeb.h"

class TPlayerFollower {
 public:
  // More jumps than this within JumpWindowUs make the position unsteady; it
  // is steady again after JumpWindowUs without one. A seek or two, a new
  // medium, are no reason to doubt the player.
  static constexpr int MostJumpsOfASteadyPlayer = 3;
  static constexpr std::int64_t JumpWindowUs = 2'000'000;

  explicit TPlayerFollower(TMTC& mtc) : FMTC(mtc) {}

  // One snapshot after another, of one remote.
  void OnSnapshot(const TVlcWebSnapshot& snapshot);
  // A new remote (or none): what the old one said is forgotten, so that the
  // new one's first answer is taken for what it is. The time code is left
  // where it stands.
  void Forget();

  // The next snapshot applies it.
  void SetDelayMs(std::int32_t delayMs) { FDelayMs = delayMs; }
  // Whether the remote answers, so that the buttons speak to the player
  // through it rather than by key strokes.
  bool Answers() const { return FAnswers; }
  // The player's reports make no steady line: the time code holds.
  bool PositionJumps() const { return FUnsteady; }

 private:
  TMTC& FMTC;
  std::int32_t FDelayMs = 0;
  bool FAnswers = false;
  TPlayerState FLastState = TPlayerState::Unknown;
  bool FFollowing = false;
  // Notes each new jump of the player's position at nowUs and decides
  // whether the position is steady.
  void NoteJumps(std::uint32_t jumpSerial, std::int64_t nowUs);
  void ForgetJumps();
  bool FHaveJumpSerial = false;
  std::uint32_t FJumpSerial = 0;
  // The moments of the jumps within the last JumpWindowUs.
  std::deque<std::int64_t> FJumpsUs;
  bool FUnsteady = false;
  // What the time code holds to while the position is unsteady.
  TFollowTarget FHeld;
};
