#pragma once
// The samples of the player that the test takes on its own from VLC's web
// interface with vlcprobe (tools/README.md): a poll line
//   <sent_us> <received_us> <state> <time_s> <length_s> <position> <rate> <title...>
// and a command's line "# command CMD -> <poll line>". Error lines and other
// comments carry no sample.
#include <cstdint>
#include <istream>
#include <string>
#include <vector>

#include "player/PlayerPoll.h"

namespace followcheck {

struct PlayerSample {
  std::int64_t SentUs = 0;
  std::int64_t ReceivedUs = 0;
  TPlayerState State = TPlayerState::Unknown;
  std::int64_t TimeSeconds = 0;
  std::int64_t LengthSeconds = 0;
  double Position = 0.0;
  double Rate = 1.0;
  // The title as VLC sent it (the rest of the line): which medium played.
  std::string Title;
};

struct PlayerCommand {
  std::int64_t SentUs = 0;
  // As sent: "pl_forcepause", "seek&val=120".
  std::string Command;
};

struct PlayerLog {
  // In the order sent, commands' answers among them.
  std::vector<PlayerSample> Samples;
  std::vector<PlayerCommand> Commands;
};

PlayerLog ReadPlayerLog(std::istream& in);

}  // namespace followcheck
