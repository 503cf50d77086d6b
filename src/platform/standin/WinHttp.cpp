#include "platform/standin/WinHttp.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

#include "platform/standin/HttpControl.h"
#include "platform/standin/Kernel.h"
#include "platform/standin/MessageQueue.h"

namespace {

// WinHTTP's own defaults: name resolution unlimited, the others in ms.
struct Timeouts {
  int resolve = 0;
  int connect = 60000;
  int send = 30000;
  int receive = 30000;
};

enum class Kind { Session, Connection, Request };
enum class Stage { Opened, Sent, Received };

struct HttpObject {
  Kind kind = Kind::Session;
  Timeouts timeouts;
  std::string host;
  INTERNET_PORT port = 0;
  standin::HttpRequest request;
  Stage stage = Stage::Opened;
  standin::HttpAnswer answer;
  std::size_t readOffset = 0;
};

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

class HttpTable {
 public:
  static HttpTable& Instance() {
    static HttpTable table;
    return table;
  }

  HINTERNET Add(HttpObject object) {
    std::lock_guard lock(mutex_);
    next_ += 4;
    objects_.emplace(next_, std::make_shared<HttpObject>(std::move(object)));
    return reinterpret_cast<HINTERNET>(next_);
  }

  // The object stays valid for a caller that holds it while another thread
  // closes the handle; a handle's calls come from one thread at a time.
  std::shared_ptr<HttpObject> Find(HINTERNET handle, Kind kind) {
    std::lock_guard lock(mutex_);
    auto found = objects_.find(reinterpret_cast<std::uintptr_t>(handle));
    if (found == objects_.end() || found->second->kind != kind) {
      return nullptr;
    }
    return found->second;
  }

  bool Close(HINTERNET handle) {
    std::lock_guard lock(mutex_);
    return objects_.erase(reinterpret_cast<std::uintptr_t>(handle)) == 1;
  }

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
    return static_cast<int>(objects_.size());
  }

  void Clear() {
    std::lock_guard lock(mutex_);
    objects_.clear();
    servers_.clear();
  }

 private:
  std::mutex mutex_;
  std::uintptr_t next_ = 0x7000;
  std::map<std::uintptr_t, std::shared_ptr<HttpObject>> objects_;
  std::map<std::string, std::shared_ptr<standin::HttpServer>> servers_;
};

BOOL Fail(DWORD error) {
  SetLastError(error);
  return FALSE;
}

void Pass(int milliseconds) {
  standin::detail::MessageQueue::Instance().Pass(static_cast<DWORD>(std::max(milliseconds, 0)));
}

}  // namespace

HINTERNET WINAPI WinHttpOpen(LPCWSTR, DWORD, LPCWSTR, LPCWSTR, DWORD) {
  return HttpTable::Instance().Add(HttpObject{});
}

BOOL WINAPI WinHttpSetTimeouts(HINTERNET hInternet, int nResolveTimeout, int nConnectTimeout,
                               int nSendTimeout, int nReceiveTimeout) {
  auto& table = HttpTable::Instance();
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
  auto server = table.Server(ServerKey(request->host, request->port));
  if (server == nullptr) {
    return Fail(ERROR_WINHTTP_CANNOT_CONNECT);
  }
  request->answer = (*server)(request->request);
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
  const auto delay = static_cast<int>(request->answer.DelayMilliseconds);
  if (receive > 0 && delay > receive) {
    Pass(receive);
    return Fail(ERROR_WINHTTP_TIMEOUT);
  }
  Pass(delay);
  if (request->answer.Status == 0) {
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
  const std::size_t count =
      std::min<std::size_t>(dwNumberOfBytesToRead, body.size() - request->readOffset);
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

int OpenHttpHandleCount() {
  return HttpTable::Instance().Count();
}

void ResetHttp() {
  HttpTable::Instance().Clear();
}

}  // namespace standin
