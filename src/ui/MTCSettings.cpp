/*
 * Saves and loads the values beyond the four integer slots, each under its own key in the
 * "Extensions" section. LoadExtra passes the value in memory as the default for most keys, so a
 * missing entry changes nothing, and it checks numbers against their limits before taking them
 * over. SaveExtra writes the same keys, so a new value needs a line in both methods. The port is
 * the exception: text that names no port is held apart and written back unchanged.
 */
#include "ui/MTCSettings.h"

#include <optional>

#include "base/NumberText.h"

namespace {

constexpr std::int32_t FrameRateCodes = 4;
// An offset of more than a minute is a typing error, not a latency.
constexpr std::int32_t kMostOffsetMs = 60'000;

// The stored value where it lies within the limits, else the current one.
std::int32_t ReadWithin(TCustomIniFile& iniFile, const char* key, std::int32_t current,
                        std::int32_t lowest, std::int32_t highest) {
  // The current value doubles as the default, so a missing key passes through unchanged. A value
  // outside the limits is dropped, not clamped: an LtcLevel of 5 leaves -18 at -18, not 0.
  const std::int32_t value = iniFile.ReadInteger(TMTCSettings::ExtensionSection, key, current);
  return value >= lowest && value <= highest ? value : current;
}

// Any number other than 0 counts as on; SaveExtra writes only 0 or 1.
bool ReadFlag(TCustomIniFile& iniFile, const char* key, bool current) {
  return iniFile.ReadInteger(TMTCSettings::ExtensionSection, key, current ? 1 : 0) != 0;
}

}  // namespace

TMTCSettings::TMTCSettings(TCreation creation) : TSettings(creation, "TMTCSettings") {}

void TMTCSettings::GetSlotCounts(TSlotCounts& counts) {
  // Must cover kSlotLeft to kSlotDelay, which are 0 to 3.
  counts.IntegerCount = 4;
}

void* TMTCSettings::FindInterface(const TGUID& iid) {
  if (iid == ISettingsExtension::IID) {
    // The cast matters because the result is a void pointer: it selects the address of the
    // ISettingsExtension base, which can differ from that of the whole object.
    return static_cast<ISettingsExtension*>(this);
  }
  return TSettings::FindInterface(iid);
}

void TMTCSettings::SaveExtra(TCustomIniFile& iniFile) {
  iniFile.WriteInteger(ExtensionSection, "FrameRate", FExtensions.FrameRate);
  iniFile.WriteString(ExtensionSection, "DeviceName", FExtensions.DeviceName);
  iniFile.WriteInteger(ExtensionSection, "FollowVlc", FExtensions.FollowVlc ? 1 : 0);
  iniFile.WriteString(ExtensionSection, "VlcHost", FExtensions.VlcHost);
  // VlcPort still holds the last usable port here, so writing it would overwrite the user's faulty
  // entry with a number that was never entered there.
  if (FExtensions.VlcPortRefused.empty()) {
    iniFile.WriteInteger(ExtensionSection, "VlcPort", FExtensions.VlcPort);
  } else {
    iniFile.WriteString(ExtensionSection, "VlcPort", FExtensions.VlcPortRefused);
  }
  // Written as held: the text is already protected, and nothing is encrypted or decrypted in this
  // class.
  iniFile.WriteString(ExtensionSection, "VlcPassword", FExtensions.VlcPassword);
  iniFile.WriteInteger(ExtensionSection, "MidiOffset", FExtensions.MidiOffset);
  iniFile.WriteInteger(ExtensionSection, "ArtNet", FExtensions.ArtNetOn ? 1 : 0);
  iniFile.WriteString(ExtensionSection, "ArtNetAddress", FExtensions.ArtNetAddress);
  iniFile.WriteInteger(ExtensionSection, "ArtNetStream", FExtensions.ArtNetStream);
  iniFile.WriteInteger(ExtensionSection, "ArtNetOffset", FExtensions.ArtNetOffset);
  iniFile.WriteInteger(ExtensionSection, "ArtNetPort", FExtensions.ArtNetPort);
  iniFile.WriteInteger(ExtensionSection, "Ltc", FExtensions.LtcOn ? 1 : 0);
  iniFile.WriteString(ExtensionSection, "LtcDevice", FExtensions.LtcDevice);
  iniFile.WriteInteger(ExtensionSection, "LtcChannel", FExtensions.LtcChannel);
  iniFile.WriteInteger(ExtensionSection, "LtcLevel", FExtensions.LtcLevel);
  iniFile.WriteInteger(ExtensionSection, "LtcOffset", FExtensions.LtcOffset);
  iniFile.WriteString(ExtensionSection, "VlcPath", FExtensions.VlcPath);
}

