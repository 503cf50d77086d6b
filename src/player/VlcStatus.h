#pragma once
// What VLC's web interface reports in /requests/status.json, read into the
// player's poll record. The reply comes from another program over a socket,
// so anything may arrive: every failure is a result with a reason, never an
// exception.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "player/PlayerPoll.h"

struct TVlcStatusParse {
  // Empty when the reply could not be read; Error then says why. The
  // caller stamps it.
  std::optional<TPlayerPoll> Poll;
  std::string Error;
};

TVlcStatusParse ParseVlcStatus(std::string_view reply);
