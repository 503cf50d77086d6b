#pragma once
// One GET to VLC's web interface through WinHTTP, with Basic authentication
// (empty user name) and short time-outs: VLC answers on the loopback in
// about 22 ms, so anything near a second means it is gone.
#include <cstdint>
#include <string>

#include "platform/UniqueHandle.h"

enum class TVlcHttpOutcome {
  Answered,  // Status and Body hold the answer, whatever its status
  Refused,   // nothing listens there, or the host is unknown
  TimedOut,  // connected, no answer in time
  Broken     // the connection broke, or an answer too large to be VLC's
};

struct TVlcHttpReply {
  TVlcHttpOutcome Outcome = TVlcHttpOutcome::Broken;
  DWORD Status = 0;
  std::string Body;
  // The last error of the call that failed.
  DWORD Error = 0;
};

class TVlcHttpClient {
 public:
  static constexpr int kConnectTimeoutMs = 500;
  static constexpr int kReceiveTimeoutMs = 800;
  // More than any status.json: a peer that sends more is not VLC.
  static constexpr std::size_t kMostBodyBytes = 1 << 20;

  // The password in Windows-1252, as the window holds it; VLC gets UTF-8.
  TVlcHttpClient(const std::string& host, std::uint16_t port, const std::string& password);
  // pathAndQuery is ASCII, e.g. "/requests/status.json?command=pl_stop".
  TVlcHttpReply Get(const std::string& pathAndQuery) const;

 private:
  UniqueInternet FSession;
  std::wstring FHost;
  std::uint16_t FPort;
  std::wstring FHeaders;
};
