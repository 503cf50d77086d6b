/*
 * Serves a small HTTP interface that reports and changes the PlayerState it holds by reference,
 * from a background thread. Start opens the listener and launches Serve, which takes clients
 * strictly one after another. Answer collects the request head, then checks its form, the
 * credentials and the path in that order, and ApplyCommand changes the state before the status is
 * built. The destructor undoes whatever part of Start succeeded.
 */
#include "player/WebInterface.h"

#include <ws2tcpip.h>

#include <cstdio>
#include <cstdlib>

#include "platform/Base64.h"

namespace standin_player {

namespace {

// Tested before each recv, so a request can pass it by less than one buffer: 16383 bytes plus a
// full 2048 makes 18431.
constexpr std::size_t kMostHeaderBytes = 16384;

std::string Reply(int status, const char* reason, const std::string& type,
                  const std::string& body) {
  // Appended piece by piece: GCC 12's -Wrestrict takes the chain of temporaries
  // that operator+ makes for an overlapping copy in the 32-bit build.
  std::string reply = "HTTP/1.1 ";
  reply += std::to_string(status);
  reply += ' ';
  reply += reason;
  reply += "\r\nContent-Type: ";
  reply += type;
  reply += "\r\nContent-Length: ";
  reply += std::to_string(body.size());
  reply += "\r\nConnection: close\r\n\r\n";
  reply += body;
  return reply;
}

// send may take only part of the bytes, so the loop goes on from the first unsent one. A failure
// just ends the reply, as Serve closes the connection either way.
void SendAll(SOCKET client, const std::string& bytes) {
  std::size_t sent = 0;
  while (sent < bytes.size()) {
    const int count = send(client, bytes.data() + sent, static_cast<int>(bytes.size() - sent), 0);
    if (count <= 0) {
      return;
    }
    sent += static_cast<std::size_t>(count);
  }
}

// The value after "name=" in a query, up to the next '&'.
std::string QueryValue(const std::string& query, const std::string& name) {
  const std::size_t at = query.find(name + "=");
  if (at == std::string::npos) {
    return {};
  }
  const std::size_t start = at + name.size() + 1;
  // For "command=seek&val=120" and "val", the match is at 13 and the value starts at 17. With no
  // further '&', the count wraps to a huge number and substr stops at the end, giving "120".
  return query.substr(start, query.find('&', start) - start);
}

}  // namespace

WebInterface::WebInterface(PlayerState& state, std::string filename, HWND window)
    : state_(state), filename_(std::move(filename)), window_(window) {}

WebInterface::~WebInterface() {
  // Set before the close: the close makes a waiting accept fail, and Serve then finds the flag set
  // and leaves its loop.
  stopping_ = true;
  if (listener_ != INVALID_SOCKET) {
    closesocket(listener_);
  }
  // The thread uses members of this object, so it must end before they go; a request in progress
  // is finished first.
  if (thread_.joinable()) {
    thread_.join();
  }
  if (started_) {
    WSACleanup();
  }
}

bool WebInterface::Start(const std::string& host, std::uint16_t port, const std::string& password) {
  WSADATA data;
  if (WSAStartup(MAKEWORD(2, 2), &data) != 0) {
    std::fprintf(stderr, "vlc_standin: no Winsock\n");
    return false;
  }
  // Set before the socket work, so that the destructor calls WSACleanup even when a later step
  // here fails.
  started_ = true;
  // The empty user leaves the colon in front: password "abc" encodes ":abc" and gives "Basic
  // OmFiYw==".
  authorization_ = "Basic " + EncodeBase64(":" + password);
  listener_ = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  // inet_pton takes only a dotted IPv4 address, so a host name such as "localhost" ends here too.
  if (listener_ == INVALID_SOCKET || inet_pton(AF_INET, host.c_str(), &address.sin_addr) != 1 ||
      bind(listener_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
      listen(listener_, 8) != 0) {
    std::fprintf(stderr, "vlc_standin: cannot listen on %s:%u (%d)\n", host.c_str(), port,
                 WSAGetLastError());
    return false;
  }
  // Started last, as Serve reads authorization_ and listener_ without a lock.
  thread_ = std::thread([this] { Serve(); });
  return true;
}

void WebInterface::Serve() {
  while (!stopping_) {
    const SOCKET client = accept(listener_, nullptr, nullptr);
    if (client == INVALID_SOCKET) {
      // Keeps an accept that fails again and again from using a whole core.
      Sleep(10);
      continue;
    }
    // A client that connects and says nothing must not hold up the next.
    const DWORD timeoutMs = 2000;
    setsockopt(client, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&timeoutMs),
               sizeof timeoutMs);
    Answer(client);
    shutdown(client, SD_SEND);
    closesocket(client);
  }
}

void WebInterface::Answer(SOCKET client) {
  std::string request;
  char buffer[2048];
  while (request.find("\r\n\r\n") == std::string::npos && request.size() < kMostHeaderBytes) {
    const int count = recv(client, buffer, sizeof buffer, 0);
    if (count <= 0) {
      return;
    }
    request.append(buffer, static_cast<std::size_t>(count));
  }
  const std::size_t pathStart = request.find(' ');
  // Without any space pathStart is npos, the sum wraps to 0 and this search finds nothing either,
  // so the request gets the 400.
  const std::size_t pathEnd = request.find(' ', pathStart + 1);
  if (request.rfind("GET ", 0) != 0 || pathEnd == std::string::npos) {
    SendAll(client, Reply(400, "Bad Request", "text/plain", ""));
    return;
  }
  const std::string target = request.substr(pathStart + 1, pathEnd - pathStart - 1);
  // Compared byte for byte; the closing line break refuses a longer credential that merely begins
  // with the right one.
  if (request.find("\r\nAuthorization: " + authorization_ + "\r\n") == std::string::npos) {
    SendAll(client, Reply(401, "Unauthorized", "text/html", "<html><body>401</body></html>"));
    return;
  }
  const std::size_t question = target.find('?');
  if (target.substr(0, question) != "/requests/status.json") {
    SendAll(client, Reply(404, "Not Found", "text/plain", ""));
    return;
  }
  if (question != std::string::npos) {
    ApplyCommand(target.substr(question + 1));
  }
  SendAll(client, Reply(200, "OK", "application/json", state_.StatusJson(filename_)));
}

void WebInterface::ApplyCommand(const std::string& query) {
  const std::string command = QueryValue(query, "command");
  if (command == "pl_play" || command == "pl_forceresume") {
    state_.Play();
  } else if (command == "pl_pause") {
    state_.TogglePause();
  } else if (command == "pl_forcepause") {
    state_.Pause();
  } else if (command == "pl_stop") {
    state_.Stop();
  } else if (command == "seek") {
    // atof gives 0 for a missing or unreadable val, which seeks to the start.
    state_.Seek(std::atof(QueryValue(query, "val").c_str()));
  } else {
    return;
  }
  // Posted, not sent, so this thread does not wait for the window's. An unknown command has
  // returned above and posts nothing.
  PostMessageA(window_, WM_APP, 0, 0);
}

}  // namespace standin_player
