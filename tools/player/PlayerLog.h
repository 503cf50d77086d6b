#pragma once
// The stand-in player's log, one line per event, each flushed at once:
//
//   <microseconds> start <title>
//   <microseconds> WM_KEYDOWN <virtual-key code, 2 hex> <lParam, 8 hex>
//   <microseconds> WM_KEYUP <virtual-key code, 2 hex> <lParam, 8 hex>
//   <microseconds> state playing|paused|stopped    (after each space or S key-down)
//   <microseconds> title <title>                   (after each change)
//   <microseconds> exit
//
// The time stamps are microseconds of the performance counter, the time base
// of the loopback MIDI log, so that key strokes and time code line up.
#include <string>

#include "platform/UniqueHandle.h"

namespace standin_player {

class PlayerLog {
 public:
  // Empties the file; false when it cannot be written.
  bool Open(const std::string& path);
  void Write(const std::string& event);

 private:
  UniqueFileStream file_;
};

}  // namespace standin_player
