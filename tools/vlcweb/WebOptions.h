#pragma once
// vlcweb's command line:
//   vlcweb --port P [--host H] [--seconds S] [--every MS] [--command C@MS]...
// The password comes from the environment variable VLC_PASSWORD (never the
// command line, where the process list shows it). C is play, pause, stop or
// seek=N (whole seconds), sent MS milliseconds after the start.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vlcweb {

struct TimedOrder {
  std::string Command;
  std::int32_t SeekSeconds = 0;
  int AfterMilliseconds = 0;
};

struct WebOptions {
  std::string Host = "127.0.0.1";
  std::uint16_t Port = 0;
  double Seconds = 2.0;
  int EveryMilliseconds = 100;
  std::vector<TimedOrder> Orders;
};

// Empty with a reason in error when the line is wrong.
std::optional<WebOptions> ParseWebOptions(const std::vector<std::string>& args, std::string& error);

}  // namespace vlcweb
