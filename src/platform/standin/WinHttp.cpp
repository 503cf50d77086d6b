/*
 * Answers WinHTTP calls from server callables registered by host and port. One locked table holds
 * the open handles, those servers and a count of name lookups. Settings pass by copy from session
 * to connection to request, so a later change on a parent does not reach children already made.
 * Sending runs the server at once and stores its whole answer in the request; receiving, querying
 * and reading play that answer back and spend its delays against the time-outs. A request must
 * therefore be sent, then received, then queried or read.
 */
#include "platform/standin/WinHttp.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

#include "platform/standin/HandleMap.h"
#include "platform/standin/HttpControl.h"
#include "platform/standin/Kernel.h"
#include "platform/standin/MessageQueue.h"

namespace {

// WinHTTP's own defaults: name resolution unlimited, the others in ms.
struct Timeouts {
  int resolve = 0;
  int connect = 60000;
  int send = 30000;
  // Limits each single wait, not their sum: a body that drips one byte a second passes a limit of
  // 30000 however long it is.
  int receive = 30000;
};

enum class Kind { Session, Connection, Request };
// A request only moves forward through these. A failed call leaves the stage as it was, so a
// request that could not be sent may be sent again.
enum class Stage { Opened, Sent, Received };

// A status line and the headers every server sends, before any extra ones.
constexpr std::size_t kPlainHeadBytes = 64;
// WinHTTP gives up after this many redirects in a row.
constexpr int kMostRedirects = 10;

// One record serves all three kinds of handle. A session uses little more than its time-outs, a
// connection adds the server's name and port, and the fields from the weak pointer down matter to
// requests only.
struct HttpObject {
  Kind kind = Kind::Session;
  Timeouts timeouts;
  std::string host;
  INTERNET_PORT port = 0;
  // A connection's: its name has been looked up.
  bool resolved = false;
  // Weak, so that an open request does not keep a closed connection alive. The request has its own
  // copy of host and port and can still be sent; only the remembered lookup is lost.
  std::weak_ptr<HttpObject> connection;
  standin::HttpRequest request;
  // Bounds the time until the head is complete, counted from the start of the receive call,
  // whereas the receive time-out bounds each wait within it. Zero lifts this limit.
  DWORD headTimeout = 90000;
  DWORD redirectPolicy = WINHTTP_OPTION_REDIRECT_POLICY_DISALLOW_HTTPS_TO_HTTP;
  DWORD mostHeadBytes = 64 * 1024;
  Stage stage = Stage::Opened;
  standin::HttpAnswer answer;
  std::size_t readOffset = 0;
};

bool IsNumericAddress(const std::string& host) {
  return !host.empty() && host.find_first_not_of("0123456789.") == std::string::npos;
}

// "http://host:port/path" into its parts; false for anything else.
bool SplitLocation(const std::string& location, std::string& host, INTERNET_PORT& port,
                   std::string& path) {
  const std::string scheme = "http://";
  if (location.compare(0, scheme.size(), scheme) != 0) {
    return false;
  }
  const std::size_t slash = location.find('/', scheme.size());
  const std::string authority = location.substr(scheme.size(), slash - scheme.size());
  path = slash == std::string::npos ? "/" : location.substr(slash);
  const std::size_t colon = authority.find(':');
  host = authority.substr(0, colon);
  port = colon == std::string::npos
             ? 80
             : static_cast<INTERNET_PORT>(std::atoi(authority.c_str() + colon + 1));
  return !host.empty();
}

// The URL's parts are ASCII in every use the program makes; anything else
// would be percent-encoded by a caller.
std::string Narrow(LPCWSTR text, std::optional<DWORD> length = std::nullopt) {
  std::string result;
  if (text == nullptr) {
    return result;
  }
  for (DWORD i = 0; length ? i < *length : text[i] != 0; ++i) {
    result += static_cast<char>(text[i] < 0x80 ? text[i] : '?');
  }
  return result;
}

std::string ServerKey(const std::string& host, INTERNET_PORT port) {
  return host + ":" + std::to_string(port);
}

// Each method takes the lock for its own duration only. The mutex is not recursive, so no method
// may call another one, and server callables have to run after the lock is released.
class HttpTable {
 public:
  static HttpTable& Instance() {
    static HttpTable table;
    return table;
  }

  HINTERNET Add(HttpObject object) {
    std::lock_guard lock(mutex_);
    return Objects::ToHandle<HINTERNET>(
        objects_.Add(std::make_shared<HttpObject>(std::move(object))));
  }

