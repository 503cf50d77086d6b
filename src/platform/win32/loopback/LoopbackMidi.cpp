#include "platform/win32/loopback/LoopbackMidi.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "platform/win32/loopback/LoopbackLog.h"
#include "platform/win32/loopback/LoopbackMidiControl.h"
#include "platform/win32/loopback/PerformanceClock.h"

#if defined(MTC_LOOPBACK_MIDI)
// The loopback passes everything else on to the real calls; with their names
// routed back here it would call itself.
#error "the loopback output itself is compiled without MTC_LOOPBACK_MIDI"
#endif

namespace {

constexpr char kDeviceName[] = "Loopback";
constexpr char kLogSuffix[] = ".midi.log";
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
    if (!log_.IsOpen() && !log_.Open(logPath_.empty() ? loopback::DefaultLogPath() : logPath_)) {
      return MMSYSERR_ERROR;
    }
    ++generation_;
    open_ = true;
    *handle = CurrentHandle();
    log_.Note(now, "open");
    return MMSYSERR_NOERROR;
  }

  MMRESULT Send(HMIDIOUT handle, DWORD message, std::uint64_t now) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!open_ || handle != CurrentHandle()) {
      log_.Note(now, "midiOutShortMsg on a loopback handle that is not open");
      return MMSYSERR_INVALHANDLE;
    }
    log_.Message(now, message);
    return MMSYSERR_NOERROR;
  }

  MMRESULT Close(HMIDIOUT handle, std::uint64_t now) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!open_ || handle != CurrentHandle()) {
      log_.Note(now, "midiOutClose on a loopback handle that is not open");
      return MMSYSERR_INVALHANDLE;
    }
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
    return logPath_.empty() ? loopback::DefaultLogPath() : logPath_;
  }

  void Reset() {
    std::lock_guard<std::mutex> lock(mutex_);
    open_ = false;
    log_.Close();
  }

 private:
  LoopbackDevice() = default;

  HMIDIOUT CurrentHandle() {
    return reinterpret_cast<HMIDIOUT>(&slots_[generation_ % kHandleSlots]);
  }

  std::mutex mutex_;
  std::array<char, kHandleSlots> slots_{};
  std::size_t generation_ = 0;
  bool open_ = false;
  std::string logPath_;
  loopback::LoopbackLog log_;
};

// Device number 1 .. count of the system's devices: that device, one lower.
// Anything else (MIDI_MAPPER, a handle given as device, a number without a
// device) goes to the real call unchanged, which answers it as it would.
bool IsShiftedRealDevice(UINT_PTR device) {
  return device >= 1 && device <= midiOutGetNumDevs();
}

}  // namespace

namespace loopback {

std::string DefaultLogPath() {
  std::vector<char> buffer(MAX_PATH);
  for (;;) {
    const DWORD length =
        GetModuleFileNameA(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (length == 0) {
      return kDeviceName + std::string(kLogSuffix);
    }
    if (length < buffer.size()) {
      std::string path(buffer.data(), length);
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

UINT WINAPI LoopbackMidiOutGetNumDevs() {
  return midiOutGetNumDevs() + 1;
}

MMRESULT WINAPI LoopbackMidiOutGetDevCapsA(UINT_PTR uDeviceID, LPMIDIOUTCAPSA pmoc, UINT cbmoc) {
  LoopbackDevice& device = LoopbackDevice::Instance();
  const auto handle = reinterpret_cast<HMIDIOUT>(uDeviceID);
  if (uDeviceID != 0 && !device.Owns(handle)) {
    return midiOutGetDevCapsA(IsShiftedRealDevice(uDeviceID) ? uDeviceID - 1 : uDeviceID, pmoc,
                              cbmoc);
  }
  if (uDeviceID != 0 && !device.IsOpenHandle(handle)) {
    return MMSYSERR_INVALHANDLE;
  }
  if (pmoc == nullptr || cbmoc == 0) {
    return MMSYSERR_INVALPARAM;
  }
  MIDIOUTCAPSA caps{};
  caps.vDriverVersion = 0x0100;
  std::memcpy(caps.szPname, kDeviceName, sizeof kDeviceName);
  caps.wTechnology = MOD_MIDIPORT;
  caps.wChannelMask = 0xFFFF;
  // A shorter record gets the part that fits, name included as far as it goes.
  std::memcpy(pmoc, &caps, std::min<std::size_t>(cbmoc, sizeof caps));
  return MMSYSERR_NOERROR;
}

MMRESULT WINAPI LoopbackMidiOutOpen(LPHMIDIOUT phmo, UINT uDeviceID, DWORD_PTR dwCallback,
                                    DWORD_PTR dwInstance, DWORD fdwOpen) {
  const std::uint64_t now = loopback::PerformanceMicroseconds();
  if (uDeviceID != 0) {
    return midiOutOpen(phmo, IsShiftedRealDevice(uDeviceID) ? uDeviceID - 1 : uDeviceID, dwCallback,
                       dwInstance, fdwOpen);
  }
  if (phmo == nullptr) {
    return MMSYSERR_INVALPARAM;
  }
  // The program asks for no notifications, and the loopback device has none to give.
  if ((fdwOpen & CALLBACK_TYPEMASK) != CALLBACK_NULL) {
    return MMSYSERR_INVALFLAG;
  }
  return LoopbackDevice::Instance().Open(phmo, now);
}

MMRESULT WINAPI LoopbackMidiOutShortMsg(HMIDIOUT hmo, DWORD dwMsg) {
  const std::uint64_t now = loopback::PerformanceMicroseconds();
  LoopbackDevice& device = LoopbackDevice::Instance();
  if (!device.Owns(hmo)) {
    return midiOutShortMsg(hmo, dwMsg);
  }
  return device.Send(hmo, dwMsg, now);
}

MMRESULT WINAPI LoopbackMidiOutClose(HMIDIOUT hmo) {
  const std::uint64_t now = loopback::PerformanceMicroseconds();
  LoopbackDevice& device = LoopbackDevice::Instance();
  if (!device.Owns(hmo)) {
    return midiOutClose(hmo);
  }
  return device.Close(hmo, now);
}
