#pragma once
// The program's settings: four integer slots, stored under the slot numbers
// as keys in "\mtc.ini" with the class name "TMTCSettings", and the values
// that came after them in a section of their own, "Extensions". A program
// that knows only the four slots reads such a file as before and keeps the
// section when it saves, since a save removes nothing.
#include <cstdint>
#include <string>

#include "settings/SettingsClass.h"

// The slots of TMTCSettings.
inline constexpr std::int32_t kSlotLeft = 0;    // left edge of the main window, screen pixels
inline constexpr std::int32_t kSlotTop = 1;     // top edge of the main window, screen pixels
inline constexpr std::int32_t kSlotDevice = 2;  // MIDI output device number
inline constexpr std::int32_t kSlotDelay = 3;   // ms the time code starts after the player

// The values beyond the slots; a missing or unreadable entry keeps its default.
struct TMTCExtensions {
  std::int32_t FrameRate =
      1;  // code of the frame rate as in piece 7: 0 = 24, 1 = 25, 2 = 29.97 DF, 3 = 30
  std::string DeviceName;  // name of the MIDI output of slot 2 when it was saved
  bool FollowVlc = false;  // follow the player's position through its web interface
  std::string VlcHost = "127.0.0.1";
  std::int32_t VlcPort = 8080;
  // The port's text in the file when it names no port (99999, "achtzig"):
  // following stays off until the dialog mends it, and a save keeps it.
  std::string VlcPortRefused;
  std::string VlcPassword;  // protected for the current user, base64; never the password itself
  // The outputs for desks. Each offset is in ms on top of the start delay,
  // positive: that output later than the player.
  std::int32_t MidiOffset = 0;
  bool ArtNetOn = false;
  // A desk's address or a network's broadcast address.
  std::string ArtNetAddress = "255.255.255.255";
  std::int32_t ArtNetStream = 0;  // 0 = master, up to 255
  std::int32_t ArtNetOffset = 0;
  std::int32_t ArtNetPort = 6454;  // Art-Net's own; another only for tests on one machine
  bool LtcOn = false;
  std::string LtcDevice;        // name of the audio output; empty: the system's default
  std::int32_t LtcChannel = 0;  // 0 = left, 1 = right
  std::int32_t LtcLevel = -18;  // dBFS, -60 to 0
  std::int32_t LtcOffset = 0;
  std::string VlcPath;  // vlc.exe where the user showed it, UTF-8; empty: found by itself
};

class TMTCSettings : public TSettings, public ISettingsExtension {
 public:
  static constexpr const char* ExtensionSection = "Extensions";

  explicit TMTCSettings(TCreation creation);

  TMTCExtensions& Extensions() { return FExtensions; }

 protected:
  void GetSlotCounts(TSlotCounts& counts) override;
  void* FindInterface(const TGUID& iid) override;
  void SaveExtra(TCustomIniFile& iniFile) override;
  void LoadExtra(TCustomIniFile& iniFile) override;

 private:
  TMTCExtensions FExtensions;
};
