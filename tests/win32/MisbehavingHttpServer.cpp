/*
 * Runs a small Winsock server for one client at a time. The constructor binds and listens, and
 * starts the thread last; Run accepts, and Serve reads the request head, records it and then
 * behaves as FWay says. The thread and its owner share the stop flag, which is atomic, and the
 * request list, which the mutex guards. Loops test the flag between limited waits, so that the
 * destructor can join the thread.
 */
#include "win32/MisbehavingHttpServer.h"

#include <ws2tcpip.h>

#include <chrono>

namespace {

// A peer that drips or floods lets go after this long, so that a call it
// keeps waiting ends within the test.
constexpr int kMisbehaveMs = 2500;

constexpr char kStatusJson[] =
    R"({"state":"playing","time":12,"length":600,"position":0.02,"rate":1,"currentplid":4,)"
    R"("information":{"category":{"meta":{"filename":"tone.wav"}}},"apiversion":3})";

// A send may take only part of the data, so this goes on from where the last one stopped. False
// means that the connection failed.
bool SendAll(SOCKET client, const std::string& data) {
  std::size_t sent = 0;
  while (sent < data.size()) {
    const int n = send(client, data.data() + sent, static_cast<int>(data.size() - sent), 0);
    if (n <= 0) {
      return false;
    }
    sent += static_cast<std::size_t>(n);
  }
  return true;
}

// Readable within the time, for a socket of ours.
bool Readable(SOCKET socket, int milliseconds) {
  // Winsock ignores the first argument of select. A waiting connection counts as readable, and so
  // does a peer that has closed. 20 ms becomes 0 s and 20000 microseconds.
  fd_set set;
  FD_ZERO(&set);
  FD_SET(socket, &set);
  timeval wait{milliseconds / 1000, (milliseconds % 1000) * 1000};
  return select(0, &set, nullptr, nullptr, &wait) == 1;
}

}  // namespace

TMisbehavingHttpServer::TMisbehavingHttpServer(TServerWay way, std::string location)
    : FWay(way), FLocation(std::move(location)) {
  WSADATA data;
  if (WSAStartup(MAKEWORD(2, 2), &data) != 0) {
    return;
  }
  FListener = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the system choose a free port; getsockname then writes the chosen one back into
  // address.
  address.sin_port = 0;
  int length = sizeof address;
  if (FListener == INVALID_SOCKET ||
      bind(FListener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      listen(FListener, 8) != 0 ||
      getsockname(FListener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    if (FListener != INVALID_SOCKET) {
      closesocket(FListener);
    }
    // Listening() tests for this value, and no thread is started.
    FListener = INVALID_SOCKET;
    return;
  }
  FPort = ntohs(address.sin_port);
  FThread = std::thread([this] { Run(); });
}

TMisbehavingHttpServer::~TMisbehavingHttpServer() {
  // The flag comes first, or the join would never end; the listener is closed after the join
  // because Run uses it until then.
  FStopping = true;
  if (FThread.joinable()) {
    FThread.join();
  }
  if (FListener != INVALID_SOCKET) {
    closesocket(FListener);
  }
  WSACleanup();
}

std::vector<std::string> TMisbehavingHttpServer::Requests() const {
  std::lock_guard lock(FMutex);
  return FRequests;
}

// Waits in steps of 20 ms to notice a stop soon. Bytes that arrive are read and dropped; a recv of
// 0 or less means that the client has gone.
bool TMisbehavingHttpServer::Hold(SOCKET client, int milliseconds) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  while (!FStopping && std::chrono::steady_clock::now() < end) {
    if (Readable(client, 20)) {
      char byte;
      if (recv(client, &byte, 1, 0) <= 0) {
        return false;
      }
    }
  }
  return !FStopping;
}

void TMisbehavingHttpServer::Run() {
  while (!FStopping) {
    if (!Readable(FListener, 20)) {
      continue;
    }
    const SOCKET client = accept(FListener, nullptr, nullptr);
    if (client != INVALID_SOCKET) {
      Serve(client);
      closesocket(client);
    }
  }
}

void TMisbehavingHttpServer::Serve(SOCKET client) {
  std::string head;
  // The blank line may be split between two reads, so the search covers the whole head so far. A
  // client that stalls for 2 s is dropped unrecorded.
  while (head.find("\r\n\r\n") == std::string::npos) {
    if (FStopping || !Readable(client, 2000)) {
      return;
    }
    char buffer[1024];
    const int n = recv(client, buffer, sizeof buffer, 0);
    if (n <= 0) {
      return;
    }
    head.append(buffer, static_cast<std::size_t>(n));
  }
  {
    // Recorded before any answer goes out, so a client that has its answer finds the request in
    // Requests().
    std::lock_guard lock(FMutex);
    FRequests.push_back(head);
  }
  switch (FWay) {
    case TServerWay::Silent:
      while (Hold(client, 1000)) {
      }
      return;
    case TServerWay::DripHeaders:
      if (!SendAll(client, "HTTP/1.1 200 OK\r\nX-Drip: ")) {
        return;
      }
      // 2500 / 100 gives 25 rounds of one byte each; the header line is never ended.
      for (int i = 0; i < kMisbehaveMs / 100 && Hold(client, 100) && SendAll(client, "a"); ++i) {
      }
      return;
    case TServerWay::EndlessHeaders: {
      if (!SendAll(client, "HTTP/1.1 200 OK\r\n")) {
        return;
      }
      const std::string line = "X-Filler: " + std::string(100, 'a') + "\r\n";
      std::string lines;
      // A line has 10 + 100 + 2 = 112 bytes, so each send offers 11200.
      for (int i = 0; i < 100; ++i) {
        lines += line;
      }
      const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kMisbehaveMs);
      while (!FStopping && std::chrono::steady_clock::now() < end && SendAll(client, lines)) {
      }
      return;
    }
    case TServerWay::Redirect:
      SendAll(client, "HTTP/1.1 302 Found\r\nLocation: " + FLocation +
                          "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
      return;
    case TServerWay::Answer:
      // sizeof counts the closing zero of the literal, which is not sent, hence the minus one.
      SendAll(client, "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " +
                          std::to_string(sizeof kStatusJson - 1) + "\r\nConnection: close\r\n\r\n" +
                          kStatusJson);
      return;
  }
}
