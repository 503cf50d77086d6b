#pragma once
// When Art-Net time code goes out: one packet as each frame begins on the
// show's clock, and one at once when the show jumps to another frame (a seek,
// a Reset), starts, stops or changes its rate; while it stands, nothing more.
// Desks take a packet for the frame it names from the moment it arrives, so
// a packet is never sent early or twice for one frame. While following, the
// show's line moves by a few milliseconds as the player's clock is learnt;
// one taken back across a frame's beginning is not a jump: the desk keeps the
// frame it has until the next one begins, as the MIDI time code waits for
// its next piece, rather than being sent the frame before and then that one
// again.
#include <optional>

#include "outputs/ArtTimeCode.h"
#include "outputs/ShowClock.h"

class TArtNetSchedule {
 public:
  // The packet due at this reading of the show, if any.
  std::optional<TArtTimeCode> Due(const TShowReading& reading, std::uint8_t streamId);
  // The next reading sends whatever the show is at (after a resend is wanted,
  // such as a new destination).
  void Forget() { FLast.reset(); }

 private:
  struct TSent {
    std::int64_t Frame;
    TShowReading Reading;
  };
  std::optional<TSent> FLast;
};
