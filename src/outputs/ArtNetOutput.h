#pragma once
// The Art-Net output: ArtTimeCode packets to a desk's address or a network's
// broadcast address, as each frame of the show begins (less this output's
// offset) and at once on a jump. A 1 ms multimedia timer looks at the show's
// clock; the packet is sent within that millisecond of its frame's edge.
//
// A send that fails closes the socket and says why; the window asks the
// output about once a second to try again (Retry), so nothing waits for the
// network inside the tick and a failing output never holds up the others.
#include <cstdint>
#include <mutex>
#include <string>

#include "outputs/ArtNetSchedule.h"
#include "outputs/OutputTimer.h"
#include "outputs/ShowClock.h"
#include "outputs/UdpSender.h"

struct TArtNetConfig {
  // Host order; a broadcast address (the limited one or a network's) works too.
  std::uint32_t Address = 0xFFFFFFFF;
  // Art-Net's own; tests that listen on this machine take another.
  std::uint16_t Port = kArtNetPort;
  std::uint8_t StreamId = 0;
  // Positive: the desk is told each time this much later than the show's.
  std::int32_t OffsetMs = 0;
};

class TArtNetOutput {
 public:
  static constexpr UINT TimerPeriodMs = 1;

  // Opens the socket and starts the timer; a failure of either is the
  // output's problem, not an exception.
  TArtNetOutput(const IShowClock& clock, TArtNetConfig config);
  // Kills the timer and waits out a tick before the socket closes.
  ~TArtNetOutput();

  // From the window's thread: opens a failed socket again, starts a refused
  // timer. Does nothing while the output works.
  void Retry();
  // Empty while the output works; else why not, in the window's words.
  std::string Problem() const;

 private:
  void Tick();
  void OpenSocket();  // FLock held

  const IShowClock& FClock;
  const TArtNetConfig FConfig;
  // Guards the fields below against the timer's thread.
  mutable std::mutex FLock;
  TArtNetSchedule FSchedule;
  TUdpSender FSender;
  std::string FProblem;
  // Last: destroyed first, so that no tick runs while the rest goes.
  TOutputTimer FTimer;
};

// "Netzwerk nicht erreichbar (10051)" and the like.
std::string SocketErrorText(int wsaError);
