#pragma once
// The running MIDI Time Code source at 25 frames per second: a periodic 10 ms
// timer sends one quarter-frame message per tick through the port it is.
#include <cstdint>
#include <mutex>

#include "engine/MidiClass.h"
#include "engine/TimeCode.h"
#include "platform/Api.h"

constexpr std::uint8_t LowNibble(std::uint8_t value) {
  return value & 0x0F;
}
constexpr std::uint8_t HighNibble(std::uint8_t value) {
  return value >> 4;
}

class TMTC : public TMidi {
 public:
  // Throws like the port when the device cannot be opened. Starts Stopped at
  // 00:00:00:00 with piece 0 next.
  explicit TMTC(std::int32_t deviceNumber);
  // Kills the timer and waits out a tick in progress before the port closes.
  ~TMTC() override;

  // The timer's period; the first piece after StartTimer leaves one period
  // after the call.
  static constexpr UINT TimerPeriodMs = 10;

  bool IsRunning() const;
  // Nothing happens while a timer runs. When the system refuses a timer the
  // generator stays Stopped and the next call tries again.
  void StartTimer();
  // Keeps time and piece; returns only when no tick is in progress.
  void StopTimer();
  // Stops, then tells every receiver 00:00:00:00 with eight pieces 10 ms apart,
  // blocking the caller for about 80 ms.
  void StopAndZero();
  // Stored unchecked; a cycle already begun finishes with the time it latched.
  void SetTime(std::uint8_t hours, std::uint8_t minutes, std::uint8_t seconds, std::uint8_t frames);
  void ZeroTime();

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
  // Both need FTickLock held by the caller.
  void AdvanceFrame();
  void SendQuarterFrame();

  // Held for a whole tick and by everything else that reads or writes the
  // fields below, so readers see whole times, a ZeroTime is never half undone,
  // and StopTimer, by taking it after the kill, knows a running tick has ended.
  // Lock order: the registry of live generators (a tick only), this lock, the
  // port's output lock.
  mutable std::mutex FTickLock;
  std::uint8_t FFrames = 0;   // guarded by FTickLock
  std::uint8_t FSeconds = 0;  // guarded by FTickLock
  std::uint8_t FMinutes = 0;  // guarded by FTickLock
  std::uint8_t FHours = 0;    // guarded by FTickLock
  std::uint8_t FPiece = 0;    // guarded by FTickLock
  UINT FTimerId = 0;          // guarded by FTickLock
  // Guarded by FTickLock. Taken when piece 0 is built; all eight pieces of a
  // cycle carry it, so a receiver never assembles a time from two different
  // moments (the minutes pieces would otherwise already carry a new minute
  // while the seconds pieces still carried 59).
  TMTCTime FCycleTime;
};
