#include "engine/MTCClass.h"

#include <algorithm>
#include <vector>

#include "engine/FullFrame.h"

namespace {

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

// The time with its frame moved to the nearest one that exists at the rate:
// frames past the last become the last, and at 29.97 drop-frame a skipped 0 or
// 1 becomes 2.
TMTCTime NearestValidTime(TMTCTime time, TFrameRate rate) {
  const std::uint8_t last = NominalFramesPerSecond(rate) - 1;
  time.Frames = std::min(time.Frames, last);
  if (!IsValidTime(time, rate) && IsDropFrame(rate) && time.Frames < 2) {
    time.Frames = 2;
  }
  return time;
}

// The nibble that a piece of a cycle carries.
std::uint8_t PieceNibble(const TMTCTime& cycle, std::uint8_t piece, TFrameRate rate) {
  switch (piece) {
    case 0:
      return LowNibble(cycle.Frames);
    case 1:
      return HighNibble(cycle.Frames);
    case 2:
      return LowNibble(cycle.Seconds);
    case 3:
      return HighNibble(cycle.Seconds);
    case 4:
      return LowNibble(cycle.Minutes);
    case 5:
      return HighNibble(cycle.Minutes);
    case 6:
      return LowNibble(cycle.Hours);
    default:
      // Bit 0 is hours bit 4, bits 1-2 the rate code.
      return static_cast<std::uint8_t>((RateCode(rate) << 1) | (HighNibble(cycle.Hours) & 1));
  }
}

// The quarter-frame message of a piece of a cycle, packed for the port.
std::uint32_t QuarterFrameMessage(const TMTCTime& cycle, std::uint8_t piece, TFrameRate rate) {
  return kQuarterFrameStatus + piece * 4096u + PieceNibble(cycle, piece, rate) * 256u;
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
  ApplyChosenRate();
  FLineAnchored = false;
  // Receivers still hold where the last stream left off; a stream that went on
  // from elsewhere would reach them only after two frames, as a jump they
  // cannot tell from a fault.
  if (FTime != FLeftOff) {
    AnnounceTime();
  }
  if (FRate != TFrameRate::fr25) {
    FDue.Start(FRate);
  }
  StartTickTimer(ActiveSchedule());
}

IQuarterFrameSchedule& TMTC::ActiveSchedule() {
  if (FFollow) {
    return *FFollow;
  }
  if (FRate == TFrameRate::fr25) {
    return FEveryWake;
  }
  return FDue;
}

void TMTC::StartTickTimer(const IQuarterFrameSchedule& schedule) {
  // The finer period first, so that the first ticks come at it already.
  FTimerResolution.emplace();
  FTimerId = timeSetEvent(schedule.WakePeriodMs(), schedule.WakeResolutionMs(),
                          &TMTC::TimerCallback, reinterpret_cast<DWORD_PTR>(this), TIME_PERIODIC);
  if (FTimerId == 0) {
    FTimerResolution.reset();
  }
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
    FTimerResolution.reset();
  }
}

void TMTC::StopAndZero() {
  StopTimer();
  {
    std::lock_guard guard(FTickLock);
    FFollow.reset();
    FTime = {};
    FPiece = 0;
  }
  // The zero pieces tell the receivers where the time code stands; they are
  // not a stream that moves on, so the generator stays at 00:00:00:00 and
  // piece 0 throughout, and the show's clock that the other outputs read
  // holds at zero while they go out.
  const TMTCTime zero{};
  for (int piece = 0; piece < kStopPieces; ++piece) {
    {
      std::lock_guard guard(FTickLock);
      SendShortMessage(QuarterFrameMessage(zero, static_cast<std::uint8_t>(piece), FRate));
    }
    Sleep(kStopPauseMs);
  }
  // A receiver that takes a cycle over only when the next piece 0 arrives
  // would otherwise never take the zero cycle over, and go on showing the
  // time of the stop.
  std::lock_guard guard(FTickLock);
  AnnounceTime();
}

void TMTC::SetTime(std::uint8_t hours, std::uint8_t minutes, std::uint8_t seconds,
                   std::uint8_t frames) {
  std::lock_guard guard(FTickLock);
  FTime = {hours, minutes, seconds, frames};
  // While stopped nothing else would tell the receivers before the next start.
  if (FTimerId == 0) {
    AnnounceTime();
  }
}

void TMTC::ZeroTime() {
  std::lock_guard guard(FTickLock);
  FTime = {};
  // A Reset: the running stream goes on from zero at once, announced, instead
  // of finishing a cycle with the old time and leaving the receivers two
  // frames behind the jump.
  AnnounceTime();
}

void TMTC::SetFrameRate(TFrameRate rate) {
  std::lock_guard guard(FTickLock);
  FChosenRate = rate;
  if (FTimerId == 0) {
    ApplyChosenRate();
  }
}

void TMTC::ApplyChosenRate() {
  if (FChosenRate == FRate) {
    return;
  }
  FRate = FChosenRate;
  FTime = NearestValidTime(FTime, FRate);
  // Receivers learn the rate from piece 7 only after a whole cycle.
  AnnounceTime();
}

