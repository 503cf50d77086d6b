#include "engine/MTCClass.h"

#include <algorithm>
#include <vector>

namespace {

constexpr std::uint8_t kFramesPerSecond = 25;
constexpr std::uint8_t kSecondsPerMinute = 60;
constexpr std::uint8_t kMinutesPerHour = 60;
constexpr std::uint8_t kHoursPerDay = 24;
constexpr UINT kTimerResolutionMs = 5;
constexpr std::uint8_t kRateCode25Fps = 1;
constexpr std::uint32_t kQuarterFrameStatus = 0xF1;
constexpr int kStopPieces = 8;
constexpr DWORD kStopPauseMs = 10;

// The generators alive now. Windows does not promise that timeKillEvent waits
// for a callback it has already set off, so one may arrive after its generator
// is gone; it looks the generator up here before it touches it.
struct TLiveGenerators {
  std::mutex lock;
  std::vector<const TMTC*> generators;  // guarded by lock
};

TLiveGenerators& LiveGenerators() {
  static TLiveGenerators live;
  return live;
}

}  // namespace

TMTC::TMTC(std::int32_t deviceNumber) : TMidi(deviceNumber) {
  TLiveGenerators& live = LiveGenerators();
  std::lock_guard guard(live.lock);
  live.generators.push_back(this);
}

TMTC::~TMTC() {
  {
    TLiveGenerators& live = LiveGenerators();
    std::lock_guard guard(live.lock);
    std::erase(live.generators, this);
  }
  StopTimer();
}

bool TMTC::IsRunning() const {
  std::lock_guard guard(FTickLock);
  return FTimerId != 0;
}

void TMTC::StartTimer() {
  // The identifier is stored under the tick lock, so a first tick that comes
  // early waits for it instead of being taken for a late one.
  std::lock_guard guard(FTickLock);
  if (FTimerId != 0) {
    return;
  }
  FTimerId = timeSetEvent(TMTC::TimerPeriodMs, kTimerResolutionMs, &TMTC::TimerCallback,
                          reinterpret_cast<DWORD_PTR>(this), TIME_PERIODIC);
}

void TMTC::StopTimer() {
  UINT id = 0;
  {
    std::lock_guard guard(FTickLock);
    id = FTimerId;
  }
  if (id == 0) {
    return;
  }
  // Killing under the tick lock could deadlock with a system that waits for
  // the callback, which itself waits for that lock.
  timeKillEvent(id);
  std::lock_guard guard(FTickLock);
  if (FTimerId == id) {
    FTimerId = 0;
  }
}

void TMTC::StopAndZero() {
  StopTimer();
  {
    std::lock_guard guard(FTickLock);
    FHours = FMinutes = FSeconds = FFrames = 0;
    FPiece = 0;
  }
  for (int i = 0; i < kStopPieces; ++i) {
    {
      std::lock_guard guard(FTickLock);
      SendQuarterFrame();
      FFrames = 0;
    }
    Sleep(kStopPauseMs);
  }
}

void TMTC::SetTime(std::uint8_t hours, std::uint8_t minutes, std::uint8_t seconds,
                   std::uint8_t frames) {
  std::lock_guard guard(FTickLock);
  FHours = hours;
  FMinutes = minutes;
  FSeconds = seconds;
  FFrames = frames;
}

void TMTC::ZeroTime() {
  SetTime(0, 0, 0, 0);
}

TMTCTime TMTC::GetTime() const {
  std::lock_guard guard(FTickLock);
  return {FHours, FMinutes, FSeconds, FFrames};
}

std::uint8_t TMTC::GetHours() const {
  return GetTime().Hours;
}
std::uint8_t TMTC::GetMinutes() const {
  return GetTime().Minutes;
}
std::uint8_t TMTC::GetSeconds() const {
  return GetTime().Seconds;
}
std::uint8_t TMTC::GetFrames() const {
  return GetTime().Frames;
}

std::uint8_t TMTC::GetPiece() const {
  std::lock_guard guard(FTickLock);
  return FPiece;
}

UINT TMTC::GetTimerId() const {
  std::lock_guard guard(FTickLock);
  return FTimerId;
}

void CALLBACK TMTC::TimerCallback(UINT uTimerID, UINT /*uMsg*/, DWORD_PTR dwUser, DWORD_PTR /*dw1*/,
                                  DWORD_PTR /*dw2*/) {
  TLiveGenerators& live = LiveGenerators();
  std::unique_lock liveGuard(live.lock);
  const auto found = std::find(live.generators.begin(), live.generators.end(),
                               reinterpret_cast<const TMTC*>(dwUser));
  if (found == live.generators.end()) {
    return;
  }
  TMTC& self = *reinterpret_cast<TMTC*>(dwUser);
  std::lock_guard guard(self.FTickLock);
  // From here the generator cannot go: its destructor, once it may take the
  // registry's lock, waits in StopTimer for the tick lock.
  liveGuard.unlock();
  if (self.FTimerId == 0 || uTimerID != self.FTimerId) {
    return;
  }
  self.SendQuarterFrame();
}

void TMTC::AdvanceFrame() {
  FFrames = (FFrames + 1) % kFramesPerSecond;
  if (FFrames != 0) {
    return;
  }
  FSeconds = (FSeconds + 1) % kSecondsPerMinute;
  if (FSeconds != 0) {
    return;
  }
  FMinutes = (FMinutes + 1) % kMinutesPerHour;
  if (FMinutes != 0) {
    return;
  }
  // A day of time code ends where a clock's does; piece 7 could not carry
  // hours from 32 on anyway.
  FHours = FHours + 1 >= kHoursPerDay ? 0 : FHours + 1;
}

void TMTC::SendQuarterFrame() {
  const std::uint8_t piece = FPiece;
  if (piece == 0) {
    FCycleTime = {FHours, FMinutes, FSeconds, FFrames};
  }
  std::uint8_t nibble = 0;
  switch (piece) {
    case 0:
      nibble = LowNibble(FCycleTime.Frames);
      break;
    case 1:
      nibble = HighNibble(FCycleTime.Frames);
      break;
    case 2:
      nibble = LowNibble(FCycleTime.Seconds);
      break;
    case 3:
      nibble = HighNibble(FCycleTime.Seconds);
      break;
    case 4:
      nibble = LowNibble(FCycleTime.Minutes);
      break;
    case 5:
      nibble = HighNibble(FCycleTime.Minutes);
      break;
    case 6:
      nibble = LowNibble(FCycleTime.Hours);
      break;
    default:
      // Bit 0 is hours bit 4, bits 1-2 the rate code.
      nibble =
          static_cast<std::uint8_t>((kRateCode25Fps << 1) | (HighNibble(FCycleTime.Hours) & 1));
      break;
  }
  if ((piece & 3) == 3) {
    AdvanceFrame();
  }
  SendShortMessage(kQuarterFrameStatus + piece * 4096u + nibble * 256u);
  FPiece = (piece + 1) & 7;
}
