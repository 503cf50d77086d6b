#pragma once
// The loopback MIDI output of the test build: one output device, "Loopback",
// in front of the system's own. Device 0 is the loopback device and device
// i + 1 is the system's device i; every short message sent to the loopback
// device is written to a log with a performance-counter time stamp.
//
// Each call takes and answers exactly what the winmm call of the same name
// does. There is one loopback device in the process, as there is one hardware
// port, whichever object reaches it.
#include "platform/MidiOut.h"

class LoopbackMidiOut final : public MidiOutBackend {
 public:
  // The system's outputs, which come behind the loopback device.
  explicit LoopbackMidiOut(MidiOutBackend& system) : system_(system) {}

  UINT GetNumDevs() override;
  MMRESULT GetDevCaps(UINT_PTR device, MIDIOUTCAPSA* caps, UINT size) override;
  MMRESULT Open(HMIDIOUT* output, UINT device, DWORD_PTR callback, DWORD_PTR instance,
                DWORD flags) override;
  MMRESULT ShortMsg(HMIDIOUT output, DWORD message) override;
  MMRESULT PrepareHeader(HMIDIOUT output, MIDIHDR* header, UINT size) override;
  MMRESULT LongMsg(HMIDIOUT output, MIDIHDR* header, UINT size) override;
  MMRESULT UnprepareHeader(HMIDIOUT output, MIDIHDR* header, UINT size) override;
  MMRESULT Close(HMIDIOUT output) override;

 private:
  // Device number 1 .. count of the system's devices: that device, one lower.
  bool IsShiftedSystemDevice(UINT_PTR device);

  MidiOutBackend& system_;
};
