// The back end of the program's test build: the loopback output in front of
// the system's own MIDI outputs.
#include "platform/MidiOut.h"
#include "platform/WinmmMidiOut.h"
#include "platform/win32/loopback/LoopbackMidi.h"

MidiOutBackend& MidiOutSystem() {
  static WinmmMidiOut system;
  static LoopbackMidiOut loopback(system);
  return loopback;
}
