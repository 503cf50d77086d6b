// vlc_standin: a window that the program takes for a running VLC media
// player, for tests. See StandinOptions.h for the command line and
// PlayerLog.h for the log it writes.
#include <cstdio>
#include <string>
#include <vector>

#include "player/PlayerLog.h"
#include "player/PlayerWindow.h"
#include "player/StandinOptions.h"

int main(int argc, char** argv) {
  using namespace standin_player;
  const std::vector<std::string> args(argv + 1, argv + argc);
  std::string error;
  const std::optional<StandinOptions> options = ParseStandinOptions(args, error);
  // No message box: a test that runs the stand-in must never wait for a click.
  if (!options) {
    std::fprintf(stderr, "vlc_standin: %s\n%s", error.c_str(), kUsage);
    return 2;
  }
  PlayerLog log;
  if (!log.Open(options->logPath)) {
    std::fprintf(stderr, "vlc_standin: cannot write %s\n", options->logPath.c_str());
    return 2;
  }
  PlayerWindow window(GetModuleHandleA(nullptr), *options, log);
  if (!window.Create()) {
    std::fprintf(stderr, "vlc_standin: cannot create the window\n");
    return 1;
  }
  return window.Run();
}
