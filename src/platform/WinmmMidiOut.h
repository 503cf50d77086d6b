#pragma once
// The system's own MIDI outputs: the winmm calls themselves (on Windows the
// real ones, elsewhere the stand-in's).
#include "platform/MidiOut.h"

class WinmmMidiOut final : public MidiOutBackend {
 public:
  UINT GetNumDevs() override;
  MMRESULT GetDevCaps(UINT_PTR device, MIDIOUTCAPSA* caps, UINT size) override;
  MMRESULT Open(HMIDIOUT* output, UINT device, DWORD_PTR callback, DWORD_PTR instance,
                DWORD flags) override;
  MMRESULT ShortMsg(HMIDIOUT output, DWORD message) override;
  MMRESULT PrepareHeader(HMIDIOUT output, MIDIHDR* header, UINT size) override;
  MMRESULT LongMsg(HMIDIOUT output, MIDIHDR* header, UINT size) override;
  MMRESULT UnprepareHeader(HMIDIOUT output, MIDIHDR* header, UINT size) override;
  MMRESULT Close(HMIDIOUT output) override;
};
