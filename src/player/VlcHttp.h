#pragma once
// GETs to VLC's web interface through WinHTTP, with Basic authentication
// (empty user name), each within a deadline of its own: VLC answers on the
// loopback in about 22 ms, so anything near a second means it is gone.
#include <cstdint>
#include <string>

#include "platform/UniqueHandle.h"

enum class TVlcHttpOutcome {
  Answered,   // Status and Body hold the answer, whatever its status
  Refused,    // nothing listens there, or the host is unknown
  TimedOut,   // connected, no whole answer within the deadline
  Broken,     // the connection broke
  Oversized,  // a head or a body too large to be VLC's
};

struct TVlcHttpReply {
  TVlcHttpOutcome Outcome = TVlcHttpOutcome::Broken;
  DWORD Status = 0;
  std::string Body;
  // The last error of the call that failed.
  DWORD Error = 0;
};

// Belongs to one thread at a time: its calls wait for the peer.
class TVlcHttpClient {
 public:
  // Connecting, sending and receiving together; each phase gets what is left.
  static constexpr int kExchangeMs = 1000;
  // More than any status.json: a peer that sends more is not VLC.
  static constexpr std::size_t kMostBodyBytes = 1 << 20;
  static constexpr DWORD kMostHeadBytes = 64 * 1024;

  // The password in Windows-1252, as the window holds it; VLC gets UTF-8.
  TVlcHttpClient(const std::string& host, std::uint16_t port, const std::string& password);
  // pathAndQuery is ASCII, e.g. "/requests/status.json?command=pl_stop".
  // A redirect is never followed: it is the answer, so the password goes
  // to the configured host and port only.
  TVlcHttpReply Get(const std::string& pathAndQuery);

 private:
  TVlcHttpReply Exchange(const std::wstring& path, std::int64_t deadlineUs);

  UniqueInternet FSession;
  // Kept across requests, so that the host's name is looked up again only
  // after a connection failed.
  UniqueInternet FConnection;
  std::wstring FHost;
  std::uint16_t FPort;
  std::wstring FHeaders;
};