TFrameRate TMTC::GetFrameRate() const {
  std::lock_guard guard(FTickLock);
  return FRate;
}

TMTCTime TMTC::GetTime() const {
  std::lock_guard guard(FTickLock);
  return FTime;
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
  self.Wake(PerformanceMicroseconds());
}

void TMTC::Wake(std::int64_t nowUs) {
  IQuarterFrameSchedule& schedule = ActiveSchedule();
  for (int step = 0; step < schedule.MostStepsPerWake(); ++step) {
    if (!Apply(schedule.Step(nowUs))) {
      return;
    }
  }
}

bool TMTC::Apply(const TFollowStep& step) {
  switch (step.Kind) {
    case TFollowStep::TKind::Nothing:
      return false;
    case TFollowStep::TKind::FullFrame:
      FTime = step.Time;
      AnnounceTime();
      return true;
    case TFollowStep::TKind::QuarterFrame:
      SendPiece(step.Time, step.Piece);
      return true;
    case TFollowStep::TKind::NextPiece:
      SendQuarterFrame();
      return true;
  }
  return false;
}

void TMTC::AnnounceTime() {
  const TFullFrameMessage message = FullFrameMessage(FTime, FRate);
  SendLongMessage(message);
  FPiece = 0;
  FLeftOff = FTime;
  FLineAnchored = false;
}

std::int64_t TMTC::NextPieceTimeCodeUs() const {
  constexpr std::int64_t kMicroseconds = 1'000'000;
  const TMTCTime& cycle = FPiece == 0 ? FTime : FCycleTime;
  return FrameStartTicks(FrameNumber(NearestValidTime(cycle, FRate), FRate), FRate, kMicroseconds) +
         QuarterFrameDueTicks(FPiece, FRate, kMicroseconds);
}

TStreamLine TMTC::StreamLine() const {
  std::lock_guard guard(FTickLock);
  TStreamLine stream;
  stream.Rate = FRate;
  if (FFollow) {
    stream.Line = FFollow->Target;
  } else if (FTimerId != 0 && FLineAnchored) {
    stream.Line = {true, FLineAnchorUs, FLineAnchorTimeCodeUs, 1.0};
  } else {
    stream.Line.AnchorTimeCodeUs = NextPieceTimeCodeUs();
  }
  return stream;
}

void TMTC::SendQuarterFrame() {
  const std::uint8_t piece = FPiece;
  if (!FLineAnchored) {
    FLineAnchorUs = PerformanceMicroseconds();
    FLineAnchorTimeCodeUs = NextPieceTimeCodeUs();
    FLineAnchored = true;
  }
  if (piece == 0) {
    FCycleTime = FTime;
    FLeftOff = FTime;
  }
  const std::uint32_t message = QuarterFrameMessage(FCycleTime, piece, FRate);
  if ((piece & 3) == 3) {
    AdvanceFrame(FTime, FRate);
    AdvanceFrame(FLeftOff, FRate);
  }
  SendShortMessage(message);
  FPiece = (piece + 1) & 7;
}

void TMTC::Follow(const TFollowTarget& target) {
  {
    std::lock_guard guard(FTickLock);
    if (FFollow && FTimerId != 0) {
      FFollow->Target = target;
      return;
    }
  }
  // The free-running timer, if one runs, makes way for the waking one.
  StopTimer();
  std::lock_guard guard(FTickLock);
  if (!FFollow) {
    // Following takes the cycle in progress over, so that no receiver sees
    // it cut short.
    FFollow.emplace(FRate, FPiece == 0 ? FTime : FCycleTime, FPiece);
  }
  FFollow->Target = target;
  StartTickTimer(*FFollow);
  if (FTimerId == 0) {
    // Without a timer nothing would ever be sent: the next call tries again.
    FFollow.reset();
  }
}

void TMTC::Relocate() {
  std::lock_guard guard(FTickLock);
  if (FFollow) {
    FFollow->Schedule.Relocate();
  }
}

void TMTC::StopFollowing() {
  if (!IsFollowing()) {
    return;
  }
  StopTimer();
  std::lock_guard guard(FTickLock);
  FFollow.reset();
  // The free generator goes on with the cycle in progress (its time and next
  // piece are kept as the free stream keeps them), so that no receiver sees
  // it cut short.
  FLeftOff = FTime;
}

bool TMTC::IsFollowing() const {
  std::lock_guard guard(FTickLock);
  return FFollow.has_value();
}

void TMTC::SendPiece(const TMTCTime& cycleTime, std::uint8_t piece) {
  FCycleTime = cycleTime;
  // What the display shows and receivers hold: the frame that the piece lies in.
  FTime = cycleTime;
  if (piece >= 3) {
    AdvanceFrame(FTime, FRate);
  }
  if (piece >= 7) {
    AdvanceFrame(FTime, FRate);
  }
  FLeftOff = FTime;
  FPiece = static_cast<std::uint8_t>((piece + 1) & 7);
  SendShortMessage(QuarterFrameMessage(cycleTime, piece, FRate));
}
