#pragma once
// The command line of vlc_standin:
//
//   vlc_standin [--log FILE] [--title-after-ms MS MEDIA]... [VLC OPTIONS] MEDIA...
//
// The window's title is "MEDIA - VLC media player" with the first MEDIA; the
// others are its playlist. Each --title-after-ms changes it to
// "MEDIA - VLC media player" with its own MEDIA once MS milliseconds have
// passed since the window opened, as the player does when its playlist moves
// on. The title also changes on request from outside: a WM_SETTEXT
// (SetWindowTextA) from another program is taken and logged.
//
// Of VLC's own options it knows those that start its web interface,
// --extraintf http --http-host H --http-port P --http-password X, and takes
// --no-one-instance and --start-paused (the medium is then paused from the
// start, not stopped); any other is refused. Started as VLC (with the web
// interface) it logs each argument it received. Without --log the log is the file
// that the environment variable VLC_STANDIN_LOG names, so that a program that
// starts it as VLC gets a log too.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace standin_player {

struct TitleChange {
  unsigned afterMilliseconds = 0;
  std::string media;
};

struct WebOptions {
  bool enabled = false;
  std::string host = "127.0.0.1";
  std::uint16_t port = 8080;
  std::string password;
};

struct StandinOptions {
  std::string logPath;
  // The first media's name; UTF-8.
  std::string media;
  std::vector<std::string> playlist;
  std::vector<TitleChange> titleChanges;
  bool startPaused = false;
  WebOptions web;
};

inline constexpr char kLogVariable[] = "VLC_STANDIN_LOG";

inline constexpr char kUsage[] =
    "usage: vlc_standin [--log FILE] [--title-after-ms MS MEDIA]... [--no-one-instance]\n"
    "       [--start-paused]\n"
    "       [--extraintf http --http-host H --http-port P --http-password X] MEDIA...\n";

// Without a result, error says what is wrong. logFromEnvironment is the
// value of VLC_STANDIN_LOG, empty when it is not set.
std::optional<StandinOptions> ParseStandinOptions(const std::vector<std::string>& args,
                                                  const std::string& logFromEnvironment,
                                                  std::string& error);

}  // namespace standin_player
