#include "vlcprobe/StatusClient.h"

#include <stdexcept>

namespace vlcprobe {
namespace {

std::size_t Append(char* data, std::size_t size, std::size_t count, void* body) {
  static_cast<std::string*>(body)->append(data, size * count);
  return size * count;
}

}  // namespace

StatusClient::StatusClient(const std::string& host, unsigned port, const std::string& password,
                           unsigned timeoutMilliseconds)
    : FHandle(curl_easy_init()),
      FBaseUrl("http://" + host + ":" + std::to_string(port) + "/requests/status.json"),
      // VLC's web interface has no user name, only the password.
      FCredentials(":" + password),
      FTimeoutMilliseconds(timeoutMilliseconds) {
  if (!FHandle) {
    throw std::runtime_error("curl_easy_init failed");
  }
}

StatusReply StatusClient::Request(const std::string& command) {
  CURL* handle = FHandle.get();
  StatusReply reply;
  const std::string url = command.empty() ? FBaseUrl : FBaseUrl + "?command=" + command;
  curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
  curl_easy_setopt(handle, CURLOPT_HTTPAUTH, CURLAUTH_BASIC);
  curl_easy_setopt(handle, CURLOPT_USERPWD, FCredentials.c_str());
  curl_easy_setopt(handle, CURLOPT_TIMEOUT_MS, static_cast<long>(FTimeoutMilliseconds));
  curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(FTimeoutMilliseconds));
  // A kept connection costs 40 ms more per request: VLC writes the reply's
  // head and body apart, and the body waits for the delayed acknowledgement
  // of the head. A fresh connection on the loopback costs a fraction of a
  // millisecond.
  curl_easy_setopt(handle, CURLOPT_FORBID_REUSE, 1L);
  // Timeouts by signal would interrupt the poller's sleeps.
  curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, Append);
  curl_easy_setopt(handle, CURLOPT_WRITEDATA, &reply.body);
  curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, FErrorText);
  FErrorText[0] = '\0';
  const CURLcode result = curl_easy_perform(handle);
  if (result != CURLE_OK) {
    reply.error = FErrorText[0] != '\0' ? FErrorText : curl_easy_strerror(result);
    return reply;
  }
  long status = 0;
  curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
  if (status != 200) {
    reply.error = "HTTP " + std::to_string(status) + (status == 401 ? " (wrong password)" : "");
    return reply;
  }
  reply.ok = true;
  return reply;
}

}  // namespace vlcprobe
