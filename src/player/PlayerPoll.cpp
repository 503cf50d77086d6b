/*
 * Maps each player state to a fixed lower-case word; any value without a name gives "unknown".
 */
#include "player/PlayerPoll.h"

const char* PlayerStateName(TPlayerState state) {
  switch (state) {
    case TPlayerState::Playing:
      return "playing";
    case TPlayerState::Paused:
      return "paused";
    case TPlayerState::Stopped:
      return "stopped";
    case TPlayerState::Unknown:
      break;
  }
  return "unknown";
}
