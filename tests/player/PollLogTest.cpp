// The reader of the poll logs recorded from a real player.
#include "PollLog.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "platform/Exception.h"

namespace {

// Feeds poll logs to the reader as text and checks the polls or the exceptions that come back.
// Read wraps a string in a stream, so a case needs no file of its own. The table pairs a line with
// the poll it must give, and one loop compares the two field by field. The remaining cases cover
// skipped comments, the replies to commands, the line number in an error and a file that cannot be
// opened.
std::vector<TPlayerPoll> Read(const std::string& text, bool withCommandReplies = false) {
  std::istringstream in(text);
  return ReadPollLog(in, withCommandReplies);
}

struct TLine {
  const char* Text;
  TPlayerPoll Poll;
};

TPlayerPoll Poll(std::int64_t sent, std::int64_t received, TPlayerState state, std::int32_t time,
                 std::int32_t length, double position, double rate, std::string title) {
  // The values go in by position, so their order here must match the order of TPlayerPoll's
  // members.
  return {sent, received, state, time, length, position, rate, std::move(title)};
}

const TLine kLines[] = {
    {"1000 1021 playing 12 600 0.020820283 1.000000 tone.wav",
     Poll(1000, 1021, TPlayerState::Playing, 12, 600, 0.020820283, 1.0, "tone.wav")},
    {"5 6 paused 4 300 0.5 1.001001 Zweiter Titel: Gr\xC3\xBC\xC3\x9F"
     "e",
     Poll(5, 6, TPlayerState::Paused, 4, 300, 0.5, 1.001001,
          "Zweiter Titel: Gr\xC3\xBC\xC3\x9F"
          "e")},
    // A stopped player names nothing: the line ends after the rate's space.
    {"7 8 stopped 0 0 0.000000000 1.000000 ", Poll(7, 8, TPlayerState::Stopped, 0, 0, 0, 1, "")},
    {"7 8 stopped 0 0 0.000000000 1.000000", Poll(7, 8, TPlayerState::Stopped, 0, 0, 0, 1, "")},
    {"9 10 unknown 0 0 0 1 x", Poll(9, 10, TPlayerState::Unknown, 0, 0, 0, 1, "x")},
    {"9 10 error Connection refused",
     Poll(9, 10, TPlayerState::Unknown, 0, 0, 0, 1, "Connection refused")},
    {"9 10 playing 1 2 0.5 1 two  spaces ",
     Poll(9, 10, TPlayerState::Playing, 1, 2, 0.5, 1, "two  spaces ")},
    {"9 10 playing 1 2 0.5 1 crlf\r", Poll(9, 10, TPlayerState::Playing, 1, 2, 0.5, 1, "crlf")},
};

TEST(PollLog, ReadsEachKindOfLine) {
  for (const TLine& line : kLines) {
    // The rows share the checks below; the trace tells which line of the log failed.
    SCOPED_TRACE(line.Text);
    const std::vector<TPlayerPoll> polls = Read(line.Text);
    // Stops the test here if the reader gave no poll, since polls[0] would then be out of bounds.
    ASSERT_EQ(polls.size(), 1u);
    EXPECT_EQ(polls[0].SentUs, line.Poll.SentUs);
    EXPECT_EQ(polls[0].ReceivedUs, line.Poll.ReceivedUs);
    EXPECT_EQ(polls[0].State, line.Poll.State);
    EXPECT_EQ(polls[0].TimeSeconds, line.Poll.TimeSeconds);
    EXPECT_EQ(polls[0].LengthSeconds, line.Poll.LengthSeconds);
    // Compared exactly: the decimal text must parse to the same double as the literal in the
    // table.
    EXPECT_EQ(polls[0].Position, line.Poll.Position);
    EXPECT_EQ(polls[0].Rate, line.Poll.Rate);
    EXPECT_EQ(polls[0].Title, line.Poll.Title);
  }
}

TEST(PollLog, SkipsCommentsAndEmptyLinesAndKeepsTheOrder) {
  const std::vector<TPlayerPoll> polls = Read(
      "# steady: a header\n"
      "\n"
      "1 2 stopped 0 0 0 1 \n"
      "# command pl_play -> 3 4 playing 0 600 0 1 tone.wav\n"
      "5 6 playing 0 600 0.001 1 tone.wav\n");
  // The reply stamped 3 4 sits in a comment and is passed over, which leaves the polls sent at 1
  // and 5.
  ASSERT_EQ(polls.size(), 2u);
  EXPECT_EQ(polls[0].SentUs, 1);
  EXPECT_EQ(polls[1].SentUs, 5);
}

TEST(PollLog, ReadsTheRepliesToCommandsWhenAsked) {
  const std::vector<TPlayerPoll> polls = Read(
      "1 2 stopped 0 0 0 1 \n"
      "# command seek&val=120 -> 3 4 playing 120 600 0.199833468 1.000000 tone.wav\n"
      "5 6 playing 120 600 0.199833468 1 tone.wav\n",
      true);
  // The reply takes its place in the order of the file: sent at 1, 3, 5.
  ASSERT_EQ(polls.size(), 3u);
  EXPECT_EQ(polls[1].SentUs, 3);
  EXPECT_EQ(polls[1].TimeSeconds, 120);
  EXPECT_EQ(polls[1].Title, "tone.wav");
}

TEST(PollLog, NamesTheLineOfWhatIsNoPoll) {
  const char* const kBroken[] = {
      "1 2 playing 0 600 0.5",        // no rate
      "1 2 dancing 0 600 0.5 1 x",    // no state
      "1 x playing 0 600 0.5 1 x",    // no stamp
      "1 2 playing 0.5 600 0.5 1 x",  // no whole second
      "1 2 playing 0 600 half 1 x",   // no position
      "1 2",                          // nothing
  };
  for (const char* broken : kBroken) {
    SCOPED_TRACE(broken);
    try {
      // The header makes the broken line the second one, so the expected number also shows that
      // skipped comment lines are counted.
      Read(std::string("# header\n") + broken + "\n");
      ADD_FAILURE() << "read as a poll";
    } catch (const Exception& e) {
      // rfind from position 0 can match only at the start: this checks the prefix and leaves the
      // rest of the message free.
      EXPECT_EQ(e.Message().rfind("line 2: ", 0), 0u) << e.Message();
    }
  }
  try {
    // With replies wanted, a command comment that lacks its arrow and poll is an error and is no
    // longer skipped.
    Read("# command pl_play\n", true);
    ADD_FAILURE() << "a command without its reply was read";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "line 1: a command without its reply");
  }
}

TEST(PollLog, SaysWhichFileItCannotOpen) {
  try {
    ReadPollLogFile("/nonexistent/none.polls");
    ADD_FAILURE() << "read a file that is not there";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "cannot open /nonexistent/none.polls");
  }
}

}  // namespace
