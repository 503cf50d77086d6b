#include "player/VlcHttp.h"

#include <algorithm>

#include "platform/Base64.h"
#include "platform/PerformanceClock.h"
#include "player/Utf8Text.h"

namespace {

// Wine's WinHTTP reports a time-out of the socket under the socket's code.
constexpr DWORD kSocketTimedOut = 10060;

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

TVlcHttpReply Failed(TVlcHttpOutcome outcome, DWORD error = GetLastError()) {
  TVlcHttpReply reply;
  reply.Outcome = outcome;
  reply.Error = error;
  return reply;
}

TVlcHttpOutcome OutcomeOfError(DWORD error) {
  switch (error) {
    case ERROR_WINHTTP_CANNOT_CONNECT:
    case ERROR_WINHTTP_NAME_NOT_RESOLVED:
      return TVlcHttpOutcome::Refused;
    case ERROR_WINHTTP_TIMEOUT:
    case kSocketTimedOut:
      return TVlcHttpOutcome::TimedOut;
    case ERROR_WINHTTP_HEADER_SIZE_OVERFLOW:
      return TVlcHttpOutcome::Oversized;
    default:
      return TVlcHttpOutcome::Broken;
  }
}

TVlcHttpReply FailedCall() {
  const DWORD error = GetLastError();
  return Failed(OutcomeOfError(error), error);
}

// What is left of the deadline becomes every time-out of the next call, so
// that no phase can outlast the whole exchange's second. False when nothing
// is left.
bool LimitTo(HINTERNET request, std::int64_t deadlineUs) {
  const std::int64_t leftMs = (deadlineUs - PerformanceMicroseconds()) / 1000;
  if (leftMs < 1) {
    return false;
  }
  const int ms = static_cast<int>(std::min<std::int64_t>(leftMs, TVlcHttpClient::kExchangeMs));
  // The head has a time-out of its own beside the four.
  DWORD headMs = static_cast<DWORD>(ms);
  return WinHttpSetTimeouts(request, ms, ms, ms, ms) &&
         WinHttpSetOption(request, WINHTTP_OPTION_RECEIVE_RESPONSE_TIMEOUT, &headMs, sizeof headMs);
}

bool SetNumber(HINTERNET request, DWORD option, DWORD value) {
  return WinHttpSetOption(request, option, &value, sizeof value);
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
    WinHttpSetTimeouts(FSession.Get(), kExchangeMs, kExchangeMs, kExchangeMs, kExchangeMs);
  }
}

TVlcHttpReply TVlcHttpClient::Get(const std::string& pathAndQuery) {
  if (!FSession) {
    return Failed(TVlcHttpOutcome::Broken);
  }
  if (!FConnection) {
    FConnection.Reset(WinHttpConnect(FSession.Get(), FHost.c_str(), FPort, 0));
    if (!FConnection) {
      return FailedCall();
    }
  }
  TVlcHttpReply reply =
      Exchange(Widen(pathAndQuery), PerformanceMicroseconds() + kExchangeMs * 1000);
  if (reply.Outcome == TVlcHttpOutcome::Refused) {
    // The player may be back under another address.
    FConnection.Reset();
  }
  return reply;
}

TVlcHttpReply TVlcHttpClient::Exchange(const std::wstring& path, std::int64_t deadlineUs) {
  UniqueInternet request(WinHttpOpenRequest(FConnection.Get(), L"GET", path.c_str(), nullptr,
                                            WINHTTP_NO_REFERER, WINHTTP_DEFAULT_ACCEPT_TYPES,
                                            WINHTTP_FLAG_REFRESH));
  if (!request) {
    return FailedCall();
  }
  if (!SetNumber(request.Get(), WINHTTP_OPTION_REDIRECT_POLICY,
                 WINHTTP_OPTION_REDIRECT_POLICY_NEVER) ||
      !SetNumber(request.Get(), WINHTTP_OPTION_MAX_RESPONSE_HEADER_SIZE, kMostHeadBytes) ||
      !WinHttpAddRequestHeaders(request.Get(), FHeaders.c_str(), static_cast<DWORD>(-1),
                                WINHTTP_ADDREQ_FLAG_ADD) ||
      !LimitTo(request.Get(), deadlineUs) ||
      !WinHttpSendRequest(request.Get(), WINHTTP_NO_ADDITIONAL_HEADERS, 0, WINHTTP_NO_REQUEST_DATA,
                          0, 0, 0)) {
    return FailedCall();
  }
  if (!LimitTo(request.Get(), deadlineUs)) {
    return Failed(TVlcHttpOutcome::TimedOut, ERROR_WINHTTP_TIMEOUT);
  }
  if (!WinHttpReceiveResponse(request.Get(), nullptr)) {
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
    // A peer that drips its body a byte at a time stays within every
    // time-out of a call; the deadline still holds between the calls.
    if (!LimitTo(request.Get(), deadlineUs)) {
      return Failed(TVlcHttpOutcome::TimedOut, ERROR_WINHTTP_TIMEOUT);
    }
    DWORD read = 0;
    if (!WinHttpReadData(request.Get(), buffer, sizeof buffer, &read)) {
      return FailedCall();
    }
    if (read == 0) {
      break;
    }
    reply.Body.append(buffer, read);
    if (reply.Body.size() > kMostBodyBytes) {
      return Failed(TVlcHttpOutcome::Oversized, ERROR_SUCCESS);
    }
  }
  reply.Outcome = TVlcHttpOutcome::Answered;
  return reply;
}
