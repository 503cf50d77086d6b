#pragma once
// The player's answers as the clock saw them, one line each, in the form of
// the test tools' samples (tools/README.md, vlcprobe), to the file that the
// environment variable MTC_VLC_POLL_LOG names; nothing when it names none.
// For finding out, after a run against a real player, what the clock made of
// what it was told: the line can be fed to the clock again offline.
#include <string>

#include "platform/UniqueHandle.h"
#include "player/PlayerPoll.h"

class TPollRecorder {
 public:
  static constexpr char EnvironmentVariable[] = "MTC_VLC_POLL_LOG";

  // Opens the file the variable names, for appending.
  TPollRecorder();
  explicit TPollRecorder(const std::string& fileName);

  void Record(const TPlayerPoll& poll);

 private:
  UniqueFileStream FFile;
};
