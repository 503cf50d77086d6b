#pragma once
// One exchange with VLC's web interface at a time, on the caller's thread:
// a command or a plain poll, its answer read, stamped on our clock, fed to
// the player's clock and turned into a snapshot. TVLCWeb's worker makes these
// exchanges back to back; tests make them one by one on a simulated clock.
#include <cstdint>
#include <optional>
#include <string>

#include "platform/PerformanceClock.h"
#include "player/PlayerClock.h"
#include "player/PollRecorder.h"
#include "player/VlcHttp.h"
#include "player/VlcStatus.h"
#include "player/VlcWeb.h"

enum class TVlcWebCommand { Play, Pause, Stop, Seek };

struct TVlcWebOrder {
  TVlcWebCommand Command = TVlcWebCommand::Play;
  // Seek only.
  std::int32_t Seconds = 0;
};

// The path and query of a request. Play resumes a paused player
// (pl_forceresume) and starts a stopped one (pl_play); each command says
// where the player shall be, never what it shall toggle.
std::string VlcWebPath(const std::optional<TVlcWebOrder>& order, bool playerStopped);

class TVlcWebPoller {
 public:
  explicit TVlcWebPoller(const TVlcWebAddress& address);

  // The order's command if there is one, else a plain poll.
  const TVlcWebSnapshot& Exchange(const std::optional<TVlcWebOrder>& order);
  const TVlcWebSnapshot& Snapshot() const { return FSnapshot; }

 private:
  // The exchange itself; Exchange may follow a resume with a start.
  TVlcHttpReply Request(const std::optional<TVlcWebOrder>& order, TPlayerPoll& poll);
  void Take(const TVlcHttpReply& reply, TPlayerPoll poll);
  void Lost(TVlcWebConnection connection, std::string detail);

  TVlcHttpClient FClient;
  std::string FWhere;
  TPlayerClock FClock;
  TPollRecorder FRecorder;
  TVlcWebSnapshot FSnapshot;
  // What the newest good answer said.
  TPlayerState FPlayerState = TPlayerState::Unknown;
};
