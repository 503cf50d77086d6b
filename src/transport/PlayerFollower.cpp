#include "transport/PlayerFollower.h"

#include "platform/PerformanceClock.h"
#include "transport/FollowTarget.h"

void TPlayerFollower::OnSnapshot(const TVlcWebSnapshot& snapshot) {
  if (snapshot.Connection != TVlcWebConnection::Connected) {
    FAnswers = false;
    if (FFollowing) {
      // Back to the free-running time code, going on where the player was
      // last seen if it was playing.
      const bool wasPlaying = FLastState == TPlayerState::Playing;
      FMTC.StopFollowing();
      if (wasPlaying) {
        FMTC.StartTimer();
      }
      FFollowing = false;
    }
    FLastState = TPlayerState::Unknown;
    ForgetJumps();
    return;
  }
  FAnswers = true;
  const TPlayerState state = snapshot.Clock.State;
  switch (state) {
    case TPlayerState::Playing:
    case TPlayerState::Paused: {
      const std::int64_t nowUs = PerformanceMicroseconds();
      const bool wasUnsteady = FUnsteady;
      NoteJumps(snapshot.Clock.JumpSerial, nowUs);
      if (FUnsteady && !wasUnsteady) {
        // Held where the time code was going before this jump, not sent
        // after positions that the next report contradicts.
        FHeld = HeldAt(FMTC.StreamLine().Line, nowUs);
      }
      FMTC.Follow(FUnsteady ? FHeld : FollowTargetOf(snapshot.Clock, FDelayMs));
      FFollowing = true;
      break;
    }
    case TPlayerState::Stopped:
      // Only a stop seen happen: a player found stopped leaves the time code
      // as it is.
      if (FFollowing || FLastState == TPlayerState::Playing || FLastState == TPlayerState::Paused) {
        FMTC.StopAndZero();
      }
      FFollowing = false;
      ForgetJumps();
      break;
    case TPlayerState::Unknown:
      break;
  }
  FLastState = state;
}

void TPlayerFollower::Forget() {
  FAnswers = false;
  FLastState = TPlayerState::Unknown;
  FFollowing = false;
  ForgetJumps();
}

void TPlayerFollower::NoteJumps(std::uint32_t jumpSerial, std::int64_t nowUs) {
  if (FHaveJumpSerial && jumpSerial != FJumpSerial) {
    FJumpsUs.push_back(nowUs);
  }
  FHaveJumpSerial = true;
  FJumpSerial = jumpSerial;
  while (!FJumpsUs.empty() && FJumpsUs.front() <= nowUs - JumpWindowUs) {
    FJumpsUs.pop_front();
  }
  if (FJumpsUs.size() > static_cast<std::size_t>(MostJumpsOfASteadyPlayer)) {
    FUnsteady = true;
  } else if (FJumpsUs.empty()) {
    FUnsteady = false;
  }
}

void TPlayerFollower::ForgetJumps() {
  FHaveJumpSerial = false;
  FJumpsUs.clear();
  FUnsteady = false;
}