  // The object stays valid for a caller that holds it while another thread
  // closes the handle; a handle's calls come from one thread at a time.
  std::shared_ptr<HttpObject> Find(HINTERNET handle, Kind kind) {
    std::lock_guard lock(mutex_);
    const std::shared_ptr<HttpObject>* found = objects_.Find(Objects::ToId(handle));
    // A handle of the wrong kind is treated like an unknown one, so callers report both as
    // ERROR_INVALID_HANDLE.
    if (found == nullptr || (*found)->kind != kind) {
      return nullptr;
    }
    return *found;
  }

  // Removes this one entry. Connections and requests made from a closed handle stay open and still
  // count until they are closed themselves.
  bool Close(HINTERNET handle) {
    std::lock_guard lock(mutex_);
    return objects_.Erase(Objects::ToId(handle));
  }

  // A second server under the same key replaces the first. The shared pointer lets a request that
  // has already fetched the old one finish its call.
  void Serve(const std::string& key, standin::HttpServer server) {
    std::lock_guard lock(mutex_);
    servers_[key] = std::make_shared<standin::HttpServer>(std::move(server));
  }

  void StopServing(const std::string& key) {
    std::lock_guard lock(mutex_);
    servers_.erase(key);
  }

  std::shared_ptr<standin::HttpServer> Server(const std::string& key) {
    std::lock_guard lock(mutex_);
    auto found = servers_.find(key);
    return found == servers_.end() ? nullptr : found->second;
  }

  int Count() {
    std::lock_guard lock(mutex_);
    return static_cast<int>(objects_.Count());
  }

  // A name resolves when some server bears it, as a test's hosts file would.
  bool Resolve(const std::string& host) {
    std::lock_guard lock(mutex_);
    // Counted before the outcome is known, so failed lookups and those of localhost are included.
    ++lookups_;
    // The colon keeps a name from matching a longer one: "tv:" matches the key "tv:80" but not
    // "tv2:80". The port plays no part in resolving.
    const std::string prefix = host + ":";
    return host == "localhost" ||
           std::any_of(servers_.begin(), servers_.end(), [&](const auto& server) {
             return server.first.compare(0, prefix.size(), prefix) == 0;
           });
  }

  int Lookups() {
    std::lock_guard lock(mutex_);
    return lookups_;
  }

  void Clear() {
    std::lock_guard lock(mutex_);
    objects_.TakeAll();
    servers_.clear();
    lookups_ = 0;
  }

 private:
  using Objects = standin::detail::HandleMap<std::shared_ptr<HttpObject>>;

  std::mutex mutex_;
  Objects objects_{0x7004};
  std::map<std::string, std::shared_ptr<standin::HttpServer>> servers_;
  int lookups_ = 0;
};

BOOL Fail(DWORD error) {
  SetLastError(error);
  return FALSE;
}

// Clamping comes before the cast because a long wait would otherwise wrap: 0x100000000 ms would
// become 0 as a DWORD.
void Pass(std::int64_t milliseconds) {
  standin::detail::MessageQueue::Instance().Pass(
      static_cast<DWORD>(std::clamp<std::int64_t>(milliseconds, 0, 0x7FFFFFFF)));
}

// A time-out of 0 waits for ever.
bool Outlasts(std::int64_t wait, int timeout) {
  return timeout > 0 && wait > timeout;
}

// The server's answer to a request, and to each redirect the policy lets the
// client follow, with the request's headers as WinHTTP carries them along.
// False when the server is gone.
bool Ask(HttpObject& request) {
  std::string host = request.host;
  INTERNET_PORT port = request.port;
  // Works on a copy, so following redirects changes the path here while the request keeps its own.
  // Verb and headers go unchanged to every hop.
  standin::HttpRequest asked = request.request;
  for (int redirects = 0;; ++redirects) {
    auto server = HttpTable::Instance().Server(ServerKey(host, port));
    if (server == nullptr) {
      return false;
    }
    request.answer = (*server)(asked);
    const DWORD status = request.answer.Status;
    // An answer that is no redirect, or one that may not be followed, is returned as it stands.
    // The counter allows ten follow-ups, so at most eleven servers are asked and the eleventh
    // answer is final even if it redirects. SplitLocation has to come last, because it changes
    // host, port and path for the next round.
    if (status < 300 || status > 399 || request.answer.Location.empty() ||
        request.redirectPolicy == WINHTTP_OPTION_REDIRECT_POLICY_NEVER ||
        redirects == kMostRedirects ||
        !SplitLocation(request.answer.Location, host, port, asked.Path)) {
      return true;
    }
  }
}

}  // namespace

