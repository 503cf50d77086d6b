// Stand-in MIDI output: a table of devices that tests fill, handles that are
// plain numbers, and a log of everything that reaches an open handle.
#include <algorithm>
#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>

#include "platform/standin/MidiControl.h"
#include "platform/standin/Mmsystem.h"

namespace {

using standin::MidiOutCall;
using standin::MidiOutMisuseKind;

// Every function below takes the lock before it touches a field; the members do not lock for
// themselves.
struct MidiOutState {
  // One lock for the whole table: sends come from timer threads while tests
  // change devices and read the logs on theirs.
  std::mutex lock;
  // A device's number is its index here, whereas entries of open keep the number they were opened
  // with even when this table changes.
  std::vector<standin::MidiOutDevice> devices;
  std::vector<standin::OpenMidiOut> open;
  std::vector<standin::SentMidiMessage> sent;
  std::vector<standin::MidiOutEvent> events;
  std::vector<standin::MidiOutMisuse> misuses;
  // Open handles whose device was unplugged: sends fail until they are closed.
  std::vector<HMIDIOUT> unplugged;
  // Shared so a sender can call it outside the lock while a test replaces it.
  std::shared_ptr<const std::function<void(HMIDIOUT, DWORD)>> sendHook;
  // Long messages handed back only by FinishLongMessages, and those not yet.
  bool longMessagesFinishLater = false;
  // These point at the callers' own records, so a header must stay alive until FinishLongMessages
  // has written to it or ResetMidiOut has dropped it.
  std::vector<MIDIHDR*> inQueue;
  // Never reset, so that a handle kept from before a reset never names an
  // output opened after it.
  std::uintptr_t nextHandle = 0x1000;

  // 1 << 14 is 16384 entries, enough for about 273 messages a second over a minute.
  MidiOutState() { ReserveLog(); }

  // A minute of time code fits without growing the log, so that a benchmark
  // does not measure our reallocations.
  void ReserveLog() { sent.reserve(1 << 14); }

  // The caller holds the lock, and the iterator is good only until open changes. A null handle is
  // not found, since handles start at 0x1000.
  auto FindOpen(HMIDIOUT handle) {
    return std::find_if(open.begin(), open.end(),
                        [handle](const standin::OpenMidiOut& o) { return o.handle == handle; });
  }
};

// Built on first use, which the language makes thread-safe, so a sender on another thread may be
// the first caller.
MidiOutState& State() {
  static MidiOutState state;
  return state;
}

}  // namespace

UINT WINAPI midiOutGetNumDevs() {
  MidiOutState& state = State();
  std::lock_guard guard(state.lock);
  return static_cast<UINT>(state.devices.size());
}

MMRESULT WINAPI midiOutGetDevCapsA(UINT_PTR uDeviceID, MIDIOUTCAPSA* pmoc, UINT cbmoc) {
  MidiOutState& state = State();
  std::lock_guard guard(state.lock);
  if (uDeviceID >= state.devices.size()) {
    return MMSYSERR_BADDEVICEID;
  }
  if (pmoc == nullptr || cbmoc < sizeof(MIDIOUTCAPSA)) {
    return MMSYSERR_INVALPARAM;
  }
  const standin::MidiOutDevice& device = state.devices[uDeviceID];
  if (!device.capsReadable) {
    return MMSYSERR_ERROR;
  }
  // Filled in a local record and copied out at the end, so a refused call leaves the caller's
  // record as it was.
  MIDIOUTCAPSA caps{};
  caps.wTechnology = 1;  // a hardware port
  caps.wChannelMask = 0xFFFF;
  // The zeroed record supplies the terminator: a 5-byte name is followed by 27 zero bytes, a
  // 32-byte name by none, and longer names are cut at 32.
  std::memcpy(caps.szPname, device.name.data(),
              std::min<std::size_t>(device.name.size(), MAXPNAMELEN));
  *pmoc = caps;
  return MMSYSERR_NOERROR;
}

MMRESULT WINAPI midiOutOpen(LPHMIDIOUT phmo, UINT uDeviceID, DWORD_PTR /*dwCallback*/,
                            DWORD_PTR /*dwInstance*/, DWORD fdwOpen) {
  MidiOutState& state = State();
  std::lock_guard guard(state.lock);
  // The stand-in sends no notifications, so it accepts no request for them.
  if (phmo == nullptr || fdwOpen != CALLBACK_NULL) {
    return MMSYSERR_INVALPARAM;
  }
  // From here on a refusal is kept in result instead of returned, so that it reaches the event log
  // too; the parameter errors above leave no event.
  MMRESULT result = MMSYSERR_NOERROR;
  HMIDIOUT handle = nullptr;
  if (uDeviceID >= state.devices.size()) {
    result = MMSYSERR_BADDEVICEID;
  } else if (!state.devices[uDeviceID].opens) {
    result = MMSYSERR_ALLOCATED;
  } else {
    // Handles run 0x1000, 0x1010, 0x1020 and so on. Opening the same device twice gives two
    // independent handles.
    handle = reinterpret_cast<HMIDIOUT>(state.nextHandle);
    state.nextHandle += 0x10;
    state.open.push_back({handle, uDeviceID});
    *phmo = handle;
  }
  state.events.push_back({MidiOutCall::Open, uDeviceID, handle, result});
  return result;
}

