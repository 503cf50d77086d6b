#pragma once
// The command line of vlc_standin:
//
//   vlc_standin --log FILE [--title-after-ms MS MEDIA]... MEDIA
//
// The window's title is "MEDIA - VLC media player". Each --title-after-ms
// changes it to "MEDIA - VLC media player" with its own MEDIA once MS
// milliseconds have passed since the window opened, as the player does when
// its playlist moves on. The title also changes on request from outside: a
// WM_SETTEXT (SetWindowTextA) from another program is taken and logged.
#include <optional>
#include <string>
#include <vector>

namespace standin_player {

struct TitleChange {
  unsigned afterMilliseconds = 0;
  std::string media;
};

struct StandinOptions {
  std::string logPath;
  std::string media;
  std::vector<TitleChange> titleChanges;
};

inline constexpr char kUsage[] =
    "usage: vlc_standin --log FILE [--title-after-ms MS MEDIA]... MEDIA\n";

// Without a result, error says what is wrong.
std::optional<StandinOptions> ParseStandinOptions(const std::vector<std::string>& args,
                                                  std::string& error);

}  // namespace standin_player
