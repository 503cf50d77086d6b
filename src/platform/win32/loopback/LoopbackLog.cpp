#include "platform/win32/loopback/LoopbackLog.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>

namespace loopback {

namespace {

constexpr char kHeader[] =
    "# loopback MIDI output: <microseconds> <packed short message, hexadecimal> or "
    "<microseconds> <long message bytes, hexadecimal>\n";
constexpr char kDigits[] = "0123456789ABCDEF";

// Formats by hand: the timer thread writes here every 10 ms, and to_chars
// neither allocates nor depends on the C runtime's printf flavour.
char* PutTime(char* out, char* end, std::uint64_t microseconds) {
  return std::to_chars(out, end, microseconds).ptr;
}

}  // namespace

bool LoopbackLog::Open(const std::string& path) {
  file_.Reset(std::fopen(path.c_str(), "wb"));
  if (file_) {
    Write(kHeader, sizeof kHeader - 1);
  }
  return IsOpen();
}

void LoopbackLog::Message(std::uint64_t microseconds, std::uint32_t value) {
  char line[48];
  char* out = PutTime(line, line + sizeof line, microseconds);
  *out++ = ' ';
  for (int shift = 28; shift >= 0; shift -= 4) {
    *out++ = kDigits[(value >> shift) & 0xF];
  }
  *out++ = '\n';
  Write(line, static_cast<std::size_t>(out - line));
}

void LoopbackLog::LongMessage(std::uint64_t microseconds, const std::uint8_t* bytes,
                              std::size_t length) {
  // A full frame is ten bytes; anything longer is cut at the line's end
  // rather than written past it.
  char line[160];
  char* out = PutTime(line, line + sizeof line, microseconds);
  const char* const last = line + sizeof line - 1;
  for (std::size_t i = 0; i < length && out + 3 <= last; ++i) {
    *out++ = ' ';
    *out++ = kDigits[bytes[i] >> 4];
    *out++ = kDigits[bytes[i] & 0xF];
  }
  *out++ = '\n';
  Write(line, static_cast<std::size_t>(out - line));
}

void LoopbackLog::Note(std::uint64_t microseconds, const char* text) {
  char line[160];
  line[0] = '#';
  line[1] = ' ';
  char* out = PutTime(line + 2, line + sizeof line, microseconds);
  *out++ = ' ';
  const std::size_t room = static_cast<std::size_t>(line + sizeof line - out) - 1;
  const std::size_t length = std::min(std::strlen(text), room);
  std::memcpy(out, text, length);
  out += length;
  *out++ = '\n';
  Write(line, static_cast<std::size_t>(out - line));
}

void LoopbackLog::Write(const char* line, std::size_t length) {
  if (file_) {
    std::fwrite(line, 1, length, file_.Get());
    std::fflush(file_.Get());
  }
}

}  // namespace loopback
