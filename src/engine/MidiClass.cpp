#include "engine/MidiClass.h"

#include <algorithm>

#include "platform/Exception.h"

TMidi::TMidi(std::int32_t deviceNumber) : FDeviceNumber(deviceNumber) {
  std::lock_guard guard(FOutputLock);
  Open();
}

TMidi::~TMidi() {
  std::lock_guard guard(FOutputLock);
  FMidiOut.Reset();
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
}

void TMidi::ChangeDevice(std::int32_t deviceNumber) {
  std::lock_guard guard(FOutputLock);
  FMidiOut.Reset();
  FDeviceNumber = deviceNumber;
  Open();
}

void TMidi::SendShortMessage(std::uint32_t message) {
  std::lock_guard guard(FOutputLock);
  // Without an output there is nobody to tell; the system would only answer
  // that the handle is invalid.
  if (FMidiOut) {
    FBackend.ShortMsg(FMidiOut.Get(), message);
  }
}

void TMidi::SendLongMessage(std::span<const std::uint8_t> bytes) {
  std::lock_guard guard(FOutputLock);
  if (!FMidiOut) {
    return;
  }
  // The system reads the bytes through a non-const pointer but never writes them.
  MIDIHDR header{};
  header.lpData = reinterpret_cast<LPSTR>(const_cast<std::uint8_t*>(bytes.data()));
  header.dwBufferLength = static_cast<DWORD>(bytes.size());
  header.dwBytesRecorded = header.dwBufferLength;
  if (FBackend.PrepareHeader(FMidiOut.Get(), &header, sizeof(header)) != MMSYSERR_NOERROR) {
    return;
  }
  if (FBackend.LongMsg(FMidiOut.Get(), &header, sizeof(header)) == MMSYSERR_NOERROR) {
    // A driver may send in the background; the buffer lives on this stack
    // frame, so it must not be unprepared (and freed) before the driver is done.
    // Ten bytes take about 3 ms on a 31250-baud wire.
    while ((header.dwFlags & MHDR_DONE) == 0) {
      Sleep(1);
    }
  }
  while (FBackend.UnprepareHeader(FMidiOut.Get(), &header, sizeof(header)) ==
         MIDIERR_STILLPLAYING) {
    Sleep(1);
  }
}

std::int32_t TMidi::GetCurrentDevice() {
  std::lock_guard guard(FOutputLock);
  return FDeviceNumber;
}

TStrArray TMidi::GetDeviceNames() {
  const UINT count = FBackend.GetNumDevs();
  TStrArray names(count);
  for (UINT i = 0; i < count; ++i) {
    // A driver that fails the call leaves the record as it was: zeroed, so the
    // entry comes out empty rather than holding stale bytes.
    MIDIOUTCAPSA caps{};
    FBackend.GetDevCaps(i, &caps, sizeof(caps));
    names[i].assign(caps.szPname, std::find(caps.szPname, caps.szPname + MAXPNAMELEN, '\0'));
  }
  return names;
}
