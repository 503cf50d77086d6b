#pragma once
// Test support: a scripted VLC behind the stand-in's WinHTTP. It answers
// /requests/status.json on its host and port as VLC's web interface does,
// on the stand-in's clock. Its reports stand still between the updates of
// its input loop, time and length are floored, a wrong password gets 401,
// and the commands pl_forceresume, pl_play, pl_forcepause, pl_stop and
// seek&val act on it before it answers. Tests play the user in the player's
// own window through the same operations, and make it misbehave as any
// peer on VLC's port may: a fixed answer, a cut-off body, a slow answer or
// none, an answer that drips, header lines without end, a huge body, a
// redirect, a port that closes, a call that hangs until released.
#if !defined(_WIN32)
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "platform/standin/HttpControl.h"

namespace standin {

enum class VlcWebState { Stopped, Paused, Playing };

class VlcWebPlayer {
 public:
  VlcWebPlayer(std::string host, INTERNET_PORT port, std::string password,
               std::string titleUtf8 = "tone.wav", double lengthSeconds = 600.5);
  // Closes the port.
  ~VlcWebPlayer();
  VlcWebPlayer(const VlcWebPlayer&) = delete;
  VlcWebPlayer& operator=(const VlcWebPlayer&) = delete;

  // What a user does in the player's window (and what the commands do).
  void Play();
  void Pause();
  void Stop();
  void Seek(double seconds);
  void SetRate(double rate);

  // Its input loop reports every this many ms while playing; 250 by default.
  void SetUpdateMilliseconds(DWORD milliseconds);
  // Every answer is this late; 20 ms by default, as VLC's server.
  void SetDelayMilliseconds(DWORD milliseconds);
  // Every answer from now on is this one (status 0: closed without one).
  void AnswerAlways(DWORD status, std::string body);
  // Bodies are cut after this many bytes; npos: whole.
  void CutBodiesAfter(std::size_t bytes);
  // Head and body come a byte every so many ms.
  void Drip(DWORD milliseconds);
  // Header lines without end.
  void SendEndlessHeaders();
  // Every answer is a 302 to this location, whatever the password.
  void RedirectTo(std::string location);
  // Each request waits inside the send until Release (or the player goes),
  // as a call waits on a peer that drips under Wine, where no time-out or
  // close ends it.
  void Hang();
  void Release();
  // Back to answering as VLC.
  void AnswerNormally();
  // The port closes or opens again.
  void Vanish();
  void Reappear();

  VlcWebState State() const;
  // Where it really is, seconds, at the stand-in's clock's now.
  double TruePosition() const;
  // The command of each request that carried one, in order ("seek 120").
  std::vector<std::string> Commands() const;
  int RequestCount() const;

 private:
  HttpAnswer Answer(const HttpRequest& request);
  void ApplyCommand(const std::string& query);
  double TrueAtLocked(std::int64_t us) const;
  double ReportedAtLocked(std::int64_t us) const;
  void SetPlaceLocked(double seconds, std::int64_t us);
  std::string StatusJsonLocked(std::int64_t us) const;

  const std::string FHost;
  const INTERNET_PORT FPort;
  const std::string FAuthorization;
  const std::string FTitle;
  const double FLength;

  // The server runs on whatever thread sends the request; tests act from
  // theirs.
  mutable std::mutex FMutex;
  std::condition_variable FReleased;
  bool FHanging = false;
  int FInside = 0;
  bool FGone = false;
  DWORD FDripMs = 0;
  bool FEndlessHeaders = false;
  std::string FRedirect;
  VlcWebState FState = VlcWebState::Stopped;
  double FRate = 1.0;
  // At FAnchorUs the player was at FAnchorSeconds; its loop reports at the
  // anchor and every FUpdateUs after it.
  std::int64_t FAnchorUs = 0;
  double FAnchorSeconds = 0.0;
  std::int64_t FUpdateUs = 250'000;
  DWORD FDelayMs = 20;
  bool FFixedAnswer = false;
  HttpAnswer FFixed;
  std::size_t FCutAfter = std::string::npos;
  std::vector<std::string> FCommands;
  int FRequests = 0;
};

}  // namespace standin

#endif
