#pragma once
// What VLC's web interface reports in /requests/status.json, read into a
// plain record. The reply comes from another program over a socket, so
// anything may arrive: every failure is a result with a reason, never an
// exception.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

enum class TVlcState { Playing, Paused, Stopped, Unknown };

struct TVlcStatus {
  // A state name this program does not know (a later VLC's) is Unknown.
  TVlcState State = TVlcState::Unknown;
  // Whole seconds: the player floors both, so neither is a clock on its own.
  std::int64_t Time = 0;
  std::int64_t Length = 0;
  // 0 to 1 of the length, fine-grained; the player's own measure of where it is.
  double Position = 0.0;
  double Rate = 1.0;
  // UTF-8 as the player sends it: the "title" of the media's metadata, else
  // its "filename", else empty.
  std::string Title;
  // The playlist item being played; -1 when none. A new value means a new
  // file even when the titles agree.
  std::int64_t CurrentPlId = -1;
};

struct TVlcStatusParse {
  // Empty when the reply could not be read; Error then says why.
  std::optional<TVlcStatus> Status;
  std::string Error;
};

TVlcStatusParse ParseVlcStatus(std::string_view reply);

// "playing", "paused", "stopped" or "unknown", as VLC names them.
const char* VlcStateName(TVlcState state);
