/*
 * Forwards each call of the MIDI output interface unchanged to its winmm counterpart and hands
 * back the system's result, keeping no state of its own.
 */
#include "platform/WinmmMidiOut.h"

UINT WinmmMidiOut::GetNumDevs() {
  return midiOutGetNumDevs();
}

// The device is pointer-sized because winmm accepts an open output's handle here as well as an
// index.
MMRESULT WinmmMidiOut::GetDevCaps(UINT_PTR device, MIDIOUTCAPSA* caps, UINT size) {
  return midiOutGetDevCapsA(device, caps, size);
}

MMRESULT WinmmMidiOut::Open(HMIDIOUT* output, UINT device, DWORD_PTR callback, DWORD_PTR instance,
                            DWORD flags) {
  return midiOutOpen(output, device, callback, instance, flags);
}

MMRESULT WinmmMidiOut::ShortMsg(HMIDIOUT output, DWORD message) {
  return midiOutShortMsg(output, message);
}

// winmm requires this before LongMsg sends the header's buffer.
MMRESULT WinmmMidiOut::PrepareHeader(HMIDIOUT output, MIDIHDR* header, UINT size) {
  return midiOutPrepareHeader(output, header, size);
}

MMRESULT WinmmMidiOut::LongMsg(HMIDIOUT output, MIDIHDR* header, UINT size) {
  return midiOutLongMsg(output, header, size);
}

MMRESULT WinmmMidiOut::UnprepareHeader(HMIDIOUT output, MIDIHDR* header, UINT size) {
  return midiOutUnprepareHeader(output, header, size);
}

MMRESULT WinmmMidiOut::Close(HMIDIOUT output) {
  return midiOutClose(output);
}
