#include "transport/PlayerFollower.h"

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
    return;
  }
  FAnswers = true;
  const TPlayerState state = snapshot.Clock.State;
  switch (state) {
    case TPlayerState::Playing:
    case TPlayerState::Paused:
      FMTC.Follow(FollowTargetOf(snapshot.Clock, FDelayMs));
      FFollowing = true;
      break;
    case TPlayerState::Stopped:
      // Only a stop seen happen: a player found stopped leaves the time code
      // as it is.
      if (FFollowing || FLastState == TPlayerState::Playing || FLastState == TPlayerState::Paused) {
        FMTC.StopAndZero();
      }
      FFollowing = false;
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
}
