#include "ui/MTCSettings.h"

#include <optional>

#include "base/NumberText.h"

namespace {

constexpr std::int32_t FrameRateCodes = 4;

}  // namespace

TMTCSettings::TMTCSettings(TCreation creation) : TSettings(creation, "TMTCSettings") {}

void TMTCSettings::GetSlotCounts(TSlotCounts& counts) {
  counts.IntegerCount = 4;
}

void* TMTCSettings::FindInterface(const TGUID& iid) {
  if (iid == ISettingsExtension::IID) {
    return static_cast<ISettingsExtension*>(this);
  }
  return TSettings::FindInterface(iid);
}

void TMTCSettings::SaveExtra(TCustomIniFile& iniFile) {
  iniFile.WriteInteger(ExtensionSection, "FrameRate", FExtensions.FrameRate);
  iniFile.WriteString(ExtensionSection, "DeviceName", FExtensions.DeviceName);
  iniFile.WriteInteger(ExtensionSection, "FollowVlc", FExtensions.FollowVlc ? 1 : 0);
  iniFile.WriteString(ExtensionSection, "VlcHost", FExtensions.VlcHost);
  if (FExtensions.VlcPortRefused.empty()) {
    iniFile.WriteInteger(ExtensionSection, "VlcPort", FExtensions.VlcPort);
  } else {
    iniFile.WriteString(ExtensionSection, "VlcPort", FExtensions.VlcPortRefused);
  }
  iniFile.WriteString(ExtensionSection, "VlcPassword", FExtensions.VlcPassword);
}

void TMTCSettings::LoadExtra(TCustomIniFile& iniFile) {
  const std::int32_t rate =
      iniFile.ReadInteger(ExtensionSection, "FrameRate", FExtensions.FrameRate);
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
  const std::string portText = iniFile.ReadString(ExtensionSection, "VlcPort", "");
  if (!portText.empty()) {
    const std::optional<std::int32_t> port = TryStrToInt(portText);
    if (port && *port > 0 && *port <= 65535) {
      FExtensions.VlcPort = *port;
    } else {
      FExtensions.VlcPortRefused = portText;
    }
  }
  FExtensions.VlcPassword =
      iniFile.ReadString(ExtensionSection, "VlcPassword", FExtensions.VlcPassword);
}
