// The time code that following sends through every fault a player or its
// remote may show (a position that jumps at every report, rates 2, 4 and 32,
// the remote lost and back, a stalled stream, a seek), decoded as a receiver
// decodes it: no cycle cut short or out of step without a full frame before
// it, full frames at most four a second, and off normal speed full frames
// only. On simulated time, each timer fired at its own period.
#if !defined(_WIN32)

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "engine/FullFrame.h"
#include "engine/SimulatedGenerator.h"
#include "monitor/StreamCheck.h"
#include "platform/standin/KernelControl.h"
#include "platform/standin/MidiControl.h"
#include "platform/standin/TimerControl.h"
#include "transport/PlayerFollower.h"

namespace {

constexpr int kPollMs = 30;

struct TLogged {
  std::int64_t Us;
  standin::SentMidiMessage Message;
};

struct TPhaseCounts {
  int QuarterFrames = 0;
  int FullFrames = 0;
};

class FollowFaultStream : public GeneratorOnSimulatedTime {
 protected:
  // The player's true line: where it is at a moment of our clock.
  double PlayerSecondsAt(std::int64_t us) const {
    return FPlayerSeconds + static_cast<double>(us - FPlayerAnchorUs) * 1e-6 * FPlayerRate;
  }
  void MovePlayer(double seconds, double rate) {
    FPlayerSeconds = seconds;
    FPlayerAnchorUs = PerformanceMicroseconds();
    FPlayerRate = rate;
  }

  TVlcWebSnapshot Reporting(double seconds, double rate) const {
    TVlcWebSnapshot snapshot;
    snapshot.Connection = TVlcWebConnection::Connected;
    snapshot.Clock.State = TPlayerState::Playing;
    snapshot.Clock.Rate = rate;
    snapshot.Clock.AnchorUs = PerformanceMicroseconds();
    snapshot.Clock.AnchorSeconds = seconds;
    snapshot.Clock.JumpSerial = FSerial;
    return snapshot;
  }

  // Milliseconds of simulated time, each timer fired at its period, with a
  // snapshot from makeSnapshot every poll; what went out stamped as it went.
  template <typename MakeSnapshot>
  TPhaseCounts Phase(TMTC& mtc, TPlayerFollower& follower, int milliseconds,
                     MakeSnapshot makeSnapshot) {
    const std::size_t from = FLog.size();
    for (int ms = 0; ms < milliseconds; ++ms) {
      standin::AdvanceTime(1);
      if (ms % kPollMs == 0) {
        follower.OnSnapshot(makeSnapshot());
      }
      const UINT id = mtc.GetTimerId();
      if (id != FTimerId) {
        FTimerId = id;
        FTimerMs = 0;
      }
      if (id != 0 && ++FTimerMs % PeriodOf(id) == 0) {
        EXPECT_TRUE(standin::FireTimer(id));
      }
      Collect();
    }
    TPhaseCounts counts;
    for (std::size_t i = from; i < FLog.size(); ++i) {
      if (FLog[i].Message.bytes.empty()) {
        ++counts.QuarterFrames;
      } else {
        ++counts.FullFrames;
      }
    }
    return counts;
  }

  TPhaseCounts Playing(TMTC& mtc, TPlayerFollower& follower, int milliseconds, double rate) {
    MovePlayer(PlayerSecondsAt(PerformanceMicroseconds()), rate);
    return Phase(mtc, follower, milliseconds, [this, rate] {
      return Reporting(PlayerSecondsAt(PerformanceMicroseconds()), rate);
    });
  }

  static UINT PeriodOf(UINT id) {
    for (const standin::TimerInfo& timer : standin::ActiveTimers()) {
      if (timer.id == id) {
        return timer.delay;
      }
    }
    ADD_FAILURE() << "no timer " << id;
    return 1;
  }

  void Collect() {
    const auto sent = standin::SentMidiMessages();
    for (std::size_t i = FCollected; i < sent.size(); ++i) {
      FLog.push_back({PerformanceMicroseconds(), sent[i]});
    }
    FCollected = sent.size();
  }

  // The log in the monitor's format.
  std::string LogText() const {
    std::string text;
    char field[32];
    for (const TLogged& logged : FLog) {
      text += std::to_string(logged.Us);
      if (logged.Message.bytes.empty()) {
        std::snprintf(field, sizeof field, " %08lX",
                      static_cast<unsigned long>(logged.Message.message));
        text += field;
      }
      for (std::uint8_t byte : logged.Message.bytes) {
        std::snprintf(field, sizeof field, " %02X", byte);
        text += field;
      }
      text += '\n';
    }
    return text;
  }

