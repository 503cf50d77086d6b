// vlcweb: the program's web remote (TVLCWeb) against a real VLC, printing a
// snapshot line every --every ms (see WebOptions.h for the command line):
//   us=<our clock> connection=<name> state=<name> position=<s> locked=<0|1>
//   rate=<r> serial=<n> title=<Windows-1252 text> detail=<text>
// Exit code: 0 when the last snapshot was connected, 2 unauthorized,
// 3 unreachable, 4 a bad reply, 5 still connecting, 1 a wrong command line.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "player/VlcWeb.h"
#include "player/VlcWebPoller.h"
#include "vlcweb/WebOptions.h"

namespace {

const char* ConnectionName(TVlcWebConnection connection) {
  switch (connection) {
    case TVlcWebConnection::Connecting:
      return "Connecting";
    case TVlcWebConnection::Connected:
      return "Connected";
    case TVlcWebConnection::Unauthorized:
      return "Unauthorized";
    case TVlcWebConnection::Unreachable:
      return "Unreachable";
    case TVlcWebConnection::BadReply:
      return "BadReply";
    case TVlcWebConnection::NoAnswer:
      return "NoAnswer";
  }
  // Reached by a value that no case names, so that printf still gets a string.
  return "?";
}

int ExitCodeOf(TVlcWebConnection connection) {
  switch (connection) {
    case TVlcWebConnection::Connected:
      return 0;
    case TVlcWebConnection::Unauthorized:
      return 2;
    case TVlcWebConnection::Unreachable:
    case TVlcWebConnection::NoAnswer:
      return 3;
    case TVlcWebConnection::BadReply:
      return 4;
    case TVlcWebConnection::Connecting:
      break;
  }
  // Connecting ends here, together with any value that no case names.
  return 5;
}

void Send(TVLCWeb& remote, const vlcweb::TimedOrder& order) {
  if (order.Command == "play") {
    remote.Play();
  } else if (order.Command == "pause") {
    remote.Pause();
  } else if (order.Command == "stop") {
    remote.Stop();
  } else {
    // ReadOrder lets only play, pause, stop and seek through, so what remains is a seek.
    remote.Seek(order.SeekSeconds);
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::string error;
  const auto options = vlcweb::ParseWebOptions({argv + 1, argv + argc}, error);
  if (!options) {
    std::fprintf(stderr, "vlcweb: %s\n", error.c_str());
    return 1;
  }
  const char* password = std::getenv("VLC_PASSWORD");
  // An unset variable becomes an empty password, as a string cannot be built from a null pointer.
  TVLCWeb remote({options->Host, options->Port, password == nullptr ? "" : password});
  const auto start = std::chrono::steady_clock::now();
  const auto end = start + std::chrono::duration<double>(options->Seconds);
  std::vector<bool> sent(options->Orders.size(), false);
  TVlcWebSnapshot snapshot;
  // Steps from the planned time, not from now, so that the work of a round does not add up to a
  // drift; late rounds follow without a pause until the plan is met. The defaults of 2 s and 100
  // ms plan rounds at 0 to 1900 ms, 20 lines.
  for (auto next = start; next < end;
       next += std::chrono::milliseconds(options->EveryMilliseconds)) {
    std::this_thread::sleep_until(next);
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
                             std::chrono::steady_clock::now() - start)
                             .count();
    for (std::size_t i = 0; i < sent.size(); ++i) {
      // An order goes out in the first round at or after its time: with rounds every 100 ms, one
      // for 250 waits until about 300. Orders due in the same round go in command-line order, and
      // one due after the last round is not sent.
      if (!sent[i] && elapsed >= options->Orders[i].AfterMilliseconds) {
        Send(remote, options->Orders[i]);
        sent[i] = true;
      }
    }
    snapshot = remote.Snapshot();
    // Read once, so that the printed stamp and the position belong to the same instant.
    const std::int64_t now = PerformanceMicroseconds();
    std::printf(
        "us=%lld connection=%s state=%s position=%.4f locked=%d rate=%.5f serial=%u "
        "title=%s detail=%s\n",
        static_cast<long long>(now), ConnectionName(snapshot.Connection),
        PlayerStateName(snapshot.Clock.State), snapshot.Clock.PositionAt(now),
        snapshot.Clock.Locked ? 1 : 0, snapshot.Clock.Rate,
        static_cast<unsigned>(snapshot.Clock.JumpSerial), snapshot.Title.c_str(),
        snapshot.Detail.c_str());
    // Output to a pipe or file is buffered in blocks; the flush lets a reader follow line by line.
    std::fflush(stdout);
  }
  // Judges only the last round's snapshot, so an earlier failure that has recovered still exits
  // with 0.
  return ExitCodeOf(snapshot.Connection);
}
