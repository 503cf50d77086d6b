#pragma once
// The running MIDI Time Code source: quarter-frame messages through the port
// it is, at 24, 25, 29.97 drop-frame or 30 frames per second, and full-frame
// messages wherever the time jumps, so that receivers locate at once.
//
// At 25 frames per second a periodic 10 ms timer sends one piece per tick. The
// other rates need pieces 10.417, 8.342 or 8.333 ms apart, which no whole
// millisecond period fits: there a 1 ms timer wakes the generator, which
// sends each piece when the high-resolution counter reaches its due moment,
// computed from the piece's number since the start, so nothing adds up.
#include <cstdint>
#include <mutex>
#include <optional>

#include "engine/FollowSchedule.h"
#include "engine/MidiClass.h"
#include "engine/QuarterFrameSchedule.h"
#include "engine/TimeCode.h"
#include "platform/Api.h"
#include "platform/PerformanceClock.h"
#include "platform/TimerResolution.h"

constexpr std::uint8_t LowNibble(std::uint8_t value) {
  return value & 0x0F;
}
constexpr std::uint8_t HighNibble(std::uint8_t value) {
  return value >> 4;
}

// Where the stream stands as a line through the performance counter's
// microseconds (see TFollowTarget), with its rate, read at once. A quarter
// frame stands for the moment its piece begins: piece p of the cycle of frame
// F for the start of F plus p quarters, the follow schedule's rule.
struct TStreamLine {
  TFollowTarget Line;
  TFrameRate Rate = TFrameRate::fr25;
};

class TMTC : public TMidi {
 public:
  // Throws like the port when the device cannot be opened. Starts Stopped at
  // 00:00:00:00, 25 frames per second, with piece 0 next; receivers are taken
  // to know 00:00:00:00 already.
  explicit TMTC(std::int32_t deviceNumber);
  // Kills the timer and waits out a tick in progress before the port closes.
  ~TMTC() override;

  // The timer's period at 25 frames per second; the first piece after
  // StartTimer leaves one quarter frame after the call, at every rate.
  static constexpr UINT TimerPeriodMs = TEveryWakeSchedule::PeriodMs;
  // The waking timer's period at the other rates.
  static constexpr UINT ScheduleTimerPeriodMs = TDueSchedule::PeriodMs;

  bool IsRunning() const;
  // Nothing happens while a timer runs. When the time is not where the last
  // stream left off (or where the last full frame put it), a full frame goes
  // first, so that receivers do not wait two frames for the jump. When the
  // system refuses a timer the generator stays Stopped and the next call tries
  // again.
  void StartTimer();
  // Keeps time and piece; returns only when no tick is in progress.
  void StopTimer();
  // Stops, then tells every receiver 00:00:00:00 with eight pieces 10 ms apart
  // and a full frame, blocking the caller for about 80 ms.
  void StopAndZero();
  // Stored unchecked. While running a cycle already begun finishes with the
  // time it latched. While stopped a full frame announces the time.
  void SetTime(std::uint8_t hours, std::uint8_t minutes, std::uint8_t seconds, std::uint8_t frames);
  // Like SetTime(0, 0, 0, 0), but while running too a full frame announces it
  // and the stream goes on from 00:00:00:00 with piece 0.
  void ZeroTime();

  // The rate applies at once while stopped, and while running at the next
  // StartTimer, so a stream never changes its rate in the middle. Applying
  // it keeps hours, minutes and seconds, moves the frame to the nearest one
  // of the new rate, and tells receivers the new rate with a full frame.
  void SetFrameRate(TFrameRate rate);
  // The rate of the stream: the one in effect, not one chosen for the next start.
  TFrameRate GetFrameRate() const;

  // Following a clock outside the generator (the player's position less the
  // delay): each piece leaves when that clock reaches its time, a jump of more
  // than a frame is announced with a full frame, and nothing goes out while it
  // holds (see FollowSchedule.h). The first call stops the free-running timer
  // and starts the waking timer from the time reached; later calls only move
  // the target. StopAndZero ends following. Follow and StopFollowing come from
  // one thread at a time (the player's poll thread); Relocate from any.
  void Follow(const TFollowTarget& target);
  // The next wake moves to the target at once with a full frame ("Sync").
  void Relocate();
  // Back to the free-running generator, stopped at the time reached; a
  // cycle under way goes on where it stands at the next start.
  void StopFollowing();
  bool IsFollowing() const;