void TMTCSettings::LoadExtra(TCustomIniFile& iniFile) {
  const std::int32_t rate =
      iniFile.ReadInteger(ExtensionSection, "FrameRate", FExtensions.FrameRate);
  // The codes run from 0 to 3; a stored 7 leaves the rate as it was.
  if (rate >= 0 && rate < FrameRateCodes) {
    FExtensions.FrameRate = rate;
  }
  FExtensions.DeviceName =
      iniFile.ReadString(ExtensionSection, "DeviceName", FExtensions.DeviceName);
  FExtensions.FollowVlc =
      iniFile.ReadInteger(ExtensionSection, "FollowVlc", FExtensions.FollowVlc ? 1 : 0) != 0;
  FExtensions.VlcHost = iniFile.ReadString(ExtensionSection, "VlcHost", FExtensions.VlcHost);
  // Read as ReadInteger reads, but a value that is there and no port is
  // kept as it is instead of silently following whatever answers on 8080.
  FExtensions.VlcPortRefused.clear();
  // Read as text with an empty default, so a missing or empty entry can be told from a wrong one;
  // it leaves VlcPort alone and refuses nothing.
  const std::string portText = iniFile.ReadString(ExtensionSection, "VlcPort", "");
  if (!portText.empty()) {
    // "8081" is taken over. "99999" converts but exceeds 65535, and "achtzig" does not convert;
    // both go to VlcPortRefused while VlcPort keeps its value.
    const std::optional<std::int32_t> port = TryStrToInt(portText);
    if (port && *port > 0 && *port <= 65535) {
      FExtensions.VlcPort = *port;
    } else {
      FExtensions.VlcPortRefused = portText;
    }
  }
  FExtensions.VlcPassword =
      iniFile.ReadString(ExtensionSection, "VlcPassword", FExtensions.VlcPassword);
  // A reference, not a copy: what is assigned through it lands in FExtensions.
  TMTCExtensions& e = FExtensions;
  e.MidiOffset = ReadWithin(iniFile, "MidiOffset", e.MidiOffset, -kMostOffsetMs, kMostOffsetMs);
  e.ArtNetOn = ReadFlag(iniFile, "ArtNet", e.ArtNetOn);
  e.ArtNetAddress = iniFile.ReadString(ExtensionSection, "ArtNetAddress", e.ArtNetAddress);
  e.ArtNetStream = ReadWithin(iniFile, "ArtNetStream", e.ArtNetStream, 0, 255);
  e.ArtNetOffset =
      ReadWithin(iniFile, "ArtNetOffset", e.ArtNetOffset, -kMostOffsetMs, kMostOffsetMs);
  // Port 0 is refused, and the upper limit keeps the value within the 16 bits that
  // TDeskOutputs::Apply narrows it to.
  e.ArtNetPort = ReadWithin(iniFile, "ArtNetPort", e.ArtNetPort, 1, 65535);
  e.LtcOn = ReadFlag(iniFile, "Ltc", e.LtcOn);
  e.LtcDevice = iniFile.ReadString(ExtensionSection, "LtcDevice", e.LtcDevice);
  // Only 0 and 1 pass; a stored 2 keeps the current channel.
  e.LtcChannel = ReadWithin(iniFile, "LtcChannel", e.LtcChannel, 0, 1);
  e.LtcLevel = ReadWithin(iniFile, "LtcLevel", e.LtcLevel, -60, 0);
  e.LtcOffset = ReadWithin(iniFile, "LtcOffset", e.LtcOffset, -kMostOffsetMs, kMostOffsetMs);
  FExtensions.VlcPath = iniFile.ReadString(ExtensionSection, "VlcPath", FExtensions.VlcPath);
}
