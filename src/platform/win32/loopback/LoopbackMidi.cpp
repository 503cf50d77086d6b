/*
 * Puts a simulated MIDI output at device number 0 and forwards everything else to the system back
 * end. The LoopbackMidiOut methods sort calls by device number or by handle: those for the
 * simulated device go to the single LoopbackDevice, which checks the handle and writes to the log
 * under one mutex. Open must succeed before a send, and a long message needs Prepare before
 * SendLong. Closing the device leaves the log open, so a later Open adds to the same file; only
 * Reset closes it.
 */
#include "platform/win32/loopback/LoopbackMidi.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "platform/PerformanceClock.h"
#include "platform/win32/loopback/LoopbackLog.h"
#include "platform/win32/loopback/LoopbackMidiControl.h"

namespace {

constexpr char kDeviceName[] = "Loopback";
constexpr char kLogSuffix[] = ".midi.log";
constexpr char kUnplugSuffix[] = ".unplug";
// Each open hands out the next slot's address, so a handle kept after its
// close is told apart from the one open now. An address inside our own image
// can never be a handle that winmm hands out.
constexpr std::size_t kHandleSlots = 16;

class LoopbackDevice {
 public:
  static LoopbackDevice& Instance() {
    static LoopbackDevice device;
    return device;
  }

  // Tells whether a handle points into slots_, open or stale, so that old loopback handles are
  // refused here and not passed to the system. It needs no lock because the array's address never
  // changes.
  bool Owns(HMIDIOUT handle) const {
    const auto address = reinterpret_cast<std::uintptr_t>(handle);
    const auto first = reinterpret_cast<std::uintptr_t>(slots_.data());
    return address >= first && address < first + slots_.size();
  }

  bool IsOpenHandle(HMIDIOUT handle) {
    std::lock_guard<std::mutex> lock(mutex_);
    return open_ && handle == CurrentHandle();
  }

  MMRESULT Open(LPHMIDIOUT handle, std::uint64_t now) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (open_) {
      // As a hardware port that another client holds.
      return MMSYSERR_ALLOCATED;
    }
    // An open log is kept whatever logPath_ says by now; a changed path takes effect only after
    // Reset has closed the file. If the log cannot be opened, the device stays closed.
    if (!log_.IsOpen() && !log_.Open(logPath_.empty() ? loopback::DefaultLogPath() : logPath_)) {
      return MMSYSERR_ERROR;
    }
    // Made here, so that a send only asks whether the file is there.
    unplugPath_ = (logPath_.empty() ? loopback::DefaultLogPath() : logPath_) + kUnplugSuffix;
    // Advancing before the handle is made gives each open a new slot: the first uses slot 1, the
    // sixteenth slot 0 and the seventeenth slot 1 again. A stale handle is therefore recognised
    // through the next 15 opens.
    ++generation_;
    open_ = true;
    *handle = CurrentHandle();
    log_.Note(now, "open");
    return MMSYSERR_NOERROR;
  }

