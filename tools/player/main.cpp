// vlc_standin: a window that the program takes for a running VLC media
// player, for tests; with VLC's options also its web interface. See
// StandinOptions.h for the command line and PlayerLog.h for the log it writes.
#include <windows.h>
#include <shellapi.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "player/PlayerLog.h"
#include "player/PlayerWindow.h"
#include "player/StandinOptions.h"

namespace {

std::string Utf8(const wchar_t* wide) {
  const int size = WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
  std::string text(static_cast<std::size_t>(size > 0 ? size - 1 : 0), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide, -1, text.data(), size, nullptr, nullptr);
  return text;
}

// The arguments as VLC reads them: the wide command line split by the
// system's rules, each argument UTF-8.
std::vector<std::string> WideArguments() {
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  std::vector<std::string> args;
  for (int i = 1; wide != nullptr && i < count; ++i) {
    args.push_back(Utf8(wide[i]));
  }
  LocalFree(wide);
  return args;
}

}  // namespace

int main() {
  using namespace standin_player;
  const std::vector<std::string> args = WideArguments();
  const char* logFromEnvironment = std::getenv(kLogVariable);
  std::string error;
  const std::optional<StandinOptions> options =
      ParseStandinOptions(args, logFromEnvironment != nullptr ? logFromEnvironment : "", error);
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
  // Each argument as it arrived, so that a test sees what a command line
  // carried; the password only as a mark, as it is a secret also here.
  for (std::size_t i = 0; options->web.enabled && i < args.size(); ++i) {
    const bool secret = i > 0 && args[i - 1] == "--http-password";
    log.Write("argument " + (secret ? std::string("(password)") : args[i]));
  }
  PlayerWindow window(GetModuleHandleA(nullptr), *options, log);
  if (!window.Create()) {
    std::fprintf(stderr, "vlc_standin: cannot create the window\n");
    return 1;
  }
  return window.Run();
}
