#include "engine/MidiClass.h"

#include <algorithm>

#include "platform/Exception.h"

namespace {

std::string NameOfDevice(std::int32_t device) {
  const TStrArray names = TMidi::ListDeviceNames();
  return device >= 0 && static_cast<std::size_t>(device) < names.size()
             ? names[static_cast<std::size_t>(device)]
             : std::string();
}

}  // namespace

TMidi::TMidi(std::int32_t deviceNumber)
    : FDeviceNumber(deviceNumber), FChosenName(NameOfDevice(deviceNumber)) {
  std::lock_guard guard(FOutputLock);
  Open();
  FOpenName = FChosenName;
}

TMidi::~TMidi() {
  std::lock_guard guard(FOutputLock);
  CloseOutput();
}

void TMidi::Open() {
  HMIDIOUT handle = nullptr;
  // A negative number reaches the system as a huge one, which it refuses.
  if (FBackend.Open(&handle, static_cast<UINT>(FDeviceNumber), 0, 0, CALLBACK_NULL) !=
      MMSYSERR_NOERROR) {
    throw Exception(
        "Konnte das MIDI-Device nicht \xF6"
        "ffnen");
  }
  FMidiOut.Reset(handle);
  FOutputLost.store(false, std::memory_order_relaxed);
}

void TMidi::CloseOutput() {
  ReleaseLongBuffers();
  FMidiOut.Reset();
}

void TMidi::ReleaseLongBuffers() {
  for (TLongBuffer& buffer : FLongBuffers) {
    if (!buffer.Prepared) {
      continue;
    }
    // A driver that still sends gives the buffer back within milliseconds.
    while (FBackend.UnprepareHeader(FMidiOut.Get(), &buffer.Header, sizeof(buffer.Header)) ==
           MIDIERR_STILLPLAYING) {
      Sleep(1);
    }
    buffer.Prepared = false;
    buffer.Sent = false;
  }
}

void TMidi::ChangeDevice(std::int32_t deviceNumber) {
  FChosenName = NameOfDevice(deviceNumber);
  FOpenName.clear();
  std::lock_guard guard(FOutputLock);
  CloseOutput();
  FDeviceNumber = deviceNumber;
  Open();
  FOpenName = FChosenName;
}

bool TMidi::MissesChosenDevice() const {
  return OutputLost() || FOpenName != FChosenName;
}

bool TMidi::ReopenChosenDevice() {
  const TStrArray names = ListDeviceNames();
  const auto found = std::find(names.begin(), names.end(), FChosenName);
  if (FChosenName.empty() || found == names.end()) {
    return false;
  }
  // A generator ticks on meanwhile: its stream resumes at its current time.
  try {
    ChangeDevice(static_cast<std::int32_t>(found - names.begin()));
  } catch (const std::exception&) {
    return false;
  }
  return true;
}

void TMidi::SendShortMessage(std::uint32_t message) {
  std::lock_guard guard(FOutputLock);
  // Without an output there is nobody to tell; the system would only answer
  // that the handle is invalid.
  if (FMidiOut && FBackend.ShortMsg(FMidiOut.Get(), message) != MMSYSERR_NOERROR) {
    FOutputLost.store(true, std::memory_order_relaxed);
  }
}

void TMidi::SendLongMessage(std::span<const std::uint8_t> bytes) {
  std::lock_guard guard(FOutputLock);
  if (!FMidiOut || bytes.size() > LongMessageBytes) {
    return;
  }
  const auto free = std::find_if(
      FLongBuffers.begin(), FLongBuffers.end(),
      [](const TLongBuffer& b) { return !b.Sent || (b.Header.dwFlags & MHDR_DONE) != 0; });
  if (free == FLongBuffers.end()) {
    return;
  }
  TLongBuffer& buffer = *free;
  const auto length = static_cast<DWORD>(bytes.size());
  // A buffer keeps its preparation while its messages keep their length,
  // which every full frame has: preparing it again would be a call the tick
  // need not make.
  if (buffer.Prepared && buffer.Header.dwBufferLength != length) {
    FBackend.UnprepareHeader(FMidiOut.Get(), &buffer.Header, sizeof(buffer.Header));
    buffer.Prepared = false;
  }
  std::copy(bytes.begin(), bytes.end(), buffer.Bytes.begin());
  if (!buffer.Prepared) {
    buffer.Header = MIDIHDR{};
    buffer.Header.lpData = reinterpret_cast<LPSTR>(buffer.Bytes.data());
    buffer.Header.dwBufferLength = length;
    buffer.Header.dwBytesRecorded = length;
    if (FBackend.PrepareHeader(FMidiOut.Get(), &buffer.Header, sizeof(buffer.Header)) !=
        MMSYSERR_NOERROR) {
      return;
    }
    buffer.Prepared = true;
  }
  buffer.Sent =
      FBackend.LongMsg(FMidiOut.Get(), &buffer.Header, sizeof(buffer.Header)) == MMSYSERR_NOERROR;
}

std::int32_t TMidi::GetCurrentDevice() {
  std::lock_guard guard(FOutputLock);
  return FDeviceNumber;
}

TStrArray TMidi::GetDeviceNames() {
  return ListDeviceNames();
}

TStrArray TMidi::ListDeviceNames() {
  MidiOutBackend& backend = MidiOutSystem();
  const UINT count = backend.GetNumDevs();
  TStrArray names(count);
  for (UINT i = 0; i < count; ++i) {
    // A driver that fails the call leaves the record as it was: zeroed, so the
    // entry comes out empty rather than holding stale bytes.
    MIDIOUTCAPSA caps{};
    backend.GetDevCaps(i, &caps, sizeof(caps));
    names[i].assign(caps.szPname, std::find(caps.szPname, caps.szPname + MAXPNAMELEN, '\0'));
  }
  return names;
}
