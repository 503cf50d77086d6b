#pragma once
// The outputs for desks beside the MIDI time code, Art-Net and LTC, made from
// the settings and fed by the transport's clock of the show, each with its
// offset on top of the start delay. The MIDI time code's own offset goes into
// the delay the transport applies, which the show's clock then carries, so
// each of the others takes it off again: all render the one clock.
#include <memory>
#include <string>

#include "outputs/ArtNetOutput.h"
#include "outputs/LtcOutput.h"
#include "outputs/ShowClock.h"
#include "transport/Transport.h"
#include "ui/MTCSettings.h"

// The transport's clock as the outputs read it, from their own threads.
class TTransportShowClock : public IShowClock {
 public:
  explicit TTransportShowClock(const TTransport& transport) : FTransport(transport) {}
  TShowReading At(std::int64_t performanceUs) const override;

 private:
  const TTransport& FTransport;
};

class TDeskOutputs {
 public:
  explicit TDeskOutputs(const TTransport& transport);
  ~TDeskOutputs();

  // Makes the outputs the settings switch on, anew, and drops the others.
  void Apply(const TMTCExtensions& settings);
  // From the window's watch timer, about once a second.
  void Retry();
  // Why the outputs that fail do not work, joined by "; "; empty when all work.
  std::string Problems() const;

  const TArtNetOutput* ArtNet() const { return FArtNet.get(); }
  const TLtcOutput* Ltc() const { return FLtc.get(); }

 private:
  TTransportShowClock FClock;
  std::unique_ptr<TArtNetOutput> FArtNet;
  std::unique_ptr<TLtcOutput> FLtc;
  // What keeps an output from being made at all (an address that is none).
  std::string FSetupProblem;
};

// The number of the wave output of that name; the system's default for an
// empty name; a number that no device has (so that opening it fails and
// says so) when no output has the name.
UINT WaveOutNumberOfName(const std::string& name);
