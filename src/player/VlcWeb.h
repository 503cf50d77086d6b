#pragma once
// The second remote of VLC: its web interface (Lua HTTP, /requests/status.json)
// instead of key strokes. A worker thread polls the player back to back, feeds
// every answer to the player's clock (TPlayerClock) and keeps the latest
// snapshot for the window and the time code; the commands are queued to the
// same worker, so no caller ever waits for a request.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "player/PlayerClock.h"

struct TVlcWebAddress {
  std::string Host = "127.0.0.1";
  std::uint16_t Port = 8080;
  // VLC's web interface wants one; the user name stays empty.
  std::string Password;
};

// NoAnswer: connected, but no whole answer within the exchange's deadline.
enum class TVlcWebConnection {
  Connecting,
  Connected,
  Unauthorized,
  Unreachable,
  BadReply,
  NoAnswer
};

struct TVlcWebSnapshot {
  TVlcWebConnection Connection = TVlcWebConnection::Connecting;
  // A short German reason for the window when not Connected.
  std::string Detail;
  // The medium's title in Windows-1252, ready for the window.
  std::string Title;
  // The player's clock as the latest answer left it.
  TPlayerClockModel Clock;
};

class TVlcWebWorker;

// Told each new snapshot on the worker's thread, right after its answer came
// in: whoever follows the player learns of a pause or a seek at once, without
// waiting for the window's display timer. It must not block for long and must
// not call back into the remote's destructor. It is never called once the
// remote's destructor has returned.
using TVlcWebObserver = std::function<void(const TVlcWebSnapshot& snapshot)>;

class TVLCWeb {
 public:
  explicit TVLCWeb(TVlcWebAddress address, TVlcWebObserver observer = {});
  // Tells the worker to stop and waits for no request: the worker ends by
  // itself after the one in flight and reports nothing more.
  ~TVLCWeb();
  TVLCWeb(const TVLCWeb&) = delete;
  TVLCWeb& operator=(const TVLCWeb&) = delete;

  // Workers of this and of remotes gone before that have not ended yet: a
  // test waits for none before it takes down what they may still ask.
  static int RunningWorkers();

  // Safe from any thread; never waits for a request. NoAnswer while an
  // exchange has been in flight for well over its deadline.
  TVlcWebSnapshot Snapshot() const;

  // Queued to the worker, which sends them before its next poll. Each says
  // what the player shall do, not what it shall toggle, so a repeat is
  // harmless.
  void Play();
  void Pause();
  void Stop();
  // Whole seconds: VLC misreads a fraction.
  void Seek(std::int32_t seconds);

 private:
  std::shared_ptr<TVlcWebWorker> FWorker;
};
