// The back end of every executable but the program's test build: the
// system's own MIDI outputs.
#include "platform/MidiOut.h"
#include "platform/WinmmMidiOut.h"

MidiOutBackend& MidiOutSystem() {
  static WinmmMidiOut system;
  return system;
}
