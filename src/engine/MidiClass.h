#pragma once
// One open output to a MIDI device of the system, chosen by number, that can
// move to another device while it lives.
#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <span>
#include <string>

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
  // A send that the system refuses marks the output lost (OutputLost).
  void SendShortMessage(std::uint32_t message);
  // The longest system exclusive message the port sends.
  static constexpr std::size_t LongMessageBytes = 16;
  // A system exclusive message, bytes F0 to F7, of at most LongMessageBytes.
  // Never waits, so the generator's tick may send one: the bytes go into one
  // of the port's buffers that the system is done with, each prepared once,
  // and are handed over. With every buffer still in the system's hands (a
  // driver sends ten bytes in about 3 ms; full frames come far apart) the
  // message is dropped. Like a short one, nothing happens without an output.
  void SendLongMessage(std::span<const std::uint8_t> bytes);
  // True once a send on the open output was refused (a device unplugged),
  // until the next device change opens one. Safe from any thread.
  bool OutputLost() const { return FOutputLost.load(std::memory_order_relaxed); }

  // The output the user chose, by its name: that of the device that the
  // construction or the last ChangeDevice asked for, kept through a loss and
  // through KeepChosenName, so that the same output is found again under
  // whatever number the system gives it next. Window thread only, as are the
  // three below.
  const std::string& ChosenDeviceName() const { return FChosenName; }
  // Another output is in use (the chosen one was not there at start): the
  // port goes on wanting the one of that name.
  void KeepChosenName(std::string name) { FChosenName = std::move(name); }
  // The output in use is lost, or is not the chosen one.
  bool MissesChosenDevice() const;
  // Moves to the chosen output where the system lists it under its name now;
  // true when the port is on it. A listed one that will not open yet stays
  // missed, and is tried again by the next call.
  bool ReopenChosenDevice();

  std::int32_t GetCurrentDevice() override;
  TStrArray GetDeviceNames() override;
  // The same list without a port, for choosing the device to open.
  static TStrArray ListDeviceNames();

 private:
  // Caller holds FOutputLock; no output is open.
  void Open();
  // Caller holds FOutputLock: takes every buffer back from the system,
  // waiting for it where it still sends, before the output closes. Window
  // thread only (device changes and destruction), never the tick.
  void ReleaseLongBuffers();
  // Closes the output, if any, after its buffers; caller holds FOutputLock.
  void CloseOutput();

  // The executable's MIDI output back end, for the port's whole life.
  MidiOutBackend& FBackend = MidiOutSystem();

  // Held by every send and by whatever closes or replaces FMidiOut, so that no
  // send reaches a handle that is being closed or has been closed. Taken after
  // the generator's tick lock, never before it.
  std::mutex FOutputLock;
  // Guarded by FOutputLock; empty when no output is open.
  UniqueMidiOut FMidiOut{nullptr, MidiOutTraits{&FBackend}};
  std::int32_t FDeviceNumber;  // guarded by FOutputLock; last asked for, opened or not
  // The buffers of long messages, each prepared on the open output the first
  // time it is used; the system sets MHDR_DONE in its header when it is done.
  struct TLongBuffer {
    std::array<std::uint8_t, LongMessageBytes> Bytes{};
    MIDIHDR Header{};
    bool Prepared = false;
    bool Sent = false;  // handed to the system since it was prepared
  };
  static constexpr std::size_t kLongBuffers = 4;
  std::array<TLongBuffer, kLongBuffers> FLongBuffers;  // guarded by FOutputLock
  // Set by the sending thread, read and cleared on the window thread: an
  // atomic, so that noticing a loss costs the tick no lock and no allocation.
  std::atomic<bool> FOutputLost{false};
  // Window thread only: the output chosen, and the name of the one open now
  // (empty while none is).
  std::string FChosenName;
  std::string FOpenName;
};
