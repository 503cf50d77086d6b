#pragma once
// When, within one exchange with VLC's web interface, the player read the
// status it answered: what the poller knows of the server's 20 ms wait
// before each answer, and of another client at the same server, which cuts
// that wait short.
#include <cstdint>

#include "player/Interval.h"
#include "player/PlayerPoll.h"

struct TReadWindow {
  // Our clock: the status was read within Us, likeliest at LikeliestUs.
  TRange<std::int64_t> Us;
  std::int64_t LikeliestUs = 0;
};

class TExchangeWindow {
 public:
  // Polls in the order they were sent: an answer sooner than the wait
  // counts for the polls after it too.
  TReadWindow Of(const TPlayerPoll& poll);

 private:
  // Polls still to come that count on another client cutting the server's
  // wait short, since an answer came sooner than the wait.
  int FSharedServerPolls = 0;
};
