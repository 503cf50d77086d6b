// The probe of a real VLC is a Linux tool; its lines are the format of the
// poll recordings in tests/player/polls, which the estimator's tests read.
#if !defined(_WIN32)

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vlcprobe/PollLine.h"
#include "vlcprobe/ProbeOptions.h"

namespace vlcprobe {
namespace {

// Position is rounded to nine decimals and rate to six, whatever digits the poll holds. The title
// comes last because it may contain spaces itself; its UTF-8 bytes go out unchanged.
TEST(PollLineTest, PrintsStampsStateNumbersAndTitle) {
  TPlayerPoll poll;
  poll.SentUs = 1000;
  poll.ReceivedUs = 22500;
  poll.State = TPlayerState::Playing;
  poll.TimeSeconds = 12;
  poll.LengthSeconds = 600;
  poll.Position = 0.0208097541026;
  poll.Rate = 1.0010010004044;
  // The literal is split before the e because a hex escape takes in every hex digit after it, and
  // 9Fe would be read as one value too large for a char.
  poll.Title =
      "Zweiter Titel: Gr\xC3\xBC\xC3\x9F"
      "e";
  EXPECT_EQ(PollLine(poll),
            "1000 22500 playing 12 600 0.020809754 1.001001 Zweiter Titel: Gr\xC3\xBC\xC3\x9F"
            "e");
}

// Seven fields and their separators are there even without a title, so a reader can split at the
// first seven spaces. The unset fields show the defaults of a poll: zeros, and a rate of 1.
TEST(PollLineTest, AnEmptyTitleLeavesTheSeparatorBeforeIt) {
  TPlayerPoll poll;
  poll.SentUs = 5;
  poll.ReceivedUs = 6;
  poll.State = TPlayerState::Stopped;
  EXPECT_EQ(PollLine(poll), "5 6 stopped 0 0 0.000000000 1.000000 ");
}

// One poll is one line, so each line feed or carriage return becomes a space; a break let through
// would start a false record. In an error line the word error stands where the state would.
TEST(PollLineTest, TitlesAndErrorsStayOnOneLine) {
  TPlayerPoll poll;
  poll.SentUs = 1;
  poll.ReceivedUs = 2;
  poll.State = TPlayerState::Unknown;
  poll.Title = "a\nb\rc";
  EXPECT_EQ(PollLine(poll), "1 2 unknown 0 0 0.000000000 1.000000 a b c");
  EXPECT_EQ(PollErrorLine(1, 2, "HTTP 401\n(wrong password)"),
            "1 2 error HTTP 401 (wrong password)");
}

// port and password are what the environment gives, null where the variable is not set. error is a
// piece of the expected message, not the whole of it.
struct OptionsCase {
  const char* name;
  std::vector<std::string> args;
  const char* port;
  const char* password;
  // Empty: the arguments are good.
  const char* error;
};

class ProbeOptionsTest : public ::testing::TestWithParam<OptionsCase> {};

TEST_P(ProbeOptionsTest, AcceptsGoodAndNamesTheFault) {
  const OptionsCase& c = GetParam();
  std::string error;
  const auto options = ParseProbeOptions(c.args, c.port, c.password, error);
  if (*c.error == '\0') {
    EXPECT_TRUE(options) << error;
  } else {
    EXPECT_FALSE(options);
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
  }
}

// 65536 is one above the highest port and gets the same message as no port at all. --at takes two
// values, milliseconds and a command, so 500 alone counts as a missing value.
INSTANTIATE_TEST_SUITE_P(
    VlcProbeOptions, ProbeOptionsTest,
    ::testing::Values(
        OptionsCase{"FromTheEnvironment", {}, "8080", "pw", ""},
        OptionsCase{
            "OnTheCommandLine", {"--port", "8080", "--password", "pw"}, nullptr, nullptr, ""},
        OptionsCase{"NoPort", {}, nullptr, "pw", "no port"},
        OptionsCase{"PortTooHigh", {"--port", "65536"}, nullptr, "pw", "no port"},
        OptionsCase{"BadEnvironmentPort", {}, "80x", "pw", "VLC_PORT is not a port"},
        OptionsCase{"NoPassword", {"--port", "8080"}, nullptr, nullptr, "no password"},
        OptionsCase{"MissingValue", {"--poll-ms"}, "8080", "pw", "--poll-ms needs a value"},
        OptionsCase{"NotANumber", {"--poll-ms", "2x"}, "8080", "pw", "not a whole number"},
        OptionsCase{"NegativeSeconds", {"--seconds", "-1"}, "8080", "pw", "not a number"},
        OptionsCase{"AtWithoutCommand", {"--at", "500"}, "8080", "pw", "--at needs a value"},
        OptionsCase{"ZeroTimeout", {"--timeout-ms", "0"}, "8080", "pw", "above 0"},
        OptionsCase{"CommandAndAt",
                    {"--command", "pl_play", "--at", "5", "pl_stop"},
                    "8080",
                    "pw",
                    "do not go together"},
        OptionsCase{"Unknown", {"--fast"}, "8080", "pw", "unknown argument --fast"}),
    [](const auto& info) { return std::string(info.param.name); });

// The command line wins over the environment: port 9090 over 8080, password cli over the other. A
// poll interval of 0 is accepted, though a timeout of 0 is not.
TEST(ProbeOptionsTest, ReadsEveryOption) {
  std::string error;
  const auto options =
      ParseProbeOptions({"--host", "localhost", "--port", "9090", "--password", "cli",
                         "--timeout-ms", "300", "--poll-ms", "0", "--seconds", "2.5", "--at", "500",
                         "pl_play", "--at", "100", "seek&val=120"},
                        "8080", "environment", error);
  // Stops the test here on failure, as the lines below dereference the result.
  ASSERT_TRUE(options) << error;
  EXPECT_EQ(options->host, "localhost");
  EXPECT_EQ(options->port, 9090u);
  EXPECT_EQ(options->password, "cli");
  EXPECT_EQ(options->timeoutMilliseconds, 300u);
  EXPECT_EQ(options->pollMilliseconds, 0u);
  EXPECT_DOUBLE_EQ(options->seconds, 2.5);
  ASSERT_EQ(options->timedCommands.size(), 2u);
  // Timed commands keep the order they were given in and are not sorted by time: 500 stays first,
  // 100 second.
  EXPECT_EQ(options->timedCommands[1].afterMilliseconds, 100u);
  EXPECT_EQ(options->timedCommands[1].command, "seek&val=120");
  EXPECT_FALSE(options->command);
}

}  // namespace
}  // namespace vlcprobe

#endif
