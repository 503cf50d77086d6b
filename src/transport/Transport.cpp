#include "transport/Transport.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace {

// The wait takes a signed 32-bit count. Only the most negative delays ask for
// more (their wait is the delay's magnitude plus one timer period); they wait
// as long as the count can say.
std::int32_t ClampToWait(std::int64_t milliseconds) {
  return static_cast<std::int32_t>(
      std::min<std::int64_t>(milliseconds, std::numeric_limits<std::int32_t>::max()));
}

}  // namespace

TTransport::TTransport(TMTC& generator, TStartWait wait)
    : FMTC(generator), FWait(std::move(wait)), FFollower(generator) {}

TTransport::~TTransport() {
  FRemote.reset();
}

std::optional<bool> TTransport::PlayPause() {
  std::unique_lock lock(FLock);
  if (FollowsPlayerLocked()) {
    // The player says what it does; the time code follows it, so the two
    // cannot get out of step as a toggling key could make them.
    const bool playing = FRemote->Snapshot().Clock.State == TPlayerState::Playing;
    if (playing) {
      FRemote->Pause();
    } else {
      FRemote->Play();
    }
    return !playing;
  }
  if (FMTC.IsRunning()) {
    FMTC.StopTimer();
    lock.unlock();
    if (FKeys != nullptr) {
      FKeys->PlayPause();
    }
    return false;
  }
  // What a receiver sees start is the first quarter frame, and that leaves
  // one timer period after StartTimer: the delay counts from there, so the
  // timer starts one period earlier than the key and the delay alone say.
  const std::int64_t timerAfterKey = std::int64_t{FDelayMs} - TMTC::TimerPeriodMs;
  lock.unlock();
  const std::uint32_t cancelsBefore = FStartCancels;
  const auto key = [this] {
    if (FKeys != nullptr) {
      FKeys->PlayPause();
    }
  };
  const auto startTimer = [this] {
    std::lock_guard guard(FLock);
    FMTC.StartTimer();
  };
  if (timerAfterKey > 0) {
    key();
    FWait(ClampToWait(timerAfterKey));
    if (!StartCancelledSince(cancelsBefore)) {
      startTimer();
    }
  } else {
    startTimer();
    FWait(ClampToWait(-timerAfterKey));
    if (!StartCancelledSince(cancelsBefore)) {
      key();
    }
  }
  if (StartCancelledSince(cancelsBefore)) {
    return std::nullopt;
  }
  return true;
}

void TTransport::Stop() {
  ++FStartCancels;
  {
    std::lock_guard guard(FLock);
    if (FollowsPlayerLocked()) {
      // The player's stop reaches the time code through the follower, which
      // stops it and sends the zero pieces.
      FRemote->Stop();
      return;
    }
    FMTC.StopAndZero();
  }
  if (FKeys != nullptr) {
    FKeys->Stop();
  }
}

void TTransport::Reset() {
  std::lock_guard guard(FLock);
  if (FollowsPlayerLocked()) {
    // The time code is the player's: it cannot be zeroed alone, only told
    // again where it is.
    FMTC.Relocate();
    return;
  }
  FMTC.ZeroTime();
}

void TTransport::Sync() {
  std::lock_guard guard(FLock);
  if (FollowsPlayerLocked()) {
    // Locks at once: the next wake moves to the player's position with a
    // full frame instead of taking up the difference piece by piece.
    FMTC.Relocate();
  }
}

void TTransport::CancelStart() {
  ++FStartCancels;
}

void TTransport::SetDelayMs(std::int32_t delayMs) {
  std::lock_guard guard(FLock);
  FDelayMs = delayMs;
  FFollower.SetDelayMs(delayMs);
}

void TTransport::SetFrameRate(TFrameRate rate) {
  std::lock_guard guard(FLock);
  FMTC.SetFrameRate(rate);
}

void TTransport::FollowPlayer(const std::optional<TVlcWebAddress>& address) {
  // The old remote's worker may be waiting for the lock to hand over its
  // last snapshot: it ends outside the lock, and whatever it still hands over
  // carries its old serial and counts for nothing.
  std::uint64_t serial = 0;
  {
    std::lock_guard guard(FLock);
    serial = ++FRemoteSerial;
  }
  FRemote.reset();
  {
    std::lock_guard guard(FLock);
    FFollower.Forget();
    // The time code is the transport's alone again, stopped where the old
    // remote left it.
    FMTC.StopFollowing();
  }
  if (address) {
    FRemote = std::make_unique<TVLCWeb>(*address, [this, serial](const TVlcWebSnapshot& snapshot) {
      OnSnapshot(serial, snapshot);
    });
  }
}

void TTransport::OnSnapshot(std::uint64_t remote, const TVlcWebSnapshot& snapshot) {
  std::lock_guard guard(FLock);
  if (remote != FRemoteSerial) {
    return;
  }
  FFollower.OnSnapshot(snapshot);
}

TShowClock TTransport::ShowClock() const {
  // The generator keeps the line under its tick lock, so that it is always
  // what the stream does.
  const TStreamLine stream = FMTC.StreamLine();
  return TShowClock{stream.Line, stream.Rate};
}

TMTCTime TTransport::Time() const {
  return FMTC.GetTime();
}

bool TTransport::FollowsPlayer() const {
  std::lock_guard guard(FLock);
  return FollowsPlayerLocked();
}

bool TTransport::PlayerPositionJumps() const {
  std::lock_guard guard(FLock);
  return FRemote != nullptr && FFollower.PositionJumps();
}

bool TTransport::FollowsPlayerLocked() const {
  return FRemote != nullptr && FFollower.Answers();
}
