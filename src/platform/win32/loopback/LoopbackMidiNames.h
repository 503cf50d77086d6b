#pragma once
// Only for the test build of the program, compiled with MTC_LOOPBACK_MIDI:
// the program goes on calling the MIDI output functions by their Windows
// names, and those names lead to the loopback output first. The released
// program is compiled without the definition and never sees these names.
#include "platform/win32/loopback/LoopbackMidi.h"

#define midiOutGetNumDevs LoopbackMidiOutGetNumDevs
#define midiOutGetDevCapsA LoopbackMidiOutGetDevCapsA
#define midiOutOpen LoopbackMidiOutOpen
#define midiOutShortMsg LoopbackMidiOutShortMsg
#define midiOutClose LoopbackMidiOutClose