  MMRESULT Send(HMIDIOUT handle, DWORD message, std::uint64_t now) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!open_ || handle != CurrentHandle()) {
      // The log drops notes while its file is not open, so a wrong call before the first Open gets
      // the error code but leaves no line.
      log_.Note(now, "midiOutShortMsg on a loopback handle that is not open");
      return MMSYSERR_INVALHANDLE;
    }
    // A test pulls the plug by creating this file and puts it back by deleting it. Only its
    // existence counts, and it is looked up on each short message, so the change shows at the next
    // one.
    const bool unplugged = GetFileAttributesA(unplugPath_.c_str()) != INVALID_FILE_ATTRIBUTES;
    // Only a change is noted. Ten refused sends in a row leave one "unplugged" line, not ten.
    if (unplugged != unplugged_) {
      unplugged_ = unplugged;
      log_.Note(now, unplugged ? "unplugged: sends refused" : "plugged in");
    }
    if (unplugged) {
      return MMSYSERR_NODRIVER;
    }
    log_.Message(now, message);
    return MMSYSERR_NOERROR;
  }

  // Prepared and unprepared as the system would; the log line is written at
  // once, so the buffer is done when LongMsg returns.
  MMRESULT Prepare(HMIDIOUT handle, MIDIHDR* header, UINT size, bool prepared, std::uint64_t now) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!open_ || handle != CurrentHandle()) {
      log_.Note(now, "midiOut(Un)PrepareHeader on a loopback handle that is not open");
      return MMSYSERR_INVALHANDLE;
    }
    if (header == nullptr || size < sizeof(MIDIHDR)) {
      return MMSYSERR_INVALPARAM;
    }
    // Preparing clears MHDR_DONE so that a reused header does not look finished before it is sent.
    // With DONE as 1 and PREPARED as 2, flags of 1 become 2 here, 3 after SendLong and 1 again
    // after unpreparing.
    header->dwFlags = prepared ? (header->dwFlags & ~MHDR_DONE) | MHDR_PREPARED
                               : header->dwFlags & ~MHDR_PREPARED;
    return MMSYSERR_NOERROR;
  }

  MMRESULT SendLong(HMIDIOUT handle, MIDIHDR* header, UINT size, std::uint64_t now) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!open_ || handle != CurrentHandle()) {
      log_.Note(now, "midiOutLongMsg on a loopback handle that is not open");
      return MMSYSERR_INVALHANDLE;
    }
    if (header == nullptr || size < sizeof(MIDIHDR)) {
      return MMSYSERR_INVALPARAM;
    }
    if ((header->dwFlags & MHDR_PREPARED) == 0) {
      log_.Note(now, "midiOutLongMsg with a header that is not prepared");
      return MIDIERR_UNPREPARED;
    }
    // The bytes are formatted and written before this returns, so no pointer to the caller's
    // buffer is kept and MHDR_DONE can be set at once.
    log_.LongMessage(now, reinterpret_cast<const std::uint8_t*>(header->lpData),
                     header->dwBufferLength);
    header->dwFlags |= MHDR_DONE;
    return MMSYSERR_NOERROR;
  }

  MMRESULT Close(HMIDIOUT handle, std::uint64_t now) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!open_ || handle != CurrentHandle()) {
      log_.Note(now, "midiOutClose on a loopback handle that is not open");
      return MMSYSERR_INVALHANDLE;
    }
    // generation_ stays as it is; the cleared flag alone makes the handle invalid until the next
    // Open moves on to another slot.
    open_ = false;
    log_.Note(now, "close");
    return MMSYSERR_NOERROR;
  }

  void SetLogPath(const std::string& path) {
    std::lock_guard<std::mutex> lock(mutex_);
    logPath_ = path;
  }

  std::string LogPath() {
    std::lock_guard<std::mutex> lock(mutex_);
    // This is the path the next opening of the log would use. After a SetLogPath with the log
    // already open, it differs from the file being written.
    return logPath_.empty() ? loopback::DefaultLogPath() : logPath_;
  }

  void Reset() {
    std::lock_guard<std::mutex> lock(mutex_);
    // generation_ is not set back, so a handle from before the reset still differs from the one
    // the next Open gives out.
    open_ = false;
    log_.Close();
  }

 private:
  LoopbackDevice() = default;

  // Takes no lock itself; callers must hold mutex_, since Open changes generation_.
  HMIDIOUT CurrentHandle() {
    return reinterpret_cast<HMIDIOUT>(&slots_[generation_ % kHandleSlots]);
  }

  std::mutex mutex_;
  // Only the addresses of these bytes matter; their contents are never read.
  std::array<char, kHandleSlots> slots_{};
  std::size_t generation_ = 0;
  bool open_ = false;
  bool unplugged_ = false;
  std::string logPath_;
  std::string unplugPath_;
  loopback::LoopbackLog log_;
};

}  // namespace

