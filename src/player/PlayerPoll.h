#pragma once
// One answer of the player: what it said about itself and when we asked. The
// one record of the player's status, from the reply's parser through the
// poller and the player's clock to the poll log.
#include <cstdint>
#include <string>

enum class TPlayerState { Unknown, Stopped, Paused, Playing };

// The state as VLC's status names it ("playing", "paused", "stopped"), or
// "unknown".
const char* PlayerStateName(TPlayerState state);

// A poll that failed carries the state Unknown. A state name this program
// does not know (a later VLC's) is Unknown too.
struct TPlayerPoll {
  // Our clock, microseconds: the request left at SentUs and its answer was
  // in at ReceivedUs. The player read its status in between.
  std::int64_t SentUs = 0;
  std::int64_t ReceivedUs = 0;
  TPlayerState State = TPlayerState::Unknown;
  // Both floored by the player, so neither is a clock on its own.
  std::int64_t TimeSeconds = 0;
  std::int64_t LengthSeconds = 0;
  // 0..1, fine-grained: whatever the demuxer reports, which is not always the
  // time over the length.
  double Position = 0.0;
  // The playback rate the player was asked for: a hint of the clock's speed.
  double Rate = 1.0;
  // UTF-8 as the player sends it: the "title" of the media's metadata, else
  // its "filename", else empty.
  std::string Title;
  // The playlist item being played; -1 when none. A new value means a new
  // medium even when the titles agree.
  std::int64_t CurrentPlId = -1;
};
