#pragma once
// One open output to a MIDI device of the system, chosen by number, that can
// move to another device while it lives.
#include <cstdint>
#include <mutex>
#include <span>

#include "base/FakeInterface.h"
#include "engine/DeviceLister.h"
#include "platform/MidiOut.h"

class TMidi : public TFakedInterfacedObject, public IDeviceInformation {
 public:
  // Throws Exception when the device cannot be opened; nothing stays open then.
  explicit TMidi(std::int32_t deviceNumber);
  ~TMidi() override;

  // Closes the output first, then records the number and opens that device.
  // Throws when it cannot be opened; the port then stays without output, its
  // sends do nothing and GetCurrentDevice answers the failed number.
  void ChangeDevice(std::int32_t deviceNumber);
  // Safe from the timer's thread while the window thread changes the device.
  void SendShortMessage(std::uint32_t message);
  // A system exclusive message, bytes F0 to F7. Returns once the system is
  // done with the buffer; like a short one, nothing happens without an output.
  void SendLongMessage(std::span<const std::uint8_t> bytes);

  std::int32_t GetCurrentDevice() override;
  TStrArray GetDeviceNames() override;

 private:
  // Caller holds FOutputLock; no output is open.
  void Open();

  // The executable's MIDI output back end, for the port's whole life.
  MidiOutBackend& FBackend = MidiOutSystem();

  // Held by every send and by whatever closes or replaces FMidiOut, so that no
  // send reaches a handle that is being closed or has been closed. Taken after
  // the generator's tick lock, never before it.
  std::mutex FOutputLock;
  // Guarded by FOutputLock; empty when no output is open.
  UniqueMidiOut FMidiOut{nullptr, MidiOutTraits{&FBackend}};
  std::int32_t FDeviceNumber;  // guarded by FOutputLock; last asked for, opened or not
};
