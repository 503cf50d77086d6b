// vlcprobe: polls a real VLC's web interface and prints what it says, for
// recordings and end-to-end checks. See ProbeOptions.h for the command line
// and PollLine.h for what it prints.
#include <curl/curl.h>
#include <time.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <vector>

#include "player/VlcStatus.h"
#include "vlcprobe/PollLine.h"
#include "vlcprobe/ProbeOptions.h"
#include "vlcprobe/RawClock.h"
#include "vlcprobe/StatusClient.h"

namespace {

using namespace vlcprobe;

// clock_nanosleep has no raw clock; the pause between polls is short enough
// for the two clocks' rates not to matter.
void SleepUntil(std::int64_t rawMicroseconds) {
  const std::int64_t wait = rawMicroseconds - RawMicroseconds();
  if (wait > 0) {
    const timespec pause{static_cast<time_t>(wait / 1000000),
                         static_cast<long>(wait % 1000000) * 1000};
    clock_nanosleep(CLOCK_MONOTONIC, 0, &pause, nullptr);
  }
}

struct Exchanged {
  std::string line;
  bool answered = false;
};

// The line of one request, parsed as a status.
Exchanged Exchange(StatusClient& client, const std::string& command) {
  const std::int64_t sent = RawMicroseconds();
  const StatusReply reply = client.Request(command);
  const std::int64_t received = RawMicroseconds();
  if (!reply.ok) {
    return {PollErrorLine(sent, received, reply.error), false};
  }
  TVlcStatusParse parsed = ParseVlcStatus(reply.body);
  if (!parsed.Poll) {
    return {PollErrorLine(sent, received, parsed.Error), false};
  }
  parsed.Poll->SentUs = sent;
  parsed.Poll->ReceivedUs = received;
  return {PollLine(*parsed.Poll), true};
}

int SendOne(StatusClient& client, const std::string& command) {
  const Exchanged exchanged = Exchange(client, command);
  std::printf("%s\n", exchanged.line.c_str());
  return exchanged.answered ? 0 : 1;
}

int Poll(StatusClient& client, const ProbeOptions& options) {
  std::vector<TimedCommand> pending = options.timedCommands;
  std::stable_sort(pending.begin(), pending.end(), [](const auto& a, const auto& b) {
    return a.afterMilliseconds < b.afterMilliseconds;
  });
  std::size_t nextCommand = 0;
  const std::int64_t start = RawMicroseconds();
  const auto end = start + static_cast<std::int64_t>(options.seconds * 1e6);
  const std::int64_t period = static_cast<std::int64_t>(options.pollMilliseconds) * 1000;
  std::int64_t deadline = start;
  bool anyAnswer = false;
  while (RawMicroseconds() < end) {
    while (nextCommand < pending.size() &&
           RawMicroseconds() >= start + pending[nextCommand].afterMilliseconds * 1000LL) {
      const std::string& command = pending[nextCommand++].command;
      // A comment, so that a reader of the log takes only the polls as data.
      std::printf("# command %s -> %s\n", command.c_str(), Exchange(client, command).line.c_str());
    }
    const Exchanged poll = Exchange(client, "");
    anyAnswer = anyAnswer || poll.answered;
    std::printf("%s\n", poll.line.c_str());
    std::fflush(stdout);
    // A late poll moves the schedule on instead of firing a burst to catch up.
    deadline = std::max(deadline + period, RawMicroseconds());
    SleepUntil(deadline);
  }
  return anyAnswer ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  std::string error;
  const auto options =
      ParseProbeOptions(args, std::getenv("VLC_PORT"), std::getenv("VLC_PASSWORD"), error);
  if (!options) {
    std::fprintf(stderr, "vlcprobe: %s\n%s", error.c_str(), kUsage);
    return 2;
  }
  curl_global_init(CURL_GLOBAL_DEFAULT);
  int status = 1;
  try {
    StatusClient client(options->host, options->port, options->password,
                        options->timeoutMilliseconds);
    if (options->command) {
      status = SendOne(client, *options->command);
    } else {
      std::printf("# vlcprobe %s:%u every %u ms for %g s, stamps CLOCK_MONOTONIC_RAW us\n",
                  options->host.c_str(), options->port, options->pollMilliseconds,
                  options->seconds);
      status = Poll(client, *options);
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "vlcprobe: %s\n", e.what());
  }
  curl_global_cleanup();
  return status;
}