namespace loopback {

std::string DefaultLogPath() {
  std::vector<char> buffer(MAX_PATH);
  for (;;) {
    const DWORD length =
        GetModuleFileNameA(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (length == 0) {
      // Without a module path, the log becomes "Loopback.midi.log" in the current directory.
      return kDeviceName + std::string(kLogSuffix);
    }
    // The returned length leaves out the terminator when the path fits, but equals the buffer size
    // when it was cut. So 259 characters fit the first buffer of 260, while a result of 260 leads
    // to a retry with 520.
    if (length < buffer.size()) {
      std::string path(buffer.data(), length);
      // The position where a four-character extension would start: 4 for the eight characters of
      // "a/bc.exe". Shorter paths get npos, which keeps the comparison from reading before the
      // string. A name without ".exe" just has the suffix added.
      const std::size_t dot = path.size() >= 4 ? path.size() - 4 : std::string::npos;
      if (dot != std::string::npos && _stricmp(path.c_str() + dot, ".exe") == 0) {
        path.erase(dot);
      }
      return path + kLogSuffix;
    }
    // Cut short: the path is longer than the buffer.
    buffer.resize(buffer.size() * 2);
  }
}

void SetLogPath(const std::string& path) {
  LoopbackDevice::Instance().SetLogPath(path);
}

std::string LogPath() {
  return LoopbackDevice::Instance().LogPath();
}

void Reset() {
  LoopbackDevice::Instance().Reset();
}

}  // namespace loopback

// Anything but a shifted device (MIDI_MAPPER, a handle given as device, a
// number without a device) goes to the system unchanged, which answers it as
// it would.
bool LoopbackMidiOut::IsShiftedSystemDevice(UINT_PTR device) {
  // With two system devices, 1 and 2 qualify and become 0 and 1. Number 3 is passed on as 3, which
  // the system does not have either.
  return device >= 1 && device <= system_.GetNumDevs();
}

UINT LoopbackMidiOut::GetNumDevs() {
  return system_.GetNumDevs() + 1;
}

MMRESULT LoopbackMidiOut::GetDevCaps(UINT_PTR device, MIDIOUTCAPSA* caps, UINT size) {
  LoopbackDevice& loopback = LoopbackDevice::Instance();
  // winmm accepts an open handle in place of a device number, so the value is tested as both.
  // Number 0 is described even while the device is closed, but a loopback handle must be the open
  // one.
  const auto handle = reinterpret_cast<HMIDIOUT>(device);
  if (device != 0 && !loopback.Owns(handle)) {
    return system_.GetDevCaps(IsShiftedSystemDevice(device) ? device - 1 : device, caps, size);
  }
  if (device != 0 && !loopback.IsOpenHandle(handle)) {
    return MMSYSERR_INVALHANDLE;
  }
  if (caps == nullptr || size == 0) {
    return MMSYSERR_INVALPARAM;
  }
  MIDIOUTCAPSA record{};
  record.vDriverVersion = 0x0100;
  // The size includes the terminating zero, and the rest of the record is already zeroed.
  std::memcpy(record.szPname, kDeviceName, sizeof kDeviceName);
  record.wTechnology = MOD_MIDIPORT;
  record.wChannelMask = 0xFFFF;
  // A shorter record gets the part that fits, name included as far as it goes.
  std::memcpy(caps, &record, std::min<std::size_t>(size, sizeof record));
  return MMSYSERR_NOERROR;
}

MMRESULT LoopbackMidiOut::Open(HMIDIOUT* output, UINT device, DWORD_PTR callback,
                               DWORD_PTR instance, DWORD flags) {
  // The time is taken before any lock, so waiting for another thread does not shift the stamp in
  // the log.
  const std::uint64_t now = PerformanceMicroseconds();
  if (device != 0) {
    return system_.Open(output, IsShiftedSystemDevice(device) ? device - 1 : device, callback,
                        instance, flags);
  }
  if (output == nullptr) {
    return MMSYSERR_INVALPARAM;
  }
  // The program asks for no notifications, and the loopback device has none to give.
  if ((flags & CALLBACK_TYPEMASK) != CALLBACK_NULL) {
    return MMSYSERR_INVALFLAG;
  }
  return LoopbackDevice::Instance().Open(output, now);
}

MMRESULT LoopbackMidiOut::ShortMsg(HMIDIOUT output, DWORD message) {
  const std::uint64_t now = PerformanceMicroseconds();
  LoopbackDevice& loopback = LoopbackDevice::Instance();
  // A null or foreign handle lies outside the slots and gets the system's answer; a stale loopback
  // handle goes on to Send, which refuses it.
  if (!loopback.Owns(output)) {
    return system_.ShortMsg(output, message);
  }
  return loopback.Send(output, message, now);
}

MMRESULT LoopbackMidiOut::PrepareHeader(HMIDIOUT output, MIDIHDR* header, UINT size) {
  const std::uint64_t now = PerformanceMicroseconds();
  LoopbackDevice& loopback = LoopbackDevice::Instance();
  if (!loopback.Owns(output)) {
    return system_.PrepareHeader(output, header, size);
  }
  return loopback.Prepare(output, header, size, true, now);
}

MMRESULT LoopbackMidiOut::LongMsg(HMIDIOUT output, MIDIHDR* header, UINT size) {
  const std::uint64_t now = PerformanceMicroseconds();
  LoopbackDevice& loopback = LoopbackDevice::Instance();
  if (!loopback.Owns(output)) {
    return system_.LongMsg(output, header, size);
  }
  return loopback.SendLong(output, header, size, now);
}

MMRESULT LoopbackMidiOut::UnprepareHeader(HMIDIOUT output, MIDIHDR* header, UINT size) {
  const std::uint64_t now = PerformanceMicroseconds();
  LoopbackDevice& loopback = LoopbackDevice::Instance();
  if (!loopback.Owns(output)) {
    return system_.UnprepareHeader(output, header, size);
  }
  return loopback.Prepare(output, header, size, false, now);
}

MMRESULT LoopbackMidiOut::Close(HMIDIOUT output) {
  const std::uint64_t now = PerformanceMicroseconds();
  LoopbackDevice& loopback = LoopbackDevice::Instance();
  if (!loopback.Owns(output)) {
    return system_.Close(output);
  }
  return loopback.Close(output, now);
}
