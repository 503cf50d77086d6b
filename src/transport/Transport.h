#pragma once
// The one owner of what the time code does: free-running from "Play",
// following the player, stopped, or held where a paused player stands. The
// window asks it and shows what it reports; the web remote's worker hands it
// snapshots. Nothing else starts, stops, zeroes, moves or relocates the
// generator.
//
// Threads: the window thread makes every request; the remote's worker calls
// the observer that FollowPlayer gives its remote. One lock, FLock, guards
// every decision and what the transport knows of the player (the follower,
// the delay, which remote is the current one): each request and each snapshot
// holds it while it decides and moves the generator, so the two never
// interleave. It is never held while the start's delay is waited out (the
// handlers that run inside the wait make requests of their own), nor while a
// remote ends (its worker may be waiting for it), nor around a key stroke to
// the player. Lock order: FLock, then the generator's locks.
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

#include "engine/MTCClass.h"
#include "player/VLC.h"
#include "player/VlcWeb.h"
#include "transport/PlayerFollower.h"
#include "transport/ShowClock.h"

class TTransport {
 public:
  // Waits that many milliseconds while the window's handlers go on running
  // (the window's pumping wait); nothing for 0 or less.
  using TStartWait = std::function<void(std::int32_t milliseconds)>;

  // The generator stays the caller's and outlives the transport.
  TTransport(TMTC& generator, TStartWait wait);
  // Ends the remote first: no snapshot arrives after.
  ~TTransport();
  TTransport(const TTransport&) = delete;
  TTransport& operator=(const TTransport&) = delete;

  // The player's key remote, the caller's, outliving the transport; until
  // then (or with nullptr) the free time code runs without keys to a player.
  void UseKeys(TVLC* keys) { FKeys = keys; }

  // The requests of the window's buttons, window thread only.
  //
  // Starts or pauses. Following, it tells the player to play or pause and the
  // time code follows; else it starts the time code and the player's key
  // with the delay between them, waiting inside (see SetDelayMs), or pauses
  // both at once. The answer is whether the time code (or the player) now
  // plays, or nothing when a Stop or a close during the wait cancelled the
  // rest of the start.
  std::optional<bool> PlayPause();
  // Stops and zeroes: following, through the player's stop; else at once,
  // with the zero pieces, and the player's key. Cancels a start in its wait.
  void Stop();
  // Zeroes a free time code; following, the player's time code is told again
  // where it is instead.
  void Reset();
  // Following, locks at once to the player; else nothing.
  void Sync();
  // The window is closing: a start in its wait does not go on.
  void CancelStart();

  // Milliseconds the time code starts after the player (negative: before);
  // following, the time code runs that much behind the player's position.
  void SetDelayMs(std::int32_t delayMs);
  // Applies at once while the time code is stopped, else at its next start.
  void SetFrameRate(TFrameRate rate);
  // Following on (a new remote of that address, its predecessor ended) or
  // off (nullopt). Each call starts over with what the transport knows of the
  // player; the time code stays where it stands.
  void FollowPlayer(const std::optional<TVlcWebAddress>& address);

  // The show's time, for every output (see ShowClock.h). Safe from any
  // thread, and never waits for a decision in progress.
  TShowClock ShowClock() const;

  // What the window shows.
  TMTCTime Time() const;
  // The current remote, nullptr while following is off. Window thread.
  TVLCWeb* Remote() const { return FRemote.get(); }
  // The remote answers: the buttons speak to the player through it.
  bool FollowsPlayer() const;
  // The player's position makes no steady line: the time code holds.
  bool PlayerPositionJumps() const;

 private:
  void OnSnapshot(std::uint64_t remote, const TVlcWebSnapshot& snapshot);
  bool FollowsPlayerLocked() const;
  bool StartCancelledSince(std::uint32_t cancels) const { return FStartCancels != cancels; }

  TMTC& FMTC;
  TVLC* FKeys = nullptr;  // window thread only
  const TStartWait FWait;

  mutable std::mutex FLock;
  TPlayerFollower FFollower;        // guarded by FLock
  std::int32_t FDelayMs = 0;        // guarded by FLock
  std::uint64_t FRemoteSerial = 0;  // guarded by FLock; the current remote's, whose snapshots count
  // Window thread only. Counts the Stops and closes: a delayed start notes it
  // before its wait and gives up its remaining steps when it has changed.
  std::uint32_t FStartCancels = 0;
  // Window thread only: made and ended there.
  std::unique_ptr<TVLCWeb> FRemote;
};
