/*
 * Turns the settings into running Art-Net and LTC outputs and gathers the reasons why one fails.
 * Apply discards both outputs and builds those switched on, each reading the transport through the
 * shared FClock. Retry and Problems work on what the last Apply left, so either pointer may be
 * null.
 */
#include "ui/DeskOutputs.h"

#include <cstring>

#include "outputs/Ipv4Address.h"

TShowReading TTransportShowClock::At(std::int64_t performanceUs) const {
  // All three fields come from this one copy, so they describe the same state of the transport.
  const TShowClock show = FTransport.ShowClock();
  return {show.Running(), show.TimeCodeUsAt(performanceUs), show.Rate};
}

UINT WaveOutNumberOfName(const std::string& name) {
  if (name.empty()) {
    return WAVE_MAPPER;
  }
  const UINT count = waveOutGetNumDevs();
  for (UINT device = 0; device < count; ++device) {
    WAVEOUTCAPSA caps{};
    if (waveOutGetDevCapsA(device, &caps, sizeof caps) == MMSYSERR_NOERROR &&
        name == caps.szPname) {
      return device;
    }
  }
  // One past the last device: with three outputs, 0 to 2, this is 3. Of several devices with the
  // same name the first wins.
  return count;
}

TDeskOutputs::TDeskOutputs(const TTransport& transport) : FClock(transport) {}

TDeskOutputs::~TDeskOutputs() = default;

void TDeskOutputs::Apply(const TMTCExtensions& settings) {
  FArtNet.reset();
  FLtc.reset();
  FSetupProblem.clear();
  if (settings.ArtNetOn) {
    if (const std::optional<std::uint32_t> address = ParseIpv4(settings.ArtNetAddress)) {
      // With a start delay of 100, a MidiOffset of 20 and an ArtNetOffset of 50, the clock carries
      // 120 and this passes 30, which makes 150.
      FArtNet = std::make_unique<TArtNetOutput>(
          FClock, TArtNetConfig{*address, static_cast<std::uint16_t>(settings.ArtNetPort),
                                static_cast<std::uint8_t>(settings.ArtNetStream),
                                settings.ArtNetOffset - settings.MidiOffset});
    } else {
      FSetupProblem = "Art-Net: keine Adresse: " + settings.ArtNetAddress;
    }
  }
  if (settings.LtcOn) {
    FLtc = std::make_unique<TLtcOutput>(
        FClock, TLtcConfig{WaveOutNumberOfName(settings.LtcDevice), settings.LtcChannel,
                           static_cast<double>(settings.LtcLevel),
                           settings.LtcOffset - settings.MidiOffset});
  }
}

void TDeskOutputs::Retry() {
  if (FArtNet != nullptr) {
    FArtNet->Retry();
  }
}

std::string TDeskOutputs::Problems() const {
  std::string problems = FSetupProblem;
  for (const std::string& problem : {FArtNet != nullptr ? FArtNet->Problem() : std::string(),
                                     FLtc != nullptr ? FLtc->Problem() : std::string()}) {
    if (!problem.empty()) {
      // The separator goes in only when some text precedes it.
      problems += (problems.empty() ? "" : "; ") + problem;
    }
  }
  return problems;
}