  // Following: the target it follows. Running free: through the moment the
  // first piece since the start (or since the last full frame) went out, at
  // the rate of real time, so that it is what the stream does. Else holding
  // where the next piece would go on from. Safe from any thread.
  TStreamLine StreamLine() const;

  TMTCTime GetTime() const;
  std::uint8_t GetHours() const;
  std::uint8_t GetMinutes() const;
  std::uint8_t GetSeconds() const;
  std::uint8_t GetFrames() const;
  // The piece the next tick sends, 0..7.
  std::uint8_t GetPiece() const;
  // 0 while Stopped.
  UINT GetTimerId() const;

  // The system timer's callback; dwUser is the generator. A call for a
  // generator that no longer exists, or whose timer identifier is not the
  // running one, does nothing: it comes late, after a kill.
  static void CALLBACK TimerCallback(UINT uTimerID, UINT uMsg, DWORD_PTR dwUser, DWORD_PTR dw1,
                                     DWORD_PTR dw2);

 private:
  // All need FTickLock held by the caller.
  // Following, the follow schedule; else the free stream's at its rate.
  IQuarterFrameSchedule& ActiveSchedule();
  // The one start of the system timer, at the schedule's period. FTimerId
  // stays 0 when the system refuses. The system's finest timer period is
  // asked for as long as the timer runs.
  void StartTickTimer(const IQuarterFrameSchedule& schedule);
  // One wake of the tick: the active schedule's steps, each applied.
  void Wake(std::int64_t nowUs);
  // The one way a step goes out; false for Nothing.
  bool Apply(const TFollowStep& step);
  void SendQuarterFrame();
  void ApplyChosenRate();
  // One quarter frame of a cycle that the follow schedule chose.
  void SendPiece(const TMTCTime& cycleTime, std::uint8_t piece);
  // Sends FTime as a full frame and restarts the cycle at piece 0 with it, so
  // the next pieces carry the announced time rather than a latched older one.
  void AnnounceTime();
  // The time code, microseconds since 00:00:00:00, that the next piece stands for.
  std::int64_t NextPieceTimeCodeUs() const;

  // Held for a whole tick and by everything else that reads or writes the
  // fields below, so readers see whole times, a ZeroTime is never half undone,
  // and StopTimer, by taking it after the kill, knows a running tick has ended.
  // Lock order: the registry of live generators (a tick only), this lock, the
  // port's output lock.
  mutable std::mutex FTickLock;
  TMTCTime FTime;                             // guarded by FTickLock
  TFrameRate FRate = TFrameRate::fr25;        // guarded by FTickLock
  TFrameRate FChosenRate = TFrameRate::fr25;  // guarded by FTickLock; FRate from the next start
  std::uint8_t FPiece = 0;                    // guarded by FTickLock
  UINT FTimerId = 0;                          // guarded by FTickLock
  // Guarded by FTickLock; held exactly while FTimerId is set.
  std::optional<TTimerResolution> FTimerResolution;
  // Guarded by FTickLock. The time the receivers have been told, stepped on
  // with the stream: set by each full frame and each piece 0, advanced with
  // FTime. It differs from FTime after a SetTime while running that no piece 0
  // has carried yet; a start from there announces itself.
  TMTCTime FLeftOff;
  // Guarded by FTickLock. Taken when piece 0 is built; all eight pieces of a
  // cycle carry it, so a receiver never assembles a time from two different
  // moments (the minutes pieces would otherwise already carry a new minute
  // while the seconds pieces still carried 59).
  TMTCTime FCycleTime;
  // Guarded by FTickLock: the free stream's schedules, at 25 frames per
  // second and at the others.
  TEveryWakeSchedule FEveryWake;
  TDueSchedule FDue;
  // Guarded by FTickLock. Where the free stream's first piece since the start
  // or the last full frame went out, once it has: the anchor of its line.
  bool FLineAnchored = false;
  std::int64_t FLineAnchorUs = 0;
  std::int64_t FLineAnchorTimeCodeUs = 0;
  // Guarded by FTickLock; set while following, with the target it follows.
  std::optional<TFollowingSchedule> FFollow;
};
