/*
 * Stamps each event, writes it as one line and flushes, so that what was logged survives if the
 * process is killed. Until Open has succeeded, Write does nothing; binary mode keeps the line end
 * a single byte.
 */
#include "player/PlayerLog.h"

#include <cstdio>

#include "platform/PerformanceClock.h"

namespace standin_player {

bool PlayerLog::Open(const std::string& path) {
  file_.Reset(std::fopen(path.c_str(), "wb"));
  return static_cast<bool>(file_);
}

void PlayerLog::Write(const std::string& event) {
  if (!file_) {
    return;
  }
  const std::string line = std::to_string(PerformanceMicroseconds()) + ' ' + event + '\n';
  std::fwrite(line.data(), 1, line.size(), file_.Get());
  std::fflush(file_.Get());
}

}  // namespace standin_player
