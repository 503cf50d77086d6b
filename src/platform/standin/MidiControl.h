#pragma once
// Test control of the stand-in's MIDI output: the table of devices, the log
// of everything sent, and misuse of handles.
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/standin/Mmsystem.h"

namespace standin {

using SteadyTime = std::chrono::steady_clock::time_point;

struct MidiOutDevice {
  // Only the first 32 bytes reach szPname; a name of exactly 32 bytes leaves
  // no room for a zero byte, as some drivers really report it.
  std::string name;
  // false: midiOutOpen answers MMSYSERR_ALLOCATED, as for a device held by
  // another program.
  bool opens = true;
  // false: midiOutGetDevCapsA answers MMSYSERR_ERROR and leaves the record
  // untouched.
  bool capsReadable = true;
};

// Replaces the device table; device numbers are the indices. Open handles stay
// open and keep their device number.
void SetMidiOutDevices(std::vector<MidiOutDevice> devices);

// The device with that name is pulled out: it leaves the table (the devices
// after it move up one number each), and its open outputs stay open but every
// send on them fails with MMSYSERR_NODRIVER until they are closed. Plugging
// it in again is a SetMidiOutDevices that lists it, at any number.
void UnplugMidiOut(const std::string& name);

struct SentMidiMessage {
  UINT device;
  HMIDIOUT handle;
  DWORD message;  // 0 for a long message
  SteadyTime time;
  std::vector<std::uint8_t> bytes = {};  // a long message's bytes; empty for a short one
};

// Every short and long message that reached an open output, in sending order.
std::vector<SentMidiMessage> SentMidiMessages();

enum class MidiOutCall { Open, Close };

struct MidiOutEvent {
  MidiOutCall call;
  UINT device;
  HMIDIOUT handle;  // nullptr for a refused open
  MMRESULT result;
};

// Every midiOutOpen and every midiOutClose on an open handle, in order.
std::vector<MidiOutEvent> MidiOutEvents();

struct OpenMidiOut {
  HMIDIOUT handle;
  UINT device;
};

// The outputs opened and not yet closed, in opening order.
std::vector<OpenMidiOut> OpenMidiOuts();

// SendOnClosedHandle also stands for a prepare, long message or unprepare on
// a handle that is not open; LongMessageNotPrepared for midiOutLongMsg with a
// header that midiOutPrepareHeader has not prepared.
enum class MidiOutMisuseKind { SendOnClosedHandle, CloseOfClosedHandle, LongMessageNotPrepared };

struct MidiOutMisuse {
  MidiOutMisuseKind kind;
  HMIDIOUT handle;  // closed earlier, never opened, or nullptr
};

// Every call that named a handle that is not open at that moment. The real
// call fails with MMSYSERR_INVALHANDLE; a correct caller makes none.
std::vector<MidiOutMisuse> MidiOutMisuses();

// Called on the sending thread at the start of every midiOutShortMsg, before
// the handle is checked; a test blocks in it to hold a sender in the middle of
// its send. Empty: none.
void SetMidiOutSendHook(std::function<void(HMIDIOUT, DWORD)> hook);

// true: midiOutLongMsg hands the buffer back later, as a driver that sends in
// the background: MHDR_DONE is set only by FinishLongMessages, and until then
// midiOutUnprepareHeader answers MIDIERR_STILLPLAYING. false (the default): at
// once, before the call returns.
void SetLongMessagesFinishLater(bool later);
// Hands back every buffer still in the system's hands; returns how many.
int FinishLongMessages();

// Forgets the devices, logs, open handles, the send hook and the long
// messages still in the system's hands, and finishes them at once again.
void ResetMidiOut();

}  // namespace standin
