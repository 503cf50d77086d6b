#pragma once
// The command line of vlcprobe:
//
//   vlcprobe [--host H] [--port P] [--password X] [--timeout-ms N]
//            [--poll-ms N] [--seconds S] [--at MS CMD]...
//   vlcprobe [--host H] [--port P] [--password X] [--timeout-ms N] --command CMD
//
// Polls VLC's /requests/status.json every N ms (back to back with 0) for S
// seconds and prints one line per poll; each --at sends CMD (a status.json
// command such as "pl_forcepause" or "seek&val=120") MS ms after the first
// poll. --command sends one command and prints its reply. The port defaults
// to $VLC_PORT and the password to $VLC_PASSWORD, so that a password need not
// show in the process list.
#include <optional>
#include <string>
#include <vector>

namespace vlcprobe {

struct TimedCommand {
  unsigned afterMilliseconds = 0;
  std::string command;
};

struct ProbeOptions {
  std::string host = "127.0.0.1";
  unsigned port = 0;
  std::string password;
  unsigned timeoutMilliseconds = 1000;
  unsigned pollMilliseconds = 20;
  double seconds = 10.0;
  std::vector<TimedCommand> timedCommands;
  // Set: send this one command and poll nothing.
  std::optional<std::string> command;
};

inline constexpr char kUsage[] =
    "usage: vlcprobe [--host H] [--port P] [--password X] [--timeout-ms N]\n"
    "                [--poll-ms N] [--seconds S] [--at MS CMD]...\n"
    "       vlcprobe [--host H] [--port P] [--password X] [--timeout-ms N] --command CMD\n"
    "The port and password default to $VLC_PORT and $VLC_PASSWORD.\n";

// environmentPort and environmentPassword are what $VLC_PORT and
// $VLC_PASSWORD hold (null when unset). Without a result, error says what is
// wrong.
std::optional<ProbeOptions> ParseProbeOptions(const std::vector<std::string>& args,
                                              const char* environmentPort,
                                              const char* environmentPassword, std::string& error);

}  // namespace vlcprobe
