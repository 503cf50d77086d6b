/*
 * Keeps a playback position without a running timer: it stores an anchor, a position with the time
 * at which it held, and works out the present position on demand. While playing, the time since
 * the anchor is added; paused or stopped, the anchor is the position. Changes of state go through
 * SetLocked, which moves the anchor to the present first. The helpers ending in Locked expect the
 * caller to hold mutex_, and must not lock it again because it is not recursive.
 */
#include "player/PlayerState.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/PerformanceClock.h"

namespace standin_player {

namespace {

std::string JsonText(const std::string& text) {
  std::string out = "\"";
  for (const char c : text) {
    // Bytes from 0x80 up pass through unchanged, so UTF-8 stays intact. The cast in the next test
    // matters for that: where char is signed, they would count as below 0x20.
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
      out += escaped;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

}  // namespace

const char* PlayStateName(PlayState state) {
  switch (state) {
    case PlayState::Playing:
      return "playing";
    case PlayState::Paused:
      return "paused";
    case PlayState::Stopped:
      break;
  }
  return "stopped";
}

PlayState PlayerState::State() const {
  std::lock_guard lock(mutex_);
  return state_;
}

void PlayerState::TogglePause() {
  std::lock_guard lock(mutex_);
  SetLocked(state_ == PlayState::Playing ? PlayState::Paused : PlayState::Playing,
            PerformanceMicroseconds());
}

void PlayerState::Play() {
  std::lock_guard lock(mutex_);
  SetLocked(PlayState::Playing, PerformanceMicroseconds());
}

void PlayerState::Pause() {
  std::lock_guard lock(mutex_);
  SetLocked(PlayState::Paused, PerformanceMicroseconds());
}

void PlayerState::Stop() {
  std::lock_guard lock(mutex_);
  SetLocked(PlayState::Stopped, PerformanceMicroseconds());
  // Must follow SetLocked, which has just stored the position reached; the next start then begins
  // at 0.
  anchorSeconds_ = 0.0;
}

void PlayerState::Seek(double seconds) {
  std::lock_guard lock(mutex_);
  // Both anchor values move together, so a playing medium goes on from the new position, and a
  // paused one stays there. A stopped player keeps the position too and starts from it.
  anchorUs_ = PerformanceMicroseconds();
  anchorSeconds_ = std::clamp(seconds, 0.0, length_);
}

double PlayerState::PositionLocked(std::int64_t us) const {
  if (state_ != PlayState::Playing) {
    return anchorSeconds_;
  }
  // Playback that runs past the end stays at length_ and remains in the playing state.
  return std::min(length_, anchorSeconds_ + static_cast<double>(us - anchorUs_) / 1e6);
}

void PlayerState::SetLocked(PlayState state, std::int64_t us) {
  // The position has to be taken under the old state and anchor, before either is overwritten.
  // Anchored at 10 s and playing for 2500000 microseconds, a pause stores 12.5 s; with state_ set
  // first it would store 10 s.
  anchorSeconds_ = PositionLocked(us);
  anchorUs_ = us;
  state_ = state;
}

std::string PlayerState::StatusJson(const std::string& filename) const {
  std::lock_guard lock(mutex_);
  if (state_ == PlayState::Stopped) {
    return R"({"state":"stopped","time":0,"length":0,"position":0,"rate":1,"currentplid":-1,)"
           R"("apiversion":3})";
  }
  const double position = PositionLocked(PerformanceMicroseconds());
  char numbers[160];
  // time and length are whole seconds, position is a fraction of the length: 90.5 s of 600 s gives
  // time 90 and position 0.150833333333. The division needs a length above zero.
  std::snprintf(numbers, sizeof numbers,
                R"("time":%lld,"length":%lld,"position":%.12g,"rate":1,"currentplid":4)",
                static_cast<long long>(std::floor(position)),
                static_cast<long long>(std::floor(length_)), position / length_);
  return std::string(R"({"state":")") + PlayStateName(state_) + "\"," + numbers +
         R"(,"information":{"category":{"meta":{"filename":)" + JsonText(filename) +
         R"(}}},"apiversion":3})";
}

}  // namespace standin_player
