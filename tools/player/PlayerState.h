#pragma once
// What the stand-in player is doing, shared by its window (keys) and its web
// interface (commands), which run on two threads: every member takes the
// one mutex.
#include <cstdint>
#include <mutex>
#include <string>

namespace standin_player {

enum class PlayState { Stopped, Playing, Paused };

const char* PlayStateName(PlayState state);

class PlayerState {
 public:
  explicit PlayerState(double lengthSeconds) : length_(lengthSeconds) {}

  PlayState State() const;
  // Space: playing and paused take turns; a stopped player starts.
  void TogglePause();
  void Play();
  void Pause();
  void Stop();
  void Seek(double seconds);
  // The answer of VLC's /requests/status.json, its filename UTF-8.
  std::string StatusJson(const std::string& filename) const;

 private:
  double PositionLocked(std::int64_t us) const;
  void SetLocked(PlayState state, std::int64_t us);

  mutable std::mutex mutex_;
  const double length_;
  PlayState state_ = PlayState::Stopped;
  // Where it was at anchorUs_; it moves on from there while playing.
  double anchorSeconds_ = 0.0;
  std::int64_t anchorUs_ = 0;
};

}  // namespace standin_player
