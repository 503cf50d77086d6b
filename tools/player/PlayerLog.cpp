#include "player/PlayerLog.h"

#include "platform/win32/loopback/PerformanceClock.h"

namespace standin_player {

bool PlayerLog::Open(const std::string& path) {
  file_.reset(std::fopen(path.c_str(), "wb"));
  return file_ != nullptr;
}

void PlayerLog::Write(const std::string& event) {
  if (!file_) {
    return;
  }
  const std::string line = std::to_string(loopback::PerformanceMicroseconds()) + ' ' + event + '\n';
  std::fwrite(line.data(), 1, line.size(), file_.get());
  std::fflush(file_.get());
}

}  // namespace standin_player