MMRESULT WINAPI midiOutShortMsg(HMIDIOUT hmo, DWORD dwMsg) {
  MidiOutState& state = State();
  std::shared_ptr<const std::function<void(HMIDIOUT, DWORD)>> hook;
  {
    // Only the pointer is copied under the lock. The hook then runs unlocked, so it may block or
    // call functions of this table without a deadlock, and the copy keeps it alive if it is
    // replaced meanwhile.
    std::lock_guard guard(state.lock);
    hook = state.sendHook;
  }
  if (hook) {
    (*hook)(hmo, dwMsg);
  }
  // Taken after the hook and before the lock: time spent held in the hook shows in the log,
  // waiting for the lock does not.
  const auto now = std::chrono::steady_clock::now();
  std::lock_guard guard(state.lock);
  // Looked up only after the hook, so a handle closed while the hook held the sender is recorded
  // as a misuse.
  auto found = state.FindOpen(hmo);
  if (found == state.open.end()) {
    state.misuses.push_back({MidiOutMisuseKind::SendOnClosedHandle, hmo});
    return MMSYSERR_INVALHANDLE;
  }
  // An unplugged output is still open, so this send is an error but no misuse, and it is not
  // logged as sent.
  if (std::find(state.unplugged.begin(), state.unplugged.end(), hmo) != state.unplugged.end()) {
    return MMSYSERR_NODRIVER;
  }
  state.sent.push_back({found->device, hmo, dwMsg, now});
  return MMSYSERR_NOERROR;
}

MMRESULT WINAPI midiOutPrepareHeader(HMIDIOUT hmo, LPMIDIHDR pmh, UINT cbmh) {
  MidiOutState& state = State();
  std::lock_guard guard(state.lock);
  if (state.FindOpen(hmo) == state.open.end()) {
    state.misuses.push_back({MidiOutMisuseKind::SendOnClosedHandle, hmo});
    return MMSYSERR_INVALHANDLE;
  }
  if (pmh == nullptr || cbmh < sizeof(MIDIHDR) || pmh->lpData == nullptr) {
    return MMSYSERR_INVALPARAM;
  }
  // Clearing MHDR_DONE lets a header be used again without looking finished before it is sent.
  pmh->dwFlags = (pmh->dwFlags & ~MHDR_DONE) | MHDR_PREPARED;
  return MMSYSERR_NOERROR;
}

MMRESULT WINAPI midiOutLongMsg(HMIDIOUT hmo, LPMIDIHDR pmh, UINT cbmh) {
  const auto now = std::chrono::steady_clock::now();
  MidiOutState& state = State();
  std::lock_guard guard(state.lock);
  auto found = state.FindOpen(hmo);
  if (found == state.open.end()) {
    state.misuses.push_back({MidiOutMisuseKind::SendOnClosedHandle, hmo});
    return MMSYSERR_INVALHANDLE;
  }
  if (pmh == nullptr || cbmh < sizeof(MIDIHDR)) {
    return MMSYSERR_INVALPARAM;
  }
  if ((pmh->dwFlags & MHDR_PREPARED) == 0) {
    state.misuses.push_back({MidiOutMisuseKind::LongMessageNotPrepared, hmo});
    return MIDIERR_UNPREPARED;
  }
  // The bytes are copied into the log, so the entry stays intact when the caller reuses or frees
  // the buffer.
  const auto* first = reinterpret_cast<const std::uint8_t*>(pmh->lpData);
  state.sent.push_back({found->device, hmo, 0, now, {first, first + pmh->dwBufferLength}});
  // A prepared header has flags 2. Finishing later makes them 6 (prepared, queued), and
  // FinishLongMessages turns that into 3 (prepared, done); finishing at once gives 3 directly.
  if (state.longMessagesFinishLater) {
    pmh->dwFlags = (pmh->dwFlags & ~MHDR_DONE) | MHDR_INQUEUE;
    state.inQueue.push_back(pmh);
  } else {
    pmh->dwFlags |= MHDR_DONE;
  }
  return MMSYSERR_NOERROR;
}

