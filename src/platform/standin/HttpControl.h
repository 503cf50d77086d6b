#pragma once
// Test control of the stand-in's WinHTTP: web servers on host and port that
// answer each request by a function, and the count of open handles.
#include <functional>
#include <string>

#include "platform/standin/WinHttp.h"

namespace standin {

struct HttpRequest {
  std::string Verb;
  // Path and query, as the request named them.
  std::string Path;
  // Every header added to the request, each ending in "\r\n".
  std::string Headers;
};

struct HttpAnswer {
  // 0: the server closes the connection without an answer.
  DWORD Status = 200;
  std::string Body;
  // From the request's arrival to the answer, on the stand-in's clock; more
  // than the receive time-out is a time-out.
  DWORD DelayMilliseconds = 0;
  // A 3xx status sends the client here ("http://host:port/path").
  std::string Location;
  // Header bytes beyond the status line's; npos: header lines without end.
  std::size_t ExtraHeadBytes = 0;
  // Head and body come a byte every so many ms; 0: at once.
  DWORD DripMilliseconds = 0;
};

// Called when a request is sent, on the sender's thread; the server reads
// its state then, as a real one reads it on arrival.
using HttpServer = std::function<HttpAnswer(const HttpRequest&)>;

// Replaces any server on that host and port.
void ServeHttp(const std::string& host, INTERNET_PORT port, HttpServer server);
// The port is closed again: connections are refused.
void StopServingHttp(const std::string& host, INTERNET_PORT port);
int OpenHttpHandleCount();
// How often a host name (not a numeric address) was looked up.
int HttpNameLookupCount();
// No servers, no handles.
void ResetHttp();

}  // namespace standin
