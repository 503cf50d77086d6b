/*
 * Sends the show's time as Art-Net time code from a periodic timer. Each tick reads the clock,
 * asks the schedule whether a packet is due and sends it. FLock guards the sender, the schedule
 * and the problem text, which ticks share with Retry and Problem. A failed send closes the socket,
 * and ticks then do nothing until Retry opens it again.
 */
#include "outputs/ArtNetOutput.h"

#include "outputs/Ipv4Address.h"
#include "platform/PerformanceClock.h"

namespace {

constexpr std::int64_t kMicrosecondsPerMillisecond = 1000;
// Also compared with FProblem, to tell a timer problem from a network one.
constexpr const char* kNoTimer = "Art-Net: kein Zeitgeber";

}  // namespace

std::string SocketErrorText(int wsaError) {
  const char* text = "Fehler";
  switch (wsaError) {
    case WSAENETUNREACH:
    case WSAEHOSTUNREACH:
      text = "Netzwerk nicht erreichbar";
      break;
    case WSAENETDOWN:
      text = "Netzwerk ausgefallen";
      break;
    case WSAEACCES:
      text = "Zugriff verweigert";
      break;
    case WSAEADDRNOTAVAIL:
      text =
          "Adresse nicht verf\xFC"
          "gbar";
      break;
    default:
      break;
  }
  return std::string(text) + " (" + std::to_string(wsaError) + ")";
}

TArtNetOutput::TArtNetOutput(const IShowClock& clock, TArtNetConfig config)
    : FClock(clock), FConfig(config), FTimer(TimerPeriodMs, [this] { Tick(); }) {
  // The timer may already be ticking, so the lock holds a tick back until the socket has been
  // opened.
  std::lock_guard lock(FLock);
  OpenSocket();
  if (!FTimer.Running()) {
    FProblem = kNoTimer;
  }
}

TArtNetOutput::~TArtNetOutput() = default;

void TArtNetOutput::OpenSocket() {
  // A send's failure stays shown until a send works again, which the next
  // tick tries at once.
  const int error = FSender.Open(FConfig.Address, FConfig.Port);
  if (error != 0) {
    FProblem = "Art-Net an " + Ipv4Text(FConfig.Address) + ": " + SocketErrorText(error);
  }
  FSchedule.Forget();
}

void TArtNetOutput::Retry() {
  const bool ticking = FTimer.Running() || FTimer.Start();
  std::lock_guard lock(FLock);
  if (!FSender.IsOpen()) {
    OpenSocket();
  }
  if (!ticking) {
    FProblem = kNoTimer;
  } else if (FProblem == kNoTimer) {
    FProblem.clear();
  }
}

std::string TArtNetOutput::Problem() const {
  std::lock_guard lock(FLock);
  return FProblem;
}

void TArtNetOutput::Tick() {
  const std::int64_t now = PerformanceMicroseconds();
  // A positive offset reads an earlier show time: 40 ms at 1,000,000 microseconds asks for
  // 960,000.
  const TShowReading reading =
      FClock.At(now - std::int64_t{FConfig.OffsetMs} * kMicrosecondsPerMillisecond);
  std::lock_guard lock(FLock);
  if (!FSender.IsOpen()) {
    return;
  }
  const std::optional<TArtTimeCode> due = FSchedule.Due(reading, FConfig.StreamId);
  // With nothing due, the problem text stays as it was.
  if (!due) {
    return;
  }
  const TArtTimeCodePacket packet = ArtTimeCodePacket(*due);
  const int error = FSender.Send(packet);
  if (error != 0) {
    FSender.Close();
    FProblem = "Art-Net an " + Ipv4Text(FConfig.Address) + ": " + SocketErrorText(error);
  } else if (FProblem != kNoTimer) {
    FProblem.clear();
  }
}