MMRESULT WINAPI midiOutUnprepareHeader(HMIDIOUT hmo, LPMIDIHDR pmh, UINT cbmh) {
  MidiOutState& state = State();
  std::lock_guard guard(state.lock);
  if (state.FindOpen(hmo) == state.open.end()) {
    state.misuses.push_back({MidiOutMisuseKind::SendOnClosedHandle, hmo});
    return MMSYSERR_INVALHANDLE;
  }
  if (pmh == nullptr || cbmh < sizeof(MIDIHDR)) {
    return MMSYSERR_INVALPARAM;
  }
  // Membership in inQueue decides, not the flags. The header stays prepared, so the caller can try
  // again after FinishLongMessages.
  if (std::find(state.inQueue.begin(), state.inQueue.end(), pmh) != state.inQueue.end()) {
    return MIDIERR_STILLPLAYING;
  }
  pmh->dwFlags &= ~MHDR_PREPARED;
  return MMSYSERR_NOERROR;
}

MMRESULT WINAPI midiOutClose(HMIDIOUT hmo) {
  MidiOutState& state = State();
  std::lock_guard guard(state.lock);
  auto found = state.FindOpen(hmo);
  if (found == state.open.end()) {
    state.misuses.push_back({MidiOutMisuseKind::CloseOfClosedHandle, hmo});
    return MMSYSERR_INVALHANDLE;
  }
  // Logged before the erase, because found is invalid afterwards and the event needs its device
  // number.
  state.events.push_back({MidiOutCall::Close, found->device, hmo, MMSYSERR_NOERROR});
  state.open.erase(found);
  std::erase(state.unplugged, hmo);
  return MMSYSERR_NOERROR;
}

namespace standin {

void SetMidiOutDevices(std::vector<MidiOutDevice> devices) {
  MidiOutState& state = State();
  std::lock_guard guard(state.lock);
  // The unplugged list is left alone: listing a device again does not revive its old handles,
  // which must be closed and opened anew.
  state.devices = std::move(devices);
}

void UnplugMidiOut(const std::string& name) {
  MidiOutState& state = State();
  std::lock_guard guard(state.lock);
  // Handles are marked before the devices are erased, since the name can only be found through the
  // table. The range check covers outputs whose number lies beyond a table that has since become
  // shorter.
  for (const OpenMidiOut& output : state.open) {
    if (output.device < state.devices.size() && state.devices[output.device].name == name) {
      state.unplugged.push_back(output.handle);
    }
  }
  std::erase_if(state.devices,
                [&name](const MidiOutDevice& device) { return device.name == name; });
}

void SetMidiOutSendHook(std::function<void(HMIDIOUT, DWORD)> hook) {
  MidiOutState& state = State();
  std::lock_guard guard(state.lock);
  // An empty function is kept as a null pointer, the one thing midiOutShortMsg tests. A send that
  // has already copied the old hook may still run it after this returns.
  state.sendHook.reset();
  if (hook) {
    state.sendHook = std::make_shared<const std::function<void(HMIDIOUT, DWORD)>>(std::move(hook));
  }
}

// The result is a copy made under the lock, so a test can walk through it while other threads go
// on sending.
std::vector<SentMidiMessage> SentMidiMessages() {
  MidiOutState& state = State();
  std::lock_guard guard(state.lock);
  return state.sent;
}

std::vector<MidiOutEvent> MidiOutEvents() {
  MidiOutState& state = State();
  std::lock_guard guard(state.lock);
  return state.events;
}

std::vector<OpenMidiOut> OpenMidiOuts() {
  MidiOutState& state = State();
  std::lock_guard guard(state.lock);
  return state.open;
}

std::vector<MidiOutMisuse> MidiOutMisuses() {
  MidiOutState& state = State();
  std::lock_guard guard(state.lock);
  return state.misuses;
}

// Affects only later midiOutLongMsg calls; buffers already queued wait for FinishLongMessages even
// after a switch back to false.
void SetLongMessagesFinishLater(bool later) {
  MidiOutState& state = State();
  std::lock_guard guard(state.lock);
  state.longMessagesFinishLater = later;
}

int FinishLongMessages() {
  MidiOutState& state = State();
  std::lock_guard guard(state.lock);
  // Both flags change in one assignment per header, and the list is emptied only after it has been
  // counted.
  for (MIDIHDR* header : state.inQueue) {
    header->dwFlags = (header->dwFlags & ~MHDR_INQUEUE) | MHDR_DONE;
  }
  const auto finished = static_cast<int>(state.inQueue.size());
  state.inQueue.clear();
  return finished;
}

// Queued headers are dropped without being written to, so their owners may already have freed
// them. nextHandle is left as it is, so a handle from before the reset is reported as a misuse
// when used again.
void ResetMidiOut() {
  MidiOutState& state = State();
  std::lock_guard guard(state.lock);
  state.longMessagesFinishLater = false;
  state.inQueue.clear();
  state.devices.clear();
  state.open.clear();
  state.sent.clear();
  state.events.clear();
  state.misuses.clear();
  state.unplugged.clear();
  state.sendHook.reset();
  state.ReserveLog();
}

}  // namespace standin
