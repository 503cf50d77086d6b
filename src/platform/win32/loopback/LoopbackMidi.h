#pragma once
// The loopback MIDI output of the test build: one output device, "Loopback",
// in front of the system's own. Device 0 is the loopback device and device
// i + 1 is the system's device i; every short message sent to the loopback
// device is written to a log with a performance-counter time stamp.
//
// The functions take and answer exactly what the Windows calls of the same
// names without the prefix do; LoopbackMidiNames.h routes those names here.
#include "platform/win32/Api.h"

UINT WINAPI LoopbackMidiOutGetNumDevs();
MMRESULT WINAPI LoopbackMidiOutGetDevCapsA(UINT_PTR uDeviceID, LPMIDIOUTCAPSA pmoc, UINT cbmoc);
MMRESULT WINAPI LoopbackMidiOutOpen(LPHMIDIOUT phmo, UINT uDeviceID, DWORD_PTR dwCallback,
                                    DWORD_PTR dwInstance, DWORD fdwOpen);
MMRESULT WINAPI LoopbackMidiOutShortMsg(HMIDIOUT hmo, DWORD dwMsg);
MMRESULT WINAPI LoopbackMidiOutClose(HMIDIOUT hmo);