  std::vector<TLogged> FLog;
  std::size_t FCollected = 0;
  UINT FTimerId = 0;
  UINT FTimerMs = 0;
  std::uint32_t FSerial = 1;
  double FPlayerSeconds = 10.0;
  std::int64_t FPlayerAnchorUs = 0;
  double FPlayerRate = 1.0;
};

TEST_F(FollowFaultStream, EveryFaultGivesAStreamAReceiverCanFollow) {
  TMTC mtc(0);
  TPlayerFollower follower(mtc);
  MovePlayer(10.0, 1.0);
  Playing(mtc, follower, 2000, 1.0);

  // A position that jumps at every report.
  int jumps = 0;
  const TPhaseCounts jumping = Phase(mtc, follower, 3000, [&] {
    ++FSerial;
    MovePlayer(PlayerSecondsAt(PerformanceMicroseconds()) + (++jumps % 2 == 0 ? -2.0 : 3.0), 1.0);
    return Reporting(FPlayerSeconds, 1.0);
  });
  EXPECT_TRUE(follower.PositionJumps());
  EXPECT_LE(jumping.FullFrames, 3000 / 250 + 1);
  // The first jump is followed as a seek, until the next ones show what it was.
  EXPECT_LE(jumping.QuarterFrames, 8);
  // Steady again: followed again once the jumps have ended.
  Playing(mtc, follower, 2500, 1.0);
  EXPECT_FALSE(follower.PositionJumps());
  EXPECT_GT(Playing(mtc, follower, 1000, 1.0).QuarterFrames, 90);

  // Rates VLC plays at, and one it reports that it cannot have.
  for (double rate : {2.0, 4.0, 32.0}) {
    SCOPED_TRACE(rate);
    const TPhaseCounts fast = Playing(mtc, follower, 2000, rate);
    EXPECT_EQ(fast.QuarterFrames, 0);
    EXPECT_GE(fast.FullFrames, 2000 / 250 - 1);
    EXPECT_LE(fast.FullFrames, 2000 / 250 + 1);
    MovePlayer(PlayerSecondsAt(PerformanceMicroseconds()), 1.0);
    Playing(mtc, follower, 1000, 1.0);
  }

  // The remote lost and back, twice, in the middle of cycles.
  for (int lost : {1013, 2507}) {
    Phase(mtc, follower, lost, [] {
      TVlcWebSnapshot snapshot;
      snapshot.Connection = TVlcWebConnection::Unreachable;
      return snapshot;
    });
    EXPECT_TRUE(mtc.IsRunning());
    EXPECT_FALSE(mtc.IsFollowing());
    Playing(mtc, follower, 1017, 1.0);
    EXPECT_TRUE(mtc.IsFollowing());
  }

  // A stalled stream: the reports stand while the player says it plays; the
  // clock runs on along its line until it finds the player stalled, then
  // holds it where it stands, and it plays on from there.
  const double stalledAt = PlayerSecondsAt(PerformanceMicroseconds());
  const std::int64_t stalledUs = PerformanceMicroseconds();
  Phase(mtc, follower, 1500, [&] {
    TVlcWebSnapshot snapshot = Reporting(stalledAt, 1.0);
    snapshot.Clock.AnchorUs = stalledUs;
    return snapshot;
  });
  ++FSerial;
  const TPhaseCounts held = Phase(mtc, follower, 2000, [&] {
    TVlcWebSnapshot snapshot = Reporting(stalledAt, 1.0);
    snapshot.Clock.Stalled = true;
    return snapshot;
  });
  EXPECT_EQ(held.QuarterFrames, 0);
  EXPECT_EQ(held.FullFrames, 1);
  MovePlayer(stalledAt, 1.0);
  Playing(mtc, follower, 1000, 1.0);

  // A seek, back and forth.
  for (double seconds : {200.0, 5.0}) {
    ++FSerial;
    MovePlayer(seconds, 1.0);
    Playing(mtc, follower, 1000, 1.0);
  }

  std::istringstream log(LogText());
  const monitor::Analysis analysis = monitor::CheckLog(log, {});
  std::string flags;
  for (const monitor::Entry& entry : analysis.entries) {
    for (const monitor::Flag& flag : entry.flags) {
      if (flag.kind != monitor::FlagKind::Spacing) {
        flags += "line " + std::to_string(entry.line) + ": " + flag.text + "\n";
      }
    }
  }
  // Spacing is the follower's on purpose: it follows the player's rate and
  // catches up on small differences.
  EXPECT_FALSE(analysis.Failed(false)) << flags;
  EXPECT_GT(analysis.summary.cycles, 150);
  EXPECT_GT(analysis.summary.fullFrames, 25);
  std::int64_t lastFullFrameUs = INT64_MIN / 2;
  for (std::size_t i = 0; i < FLog.size(); ++i) {
    if (!FLog[i].Message.bytes.empty()) {
      EXPECT_GE(FLog[i].Us - lastFullFrameUs, 250'000) << "full frame at line " << i + 1;
      lastFullFrameUs = FLog[i].Us;
    }
  }
}

}  // namespace

#endif
