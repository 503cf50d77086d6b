/*
 * Appends one text line per poll to a log file chosen when the recorder is built. An empty file
 * name or a failed open leaves no stream, and Record then does nothing.
 */
#include "player/PollRecorder.h"

#include <cstdio>
#include <cstdlib>

namespace {

std::string FileNameFromEnvironment() {
  const char* name = std::getenv(TPollRecorder::EnvironmentVariable);
  // A std::string must not be built from a null pointer, so an unset variable becomes the empty
  // name.
  return name == nullptr ? std::string() : std::string(name);
}

}  // namespace

TPollRecorder::TPollRecorder() : TPollRecorder(FileNameFromEnvironment()) {}

TPollRecorder::TPollRecorder(const std::string& fileName)
    : FFile(fileName.empty() ? nullptr : std::fopen(fileName.c_str(), "a")) {}

void TPollRecorder::Record(const TPlayerPoll& poll) {
  if (!FFile) {
    return;
  }
  // The fraction with all its digits: the clock reads the length from them.
  std::fprintf(FFile.Get(), "%lld %lld %s %lld %lld %.17g %.6f %s\n",
               static_cast<long long>(poll.SentUs), static_cast<long long>(poll.ReceivedUs),
               PlayerStateName(poll.State), static_cast<long long>(poll.TimeSeconds),
               static_cast<long long>(poll.LengthSeconds), poll.Position, poll.Rate,
               poll.Title.c_str());
  // Flushed line by line, so a crash loses none already recorded.
  std::fflush(FFile.Get());
}
