/*
 * Collects the media first and the player's path second, then hands both to StartVlc and returns
 * the web address it gives. A cancelled media dialog therefore ends the call before any search for
 * the program begins.
 */
#include "ui/VlcStart.h"

#include <vector>

#include "platform/OpenFileDialog.h"
#include "platform/WideText.h"
#include "player/Utf8Text.h"
#include "player/VlcFinder.h"
#include "player/VlcLauncher.h"

namespace {

// The program's texts are Windows-1252; the dialog takes wide text.
std::wstring Wide(const char* text1252) {
  return Utf8ToWide(Windows1252ToUtf8(text1252));
}

// Entries alternate between a label and its patterns. The two neighbouring literals join into one
// entry, so a comma between them would shift the pairs after it.
const std::vector<std::wstring> kMediaFilter = {
    Wide("Medien"),
    L"*.mp4;*.mkv;*.mov;*.avi;*.wmv;*.mpg;*.mpeg;*.m4v;*.webm;*.mp3;*.wav;*.flac;*.aac;*.m4a;"
    L"*.ogg;*.opus;*.wma",
    Wide("Alle Dateien"), L"*.*"};
const std::vector<std::wstring> kVlcFilter = {Wide("VLC media player"), L"vlc.exe",
                                              Wide("Programme"), L"*.exe"};

}  // namespace

std::optional<TVlcWebAddress> StartVlcForUser(HWND owner, std::string& vlcPath) {
  const std::vector<std::wstring> media =
      AskForFiles(owner, Wide("Medien f\xFCr VLC w\xE4hlen"), kMediaFilter, true);
  if (media.empty()) {
    return std::nullopt;
  }
  std::optional<std::wstring> vlc = FindVlc(Utf8ToWide(vlcPath));
  if (!vlc) {
    const std::vector<std::wstring> chosen =
        AskForFiles(owner, Wide("VLC nicht gefunden: wo ist vlc.exe?"), kVlcFilter, false);
    if (chosen.empty()) {
      return std::nullopt;
    }
    vlc = chosen.front();
    // Only a path picked by hand is written back; one that FindVlc returned leaves vlcPath as it
    // was.
    vlcPath = WideToUtf8(*vlc);
  }
  return StartVlc(*vlc, media);
}
