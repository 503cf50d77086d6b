#pragma once
// Requests of VLC's /requests/status.json, one libcurl handle for all.
#include <curl/curl.h>

#include <memory>
#include <string>

namespace vlcprobe {

struct StatusReply {
  // Empty when the request failed; error then says how.
  bool ok = false;
  std::string body;
  std::string error;
};

class StatusClient {
 public:
  StatusClient(const std::string& host, unsigned port, const std::string& password,
               unsigned timeoutMilliseconds);

  // command empty: a plain poll; else a status.json command such as
  // "pl_forcepause" or "seek&val=120", passed into the query as it is.
  StatusReply Request(const std::string& command);

 private:
  struct HandleDeleter {
    void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
  };
  std::unique_ptr<CURL, HandleDeleter> FHandle;
  std::string FBaseUrl;
  std::string FCredentials;
  unsigned FTimeoutMilliseconds;
  char FErrorText[CURL_ERROR_SIZE] = {};
};

}  // namespace vlcprobe
