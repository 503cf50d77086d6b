#pragma once
// The loopback output's log file: one line per short message, written and
// flushed at once. See LoopbackMidiControl.h for the format.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

namespace loopback {

class LoopbackLog {
 public:
  // Empties the file; false when it cannot be written.
  bool Open(const std::string& path);
  bool IsOpen() const { return file_ != nullptr; }
  void Message(std::uint64_t microseconds, std::uint32_t value);
  void Note(std::uint64_t microseconds, const char* text);
  void Close() { file_.reset(); }

 private:
  struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
  };

  void Write(const char* line, std::size_t length);

  std::unique_ptr<std::FILE, FileCloser> file_;
};

}  // namespace loopback
