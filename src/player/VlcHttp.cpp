#include "player/VlcHttp.h"

#include "platform/Base64.h"
#include "player/Utf8Text.h"

namespace {

std::wstring Widen(const std::string& ascii) {
  return std::wstring(ascii.begin(), ascii.end());
}

// VLC's user name is empty; the password goes as UTF-8.
std::wstring RequestHeaders(const std::string& password) {
  std::string credentials = ":";
  credentials += Windows1252ToUtf8(password);
  std::string header = "Authorization: Basic ";
  header += EncodeBase64(credentials);
  // On a kept connection VLC's answer comes 40 ms later (head and body go
  // out apart, the body waits for the acknowledgement of the head), and the
  // player's clock counts on the answer's usual 20 ms.
  header += "\r\nConnection: close";
  return Widen(header);
}

TVlcHttpReply Failed(TVlcHttpOutcome outcome) {
  TVlcHttpReply reply;
  reply.Outcome = outcome;
  reply.Error = GetLastError();
  return reply;
}

TVlcHttpOutcome OutcomeOfError(DWORD error) {
  switch (error) {
    case ERROR_WINHTTP_CANNOT_CONNECT:
    case ERROR_WINHTTP_NAME_NOT_RESOLVED:
      return TVlcHttpOutcome::Refused;
    case ERROR_WINHTTP_TIMEOUT:
      return TVlcHttpOutcome::TimedOut;
    default:
      return TVlcHttpOutcome::Broken;
  }
}

TVlcHttpReply FailedCall() {
  TVlcHttpReply reply = Failed(TVlcHttpOutcome::Broken);
  reply.Outcome = OutcomeOfError(reply.Error);
  return reply;
}

}  // namespace

TVlcHttpClient::TVlcHttpClient(const std::string& host, std::uint16_t port,
                               const std::string& password)
    : FSession(WinHttpOpen(L"mtc", WINHTTP_ACCESS_TYPE_NO_PROXY, WINHTTP_NO_PROXY_NAME,
                           WINHTTP_NO_PROXY_BYPASS, 0)),
      FHost(Widen(host)),
      FPort(port),
      FHeaders(RequestHeaders(password)) {
  if (FSession) {
    WinHttpSetTimeouts(FSession.Get(), kConnectTimeoutMs, kConnectTimeoutMs, kConnectTimeoutMs,
                       kReceiveTimeoutMs);
  }
}

TVlcHttpReply TVlcHttpClient::Get(const std::string& pathAndQuery) const {
  if (!FSession) {
    return Failed(TVlcHttpOutcome::Broken);
  }
  // A connection per request: see RequestHeaders.
  UniqueInternet connection(WinHttpConnect(FSession.Get(), FHost.c_str(), FPort, 0));
  if (!connection) {
    return FailedCall();
  }
  const std::wstring path = Widen(pathAndQuery);
  UniqueInternet request(WinHttpOpenRequest(connection.Get(), L"GET", path.c_str(), nullptr,
                                            WINHTTP_NO_REFERER, WINHTTP_DEFAULT_ACCEPT_TYPES,
                                            WINHTTP_FLAG_REFRESH));
  if (!request) {
    return FailedCall();
  }
  if (!WinHttpAddRequestHeaders(request.Get(), FHeaders.c_str(), static_cast<DWORD>(-1),
                                WINHTTP_ADDREQ_FLAG_ADD) ||
      !WinHttpSendRequest(request.Get(), WINHTTP_NO_ADDITIONAL_HEADERS, 0, WINHTTP_NO_REQUEST_DATA,
                          0, 0, 0) ||
      !WinHttpReceiveResponse(request.Get(), nullptr)) {
    return FailedCall();
  }
  TVlcHttpReply reply;
  DWORD statusSize = sizeof reply.Status;
  if (!WinHttpQueryHeaders(request.Get(), WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER,
                           WINHTTP_HEADER_NAME_BY_INDEX, &reply.Status, &statusSize,
                           WINHTTP_NO_HEADER_INDEX)) {
    return FailedCall();
  }
  char buffer[4096];
  for (;;) {
    DWORD read = 0;
    if (!WinHttpReadData(request.Get(), buffer, sizeof buffer, &read)) {
      return FailedCall();
    }
    if (read == 0) {
      break;
    }
    reply.Body.append(buffer, read);
    if (reply.Body.size() > kMostBodyBytes) {
      return Failed(TVlcHttpOutcome::Broken);
    }
  }
  reply.Outcome = TVlcHttpOutcome::Answered;
  return reply;
}