HINTERNET WINAPI WinHttpOpen(LPCWSTR, DWORD, LPCWSTR, LPCWSTR, DWORD) {
  return HttpTable::Instance().Add(HttpObject{});
}

BOOL WINAPI WinHttpSetTimeouts(HINTERNET hInternet, int nResolveTimeout, int nConnectTimeout,
                               int nSendTimeout, int nReceiveTimeout) {
  auto& table = HttpTable::Instance();
  // Sessions and requests are accepted; a connection's handle fails as invalid. All four values
  // are checked before any is stored, so a refused call changes nothing.
  std::shared_ptr<HttpObject> object = table.Find(hInternet, Kind::Session);
  if (object == nullptr) {
    object = table.Find(hInternet, Kind::Request);
  }
  if (object == nullptr) {
    return Fail(ERROR_INVALID_HANDLE);
  }
  if (nResolveTimeout < -1 || nConnectTimeout < -1 || nSendTimeout < -1 || nReceiveTimeout < -1) {
    return Fail(ERROR_INVALID_PARAMETER);
  }
  object->timeouts = Timeouts{nResolveTimeout, nConnectTimeout, nSendTimeout, nReceiveTimeout};
  return TRUE;
}

BOOL WINAPI WinHttpSetOption(HINTERNET hInternet, DWORD dwOption, LPVOID lpBuffer,
                             DWORD dwBufferLength) {
  auto request = HttpTable::Instance().Find(hInternet, Kind::Request);
  if (request == nullptr) {
    return Fail(ERROR_INVALID_HANDLE);
  }
  if (lpBuffer == nullptr || dwBufferLength != sizeof(DWORD)) {
    return Fail(ERROR_INVALID_PARAMETER);
  }
  DWORD value = 0;
  // Copied bytewise, since the caller's untyped buffer need not be aligned for a DWORD.
  std::memcpy(&value, lpBuffer, sizeof value);
  switch (dwOption) {
    case WINHTTP_OPTION_RECEIVE_RESPONSE_TIMEOUT:
      request->headTimeout = value;
      return TRUE;
    case WINHTTP_OPTION_REDIRECT_POLICY:
      if (value > WINHTTP_OPTION_REDIRECT_POLICY_ALWAYS) {
        return Fail(ERROR_INVALID_PARAMETER);
      }
      request->redirectPolicy = value;
      return TRUE;
    case WINHTTP_OPTION_MAX_RESPONSE_HEADER_SIZE:
      request->mostHeadBytes = value;
      return TRUE;
    default:
      return Fail(ERROR_INVALID_PARAMETER);
  }
}

