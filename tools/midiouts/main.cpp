// midi_outputs: prints the system's MIDI outputs, one name a line, and ends
// with exit code 1 when there is none. scripts/run asks it before it starts
// the program under Wine, where a machine often has no MIDI output at all.
#include <cstdio>

#include "engine/MidiClass.h"

int main() {
  const TStrArray names = TMidi::ListDeviceNames();
  for (const auto& name : names) {
    std::printf("%s\n", name.c_str());
  }
  return names.empty() ? 1 : 0;
}
