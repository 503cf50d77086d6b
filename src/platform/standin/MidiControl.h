#pragma once
// Test control of the stand-in's multimedia calls: the table of MIDI output
// devices, the log of everything sent, misuse of handles, the periodic timer's
// refusal and kill behaviour, and the Sleep calls made.
#include <chrono>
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

struct SentMidiMessage {
  UINT device;
  HMIDIOUT handle;
  DWORD message;
  SteadyTime time;
};

// Every short message that reached an open output, in sending order.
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

enum class MidiOutMisuseKind { SendOnClosedHandle, CloseOfClosedHandle };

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

// true: timeSetEvent answers 0 (refused) until switched back.
void SetTimerRefuses(bool refuses);

// Real Windows does not promise that timeKillEvent waits for a callback that
// is running at that moment; the stand-in does wait by default (never when
// called from that callback itself, which would deadlock). false: it returns at
// once, so that a test can show that a caller guards itself. Either way no
// callback of that timer starts after timeKillEvent has returned; one that the
// timer's thread had already decided to make may still enter the callback.
void SetTimerKillWaitsForCallback(bool waits);

// Called on a timer's thread once it has decided to make a callback, just
// before the call; a test blocks in it to hold a callback that a kill can no
// longer stop but that has not reached its code yet. Empty: none.
void SetTimerDispatchHook(std::function<void(UINT id)> hook);

// true: timers set from now on get no thread of their own; they fire only
// through FireTimer. For tests that need every tick under their control.
void SetTimersManual(bool manual);

// Calls the callback of the timer once, on the caller's thread, with the
// arguments its own thread would pass; false when no such timer is active.
// Unlike a timer's own thread it does not hold back a kill made meanwhile.
bool FireTimer(UINT id);

struct TimerInfo {
  UINT id;
  UINT delay;
  UINT resolution;
  bool periodic;
};

// Timers set and not yet killed or expired, in the order they were set.
std::vector<TimerInfo> ActiveTimers();

struct SleepCall {
  DWORD milliseconds;
  SteadyTime start;
};

// Every Sleep made on any thread, in the order the calls began.
std::vector<SleepCall> SleepCalls();

// Forgets the devices, logs, open handles and the send hook.
void ResetMidiOut();
// Kills every timer (waiting for callbacks in progress), forgets the Sleep
// calls and the dispatch hook, and switches back to threaded, accepting,
// waiting timers. Not from inside a timer callback.
void ResetTimers();

inline void ResetMultimedia() {
  ResetTimers();
  ResetMidiOut();
}

}  // namespace standin
