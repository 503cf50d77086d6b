#pragma once
// The loopback output's log file: one line per short or long message, written and
// flushed at once. See LoopbackMidiControl.h for the format.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/UniqueHandle.h"

namespace loopback {

class LoopbackLog {
 public:
  // Empties the file; false when it cannot be written.
  bool Open(const std::string& path);
  bool IsOpen() const { return static_cast<bool>(file_); }
  void Message(std::uint64_t microseconds, std::uint32_t value);
  void LongMessage(std::uint64_t microseconds, const std::uint8_t* bytes, std::size_t length);
  void Note(std::uint64_t microseconds, const char* text);
  void Close() { file_.Reset(); }

 private:
  void Write(const char* line, std::size_t length);

  UniqueFileStream file_;
};

}  // namespace loopback
