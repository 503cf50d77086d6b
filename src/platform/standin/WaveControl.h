#pragma once
// Test control of the stand-in's wave output: the devices, the speed of
// each one's clock against ours, a device that goes away, and what each
// played.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/standin/Mmsystem.h"

namespace standin {

struct WaveOutDevice {
  std::string Name;
  WORD Channels = 2;
  DWORD SampleRate = 48000;
  // The device's clock against the stand-in's: 1.0003 plays 300 ppm fast.
  double ClockRatio = 1.0;
  // How long after its first write the device begins to play, its position
  // standing at 0 meanwhile (Wine's output over PulseAudio takes some 2 s).
  std::int64_t StartDelayUs = 0;
  // After playing this long, the device's reported position stands still
  // for StandForUs while it takes samples on at its clock, and everything it
  // takes from then on is heard that much later (Wine's output over
  // PulseAudio fills its buffer like that for some 1.7 s after its first
  // samples). 0: never.
  std::int64_t StandAfterUs = 0;
  std::int64_t StandForUs = 0;
};

// Replaces the table; WAVE_MAPPER opens the first.
void SetWaveOutDevices(std::vector<WaveOutDevice> devices);
// From now on every write to that device fails with MMSYSERR_NODRIVER, as
// when a USB audio interface is pulled; it does not come back.
void UnplugWaveOut(UINT device);

// From now on every device reports its position (waveOutGetPosition) that
// many samples off what it has played, and plays on as before: a device
// whose reported position wanders, as Wine's over PulseAudio does.
void ShiftWaveOutPosition(std::int64_t samples);

struct WavePlayback {
  // Interleaved samples as the device played them, in order.
  std::vector<std::int16_t> Samples;
  WORD Channels = 0;
  // When the first sample was heard, on the performance counter in
  // microseconds; the device's clock runs from there at its ratio (the
  // samples are contiguous: a device that ran dry starts its clock again).
  std::int64_t FirstSampleUs = 0;
  // Each time the device ran dry and started again: the sample index and
  // the moment of the restart.
  std::vector<std::pair<std::size_t, std::int64_t>> Restarts;
  DWORD SampleRate = 0;
  double ClockRatio = 1.0;

  // When the device played a sample (a sample frame, with its fraction), on
  // the performance counter in microseconds.
  double HeardUs(double sample) const {
    double fromSample = 0;
    double fromUs = static_cast<double>(FirstSampleUs);
    for (const auto& [at, us] : Restarts) {
      if (static_cast<double>(at) <= sample) {
        fromSample = static_cast<double>(at);
        fromUs = static_cast<double>(us);
      }
    }
    return fromUs + (sample - fromSample) * 1e6 / (SampleRate * ClockRatio);
  }
};

// What the last device opened has played as of the program's last wave
// call (the device's progress shows, as its buffers' flags do, only there).
WavePlayback WaveOutPlayed();
int OpenWaveOutCount();
// No devices, nothing open or played.
void ResetWaveOut();

}  // namespace standin
