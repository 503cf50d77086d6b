#pragma once
// The MIDI output as the program uses it: a small interface in the shape of
// the winmm calls it stands for, each implementation as thin as those calls,
// one per back end. The program does not choose the back end: MidiOutSystem()
// is defined by the library that the executable links (mtc_midi_system: the
// system's own outputs; mtc_midi_system_loopback: the test build's loopback
// output in front of them), so the code above compiles once for both.
#include "platform/Api.h"
#include "platform/UniqueHandle.h"

class MidiOutBackend {
 public:
  MidiOutBackend() = default;
  MidiOutBackend(const MidiOutBackend&) = delete;
  MidiOutBackend& operator=(const MidiOutBackend&) = delete;
  virtual ~MidiOutBackend() = default;

  virtual UINT GetNumDevs() = 0;
  virtual MMRESULT GetDevCaps(UINT_PTR device, MIDIOUTCAPSA* caps, UINT size) = 0;
  virtual MMRESULT Open(HMIDIOUT* output, UINT device, DWORD_PTR callback, DWORD_PTR instance,
                        DWORD flags) = 0;
  // One packed message of up to three bytes.
  virtual MMRESULT ShortMsg(HMIDIOUT output, DWORD message) = 0;
  // A long (system exclusive) message: its buffer is prepared, sent, and once
  // the system has set MHDR_DONE, unprepared, as with the winmm calls.
  virtual MMRESULT PrepareHeader(HMIDIOUT output, MIDIHDR* header, UINT size) = 0;
  virtual MMRESULT LongMsg(HMIDIOUT output, MIDIHDR* header, UINT size) = 0;
  virtual MMRESULT UnprepareHeader(HMIDIOUT output, MIDIHDR* header, UINT size) = 0;
  virtual MMRESULT Close(HMIDIOUT output) = 0;
};

// The back end of the executable; lives as long as the process.
MidiOutBackend& MidiOutSystem();

// An open output, closed by the back end that opened it.
struct MidiOutTraits {
  using Handle = HMIDIOUT;
  static HMIDIOUT Invalid() noexcept { return nullptr; }
  void Close(HMIDIOUT output) const noexcept { backend->Close(output); }

  MidiOutBackend* backend = nullptr;
};
using UniqueMidiOut = UniqueHandle<MidiOutTraits>;