HINTERNET WINAPI WinHttpConnect(HINTERNET hSession, LPCWSTR pswzServerName,
                                INTERNET_PORT nServerPort, DWORD) {
  auto session = HttpTable::Instance().Find(hSession, Kind::Session);
  if (session == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  if (pswzServerName == nullptr || pswzServerName[0] == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  HttpObject connection;
  connection.kind = Kind::Connection;
  // Takes the session's time-outs as they are now; the request copies them on from here.
  connection.timeouts = session->timeouts;
  connection.host = Narrow(pswzServerName);
  connection.port = nServerPort;
  return HttpTable::Instance().Add(std::move(connection));
}

HINTERNET WINAPI WinHttpOpenRequest(HINTERNET hConnect, LPCWSTR pwszVerb, LPCWSTR pwszObjectName,
                                    LPCWSTR, LPCWSTR, LPCWSTR*, DWORD) {
  auto connection = HttpTable::Instance().Find(hConnect, Kind::Connection);
  if (connection == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  HttpObject request;
  request.kind = Kind::Request;
  request.connection = connection;
  request.timeouts = connection->timeouts;
  request.host = connection->host;
  request.port = connection->port;
  request.request.Verb = pwszVerb == nullptr ? "GET" : Narrow(pwszVerb);
  request.request.Path = pwszObjectName == nullptr ? "/" : Narrow(pwszObjectName);
  return HttpTable::Instance().Add(std::move(request));
}

BOOL WINAPI WinHttpAddRequestHeaders(HINTERNET hRequest, LPCWSTR lpszHeaders, DWORD dwHeadersLength,
                                     DWORD) {
  auto request = HttpTable::Instance().Find(hRequest, Kind::Request);
  if (request == nullptr) {
    return Fail(ERROR_INVALID_HANDLE);
  }
  if (lpszHeaders == nullptr) {
    return Fail(ERROR_INVALID_PARAMETER);
  }
  std::string headers = dwHeadersLength == static_cast<DWORD>(-1)
                            ? Narrow(lpszHeaders)
                            : Narrow(lpszHeaders, dwHeadersLength);
  // Every block must end in a line break, because blocks are simply appended: without it "A: 1"
  // followed by "B: 2" would run together as one line.
  if (headers.size() < 2 || headers.compare(headers.size() - 2, 2, "\r\n") != 0) {
    headers += "\r\n";
  }
  request->request.Headers += headers;
  return TRUE;
}

BOOL WINAPI WinHttpSendRequest(HINTERNET hRequest, LPCWSTR, DWORD, LPVOID, DWORD, DWORD,
                               DWORD_PTR) {
  auto& table = HttpTable::Instance();
  auto request = table.Find(hRequest, Kind::Request);
  if (request == nullptr) {
    return Fail(ERROR_INVALID_HANDLE);
  }
  if (request->stage != Stage::Opened) {
    return Fail(ERROR_WINHTTP_INCORRECT_HANDLE_STATE);
  }
  if (!IsNumericAddress(request->host)) {
    auto connection = request->connection.lock();
    // The lookup is remembered on the connection, so its further requests skip it. If the
    // connection is closed there is nowhere to remember it, and the name is looked up at this
    // send.
    if (connection == nullptr || !connection->resolved) {
      if (!table.Resolve(request->host)) {
        return Fail(ERROR_WINHTTP_NAME_NOT_RESOLVED);
      }
      if (connection != nullptr) {
        connection->resolved = true;
      }
    }
  }
  // On failure the connection forgets its lookup, so the next send by name resolves again. The
  // stage is still Opened, which permits that retry.
  if (!Ask(*request)) {
    if (auto connection = request->connection.lock()) {
      connection->resolved = false;
    }
    return Fail(ERROR_WINHTTP_CANNOT_CONNECT);
  }
  request->stage = Stage::Sent;
  return TRUE;
}

BOOL WINAPI WinHttpReceiveResponse(HINTERNET hRequest, LPVOID) {
  auto request = HttpTable::Instance().Find(hRequest, Kind::Request);
  if (request == nullptr) {
    return Fail(ERROR_INVALID_HANDLE);
  }
  if (request->stage != Stage::Sent) {
    return Fail(ERROR_WINHTTP_INCORRECT_HANDLE_STATE);
  }
  const int receive = request->timeouts.receive;
  // Capped before the cast: a DWORD above 0x7FFFFFFF could turn negative, and Outlasts would take
  // that for no limit.
  const int head = static_cast<int>(std::min<DWORD>(request->headTimeout, 0x7FFFFFFF));
  const standin::HttpAnswer& answer = request->answer;
  const std::int64_t delay = answer.DelayMilliseconds;
  const std::int64_t drip = answer.DripMilliseconds;
  if (Outlasts(delay, receive) || Outlasts(delay, head) || Outlasts(drip, receive)) {
    // The smaller of the limits that are set. With the defaults, a delay of 40000 ends after
    // 30000. A delay of 1000 followed by a drip of 40000 ends after 31000, because the first wait
    // succeeds and the second runs into the limit.
    const int first = receive > 0 && (head <= 0 || receive < head) ? receive : head;
    Pass((Outlasts(delay, first) ? 0 : delay) + first);
    return Fail(ERROR_WINHTTP_TIMEOUT);
  }
  const std::size_t headBytes = answer.ExtraHeadBytes == std::string::npos
                                    ? std::string::npos
                                    : kPlainHeadBytes + answer.ExtraHeadBytes;
  // The largest size_t marks an endless head, so it exceeds any limit that is set. A limit of 0
  // means none.
  const bool overflows = request->mostHeadBytes > 0 && headBytes > request->mostHeadBytes;
  // An endless head that no size stops ends with the head's time-out.
  const std::int64_t bytes =
      overflows ? request->mostHeadBytes
                : static_cast<std::int64_t>(std::min<std::size_t>(headBytes, 0x7FFFFFFF));
  // Bytes past the size limit are not waited for. An endless head at 1 ms a byte reaches the
  // default 65536 bytes after 65536 ms and overflows; at 2 ms it would need 131072 ms, so the
  // head's 90000 ms run out first.
  const std::int64_t arrival = delay + drip * bytes;
  if ((headBytes == std::string::npos && !overflows) || Outlasts(arrival, head)) {
    Pass(head > 0 ? head : 0x7FFFFFFF);
    return Fail(ERROR_WINHTTP_TIMEOUT);
  }
  // The time passes before the outcome is reported, so an oversized head or a connection closed
  // without an answer also costs its wait.
  Pass(arrival);
  if (overflows) {
    return Fail(ERROR_WINHTTP_HEADER_SIZE_OVERFLOW);
  }
  if (answer.Status == 0) {
    return Fail(ERROR_WINHTTP_CONNECTION_ERROR);
  }
  request->stage = Stage::Received;
  return TRUE;
}

BOOL WINAPI WinHttpQueryHeaders(HINTERNET hRequest, DWORD dwInfoLevel, LPCWSTR, LPVOID lpBuffer,
                                LPDWORD lpdwBufferLength, LPDWORD) {
  auto request = HttpTable::Instance().Find(hRequest, Kind::Request);
  if (request == nullptr) {
    return Fail(ERROR_INVALID_HANDLE);
  }
  if (request->stage != Stage::Received) {
    return Fail(ERROR_WINHTTP_INCORRECT_HANDLE_STATE);
  }
  // The level must be exactly the status code combined with the number flag; the text form is
  // refused. A buffer that is too small gets the needed size written back.
  if (dwInfoLevel != (WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER) ||
      lpBuffer == nullptr || lpdwBufferLength == nullptr) {
    return Fail(ERROR_INVALID_PARAMETER);
  }
  if (*lpdwBufferLength < sizeof(DWORD)) {
    *lpdwBufferLength = sizeof(DWORD);
    return Fail(ERROR_INSUFFICIENT_BUFFER);
  }
  std::memcpy(lpBuffer, &request->answer.Status, sizeof(DWORD));
  *lpdwBufferLength = sizeof(DWORD);
  return TRUE;
}

BOOL WINAPI WinHttpReadData(HINTERNET hRequest, LPVOID lpBuffer, DWORD dwNumberOfBytesToRead,
                            LPDWORD lpdwNumberOfBytesRead) {
  auto request = HttpTable::Instance().Find(hRequest, Kind::Request);
  if (request == nullptr) {
    return Fail(ERROR_INVALID_HANDLE);
  }
  if (request->stage != Stage::Received) {
    return Fail(ERROR_WINHTTP_INCORRECT_HANDLE_STATE);
  }
  const std::string& body = request->answer.Body;
  std::size_t most = dwNumberOfBytesToRead;
  // A dripping body yields one byte per call, each after its own wait. "abc" at 100 ms takes three
  // reads of 100 ms, and a fourth returns 0 bytes at once because the offset has reached the end.
  if (const DWORD drip = request->answer.DripMilliseconds;
      drip > 0 && request->readOffset < body.size()) {
    // The offset does not move on a time-out, so no byte of the body is skipped.
    if (Outlasts(drip, request->timeouts.receive)) {
      Pass(request->timeouts.receive);
      return Fail(ERROR_WINHTTP_TIMEOUT);
    }
    Pass(drip);
    most = std::min<std::size_t>(most, 1);
  }
  // The offset grows only by what was copied and so never passes the body's size, which keeps this
  // unsigned subtraction from wrapping.
  const std::size_t count = std::min<std::size_t>(most, body.size() - request->readOffset);
  if (count > 0) {
    std::memcpy(lpBuffer, body.data() + request->readOffset, count);
  }
  request->readOffset += count;
  *lpdwNumberOfBytesRead = static_cast<DWORD>(count);
  return TRUE;
}

BOOL WINAPI WinHttpCloseHandle(HINTERNET hInternet) {
  return HttpTable::Instance().Close(hInternet) ? TRUE : Fail(ERROR_INVALID_HANDLE);
}

namespace standin {

void ServeHttp(const std::string& host, INTERNET_PORT port, HttpServer server) {
  HttpTable::Instance().Serve(ServerKey(host, port), std::move(server));
}

void StopServingHttp(const std::string& host, INTERNET_PORT port) {
  HttpTable::Instance().StopServing(ServerKey(host, port));
}

// Counts sessions, connections and requests alike, so it reaches zero only when each has been
// closed or the table was reset.
int OpenHttpHandleCount() {
  return HttpTable::Instance().Count();
}

int HttpNameLookupCount() {
  return HttpTable::Instance().Lookups();
}

void ResetHttp() {
  HttpTable::Instance().Clear();
}

}  // namespace standin
