#include "player/ExchangeWindow.h"

#include <algorithm>

namespace {

// VLC's web server reads the status as soon as a request has arrived and then
// waits 20 ms before it answers: the status was read between the request and
// the answer less that wait (a little less, for the wait's own slack). Where
// a point is needed, the excess of a poll over the wait is mostly on the way
// back: recordings of the real player fit one line best with the status read
// a quarter of the way into it.
constexpr std::int64_t kAnswerWaitUs = 19500;
constexpr std::int64_t kShareOfExcessBeforeRead = 4;
// An answer sooner than the wait shows another client at the server; its
// waits count as cut short for this many polls after the last such answer
// (a few seconds).
constexpr int kSharedServerPolls = 200;

}  // namespace

TReadWindow TExchangeWindow::Of(const TPlayerPoll& poll) {
  const std::int64_t receivedUs = std::max(poll.ReceivedUs, poll.SentUs);
  const std::int64_t roundTrip = receivedUs - poll.SentUs;
  if (roundTrip < kAnswerWaitUs) {
    FSharedServerPolls = kSharedServerPolls;
  } else if (FSharedServerPolls > 0) {
    --FSharedServerPolls;
  }
  if (FSharedServerPolls > 0) {
    // The server wakes early for any other client's request (a second
    // program polling, a browser) and then answers before its wait is out:
    // while that happens, the status was read at some moment of the
    // exchange, whatever its length.
    return {{poll.SentUs, receivedUs}, poll.SentUs + roundTrip / 2};
  }
  const std::int64_t excess = roundTrip - kAnswerWaitUs;
  return {{poll.SentUs, poll.SentUs + excess}, poll.SentUs + excess / kShareOfExcessBeforeRead};
}
