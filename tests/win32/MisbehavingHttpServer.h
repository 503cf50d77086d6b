#pragma once
// A web server of the test's own on 127.0.0.1 (a port the system picks), on
// a thread of its own, that answers in one wrong way: never, a byte at a
// time, with header lines that never end, with a redirect, or as a plain
// status.json. It shows what the real WinHTTP does with each.
#include <winsock2.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

enum class TServerWay {
  Silent,          // reads the request, then holds the connection open
  DripHeaders,     // a status line, then a header a byte every 100 ms, for 2.5 s
  EndlessHeaders,  // header lines as fast as the socket takes them, for 2.5 s
  Redirect,        // 302 to the location given
  Answer           // 200 with a small status.json
};

class TMisbehavingHttpServer {
 public:
  explicit TMisbehavingHttpServer(TServerWay way, std::string location = {});
  ~TMisbehavingHttpServer();
  TMisbehavingHttpServer(const TMisbehavingHttpServer&) = delete;
  TMisbehavingHttpServer& operator=(const TMisbehavingHttpServer&) = delete;

  bool Listening() const { return FListener != INVALID_SOCKET; }
  u_short Port() const { return FPort; }
  // The head of each request that arrived, whole.
  std::vector<std::string> Requests() const;

 private:
  void Run();
  void Serve(SOCKET client);
  // False once the test ends or the client has gone.
  bool Hold(SOCKET client, int milliseconds);

  const TServerWay FWay;
  const std::string FLocation;
  SOCKET FListener = INVALID_SOCKET;
  u_short FPort = 0;
  std::atomic<bool> FStopping{false};
  mutable std::mutex FMutex;
  std::vector<std::string> FRequests;
  std::thread FThread;
};
