/*
 * Runs the whole monitor in process: arguments and a log go in, an exit code and the printed text
 * come out. LogBuilder supplies logs with exact timing, and each test bends one thing, such as a
 * late piece, a jump in time code or another frame rate, then looks for the flag or the exit code
 * that follows. The last tests cover the millisecond parser and formatter directly.
 */
#include "monitor/Monitor.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "monitor/Milliseconds.h"
#include "tools/LogBuilder.h"

namespace monitor {
namespace {

using testing::LogBuilder;

struct MonitorRun {
  int exitCode;
  std::string out;
  std::string err;
};

// The argument "-" makes the monitor read input; tests that name a file or expect a usage error
// leave input empty.
MonitorRun Monitor(const std::vector<std::string>& args, const std::string& input = "") {
  std::istringstream in(input);
  std::ostringstream out;
  std::ostringstream err;
  const int exitCode = RunMonitor(args, in, out, err);
  return {exitCode, out.str(), err.str()};
}

// Eight pieces 10 ms apart put piece 7 at 1000000 + 70000, and the next cycle starts at 1080000.
// The second time code in a row is two frames past the first, the length of one cycle.
TEST(Monitor, PrintsEachCycleAndExitsCleanWhenNothingIsFlagged) {
  const MonitorRun run = Monitor({"-"}, LogBuilder().Run({0, 0, 0, 0}, 2).Text());
  EXPECT_EQ(run.exitCode, kExitClean);
  EXPECT_NE(run.out.find("1000000       1070000  00:00:00:00  00:00:00:02"), std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find("1080000       1150000  00:00:00:02  00:00:00:04"), std::string::npos);
  EXPECT_NE(run.out.find("result: ok"), std::string::npos);
}

// The third cycle should continue at 00:00:00:04 but says 00:00:09:00, which is one step flag. The
// builder's clock runs on between the two Run calls, so spacing stays at 0.
TEST(Monitor, ExitsNonZeroWhenSomethingIsFlagged) {
  const MonitorRun run =
      Monitor({"--summary", "-"}, LogBuilder().Run({0, 0, 0, 0}, 2).Run({0, 0, 9, 0}, 1).Text());
  EXPECT_EQ(run.exitCode, kExitFlagged);
  EXPECT_EQ(run.out.find("00:00:00:02"), std::string::npos) << "summary only";
  EXPECT_NE(run.out.find("flagged pieces 0, step 1, spacing 0, message 0"), std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find("result: FLAGGED"), std::string::npos);
}

TEST(Monitor, ToleranceAndGapComeFromTheCommandLine) {
  // Piece 0 of the second cycle comes 11.5 ms after piece 7: 1.5 ms off, inside the default 3 ms
  // tolerance but outside 1.25 ms.
  const std::string log = LogBuilder().Run({0, 0, 0, 0}, 1).Shift(1500).Run({0, 0, 0, 2}, 1).Text();
  EXPECT_EQ(Monitor({"-"}, log).exitCode, kExitClean);
  EXPECT_EQ(Monitor({"--tolerance-ms", "1.25", "-"}, log).exitCode, kExitFlagged);
  // The pause makes an interval of 40 + 10 = 50 ms. It is flagged by default, but passes once the
  // gap limit is 40 ms.
  const std::string paused =
      LogBuilder().Run({0, 0, 0, 0}, 1).Shift(40'000).Run({0, 0, 0, 2}, 1).Text();
  EXPECT_EQ(Monitor({"-"}, paused).exitCode, kExitFlagged);
  EXPECT_EQ(Monitor({"--gap-ms", "40", "-"}, paused).exitCode, kExitClean);
}

TEST(Monitor, SpacingCanBeReportedWithoutFailing) {
  const std::string late =
      LogBuilder().Run({0, 0, 0, 0}, 1).Shift(5000).Run({0, 0, 0, 2}, 1).Text();
  const MonitorRun run = Monitor({"--spacing-not-fatal", "-"}, late);
  EXPECT_EQ(run.exitCode, kExitClean);
  EXPECT_NE(run.out.find("FLAG spacing: piece 0 came 15.000 ms"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("result: ok, spacing flags not counted"), std::string::npos);
  // Every other flag still fails the run.
  const std::string jump =
      LogBuilder().Run({0, 0, 0, 0}, 1).Shift(5000).Run({0, 0, 3, 0}, 1).Text();
  EXPECT_EQ(Monitor({"--spacing-not-fatal", "-"}, jump).exitCode, kExitFlagged);
}

TEST(Monitor, ReadsALogFile) {
  // The inner block closes the stream, so the log is fully written before the monitor opens it.
  // Binary mode keeps the line ends as built.
  const std::string path = ::testing::TempDir() + "monitor_test.log";
  {
    std::ofstream file(path, std::ios::binary);
    file << LogBuilder().Run({0, 0, 0, 0}, 3).Text();
  }
  const MonitorRun run = Monitor({"--summary", path});
  std::remove(path.c_str());
  EXPECT_EQ(run.exitCode, kExitClean);
  EXPECT_NE(run.out.find("quarter frames 24, cycles 3"), std::string::npos) << run.out;
}

// Drop frame skips frames 00 and 01 at this minute: the cycles start at 00:00:59:26, 00:00:59:28
// and 00:01:00:02. Read at 25, the 8.342 ms spacing is still within 3 ms of 10 ms, so it is the
// rate code in piece 7 that gives the log away.
TEST(Monitor, RateComesFromTheCommandLine) {
  const std::string log = LogBuilder(TFrameRate::fr2997Drop).Run({0, 0, 59, 26}, 3).Text();
  const MonitorRun run = Monitor({"--fps", "29.97", "-"}, log);
  EXPECT_EQ(run.exitCode, kExitClean) << run.out;
  EXPECT_NE(run.out.find("00:01:00:02  00:01:00:04"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("outside 8.342 ms +- 3.000 ms (29.97 DF fps): 0"), std::string::npos);
  const MonitorRun at25 = Monitor({"-"}, log);
  EXPECT_EQ(at25.exitCode, kExitFlagged);
  EXPECT_NE(at25.out.find("FLAG pieces: rate code 2 means 29.97 DF frames per second, not 25"),
            std::string::npos)
      << at25.out;
}

// After 16 pieces the next is due at 1160000, and the full frame goes half a period earlier, at
// 1155000. It takes no quarter-frame slot, and the jump of an hour it announces is not flagged as
// a step.
TEST(Monitor, PrintsAFullFrameWithItsTimeAndCountsIt) {
  const std::string log =
      LogBuilder().Run({0, 0, 0, 0}, 2).FullFrame({1, 0, 0, 0}).Run({1, 0, 0, 1}, 2).Text();
  const MonitorRun run = Monitor({"-"}, log);
  EXPECT_EQ(run.exitCode, kExitClean) << run.out;
  EXPECT_NE(run.out.find("1155000       1155000  01:00:00:00  01:00:00:00  full frame"),
            std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find("stops 0, full frames 1"), std::string::npos);
}

// The rate is given as 29.97 although the output prints 29.97 DF. The last case is a well-formed
// command whose file cannot be opened, and it shares the usage exit code.
TEST(Monitor, WrongUsageExitsWithTwo) {
  const std::vector<std::vector<std::string>> wrong = {
      {},
      {"a.log", "b.log"},
      {"--tolerance-ms"},
      {"--tolerance-ms", "-1", "a.log"},
      {"--gap-ms", "1.2345", "a.log"},
      {"--verbose", "a.log"},
      {"--fps"},
      {"--fps", "29.97DF", "a.log"},
      {"--fps", "60", "a.log"},
      {::testing::TempDir() + "no_such_dir/none.log"}};
  for (const std::vector<std::string>& args : wrong) {
    const MonitorRun run = Monitor(args);
    EXPECT_EQ(run.exitCode, kExitUsage) << ::testing::PrintToString(args);
    EXPECT_NE(run.err.find("mtc_monitor: "), std::string::npos);
  }
  EXPECT_EQ(Monitor({"--help"}).exitCode, kExitClean);
}

struct MillisecondsCase {
  const char* text;
  // Holds nullopt where the text must be refused.
  std::optional<std::int64_t> microseconds;
};

class ParseMillisecondsTest : public ::testing::TestWithParam<MillisecondsCase> {};

TEST_P(ParseMillisecondsTest, ReadsUpToThreeDecimals) {
  EXPECT_EQ(ParseMilliseconds(GetParam().text), GetParam().microseconds) << GetParam().text;
}

// Digits are needed on both sides of a point, with at most three after it. Nine whole digits pass
// and ten are refused.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParseMillisecondsTest,
    ::testing::Values(MillisecondsCase{"3", 3000}, MillisecondsCase{"2.5", 2500},
                      MillisecondsCase{"0.125", 125}, MillisecondsCase{"100", 100000},
                      MillisecondsCase{"999999999.999", 999999999999},
                      MillisecondsCase{"", std::nullopt}, MillisecondsCase{"1.", std::nullopt},
                      MillisecondsCase{".5", std::nullopt},
                      MillisecondsCase{"1.0001", std::nullopt},
                      MillisecondsCase{"1e3", std::nullopt}, MillisecondsCase{"+1", std::nullopt},
                      MillisecondsCase{"1000000000", std::nullopt}));

// The fraction is padded to three digits, and a negative value carries its sign once, in front.
TEST(Milliseconds, FormatsWithThreeDecimals) {
  EXPECT_EQ(FormatMilliseconds(10000), "10.000 ms");
  EXPECT_EQ(FormatMilliseconds(1), "0.001 ms");
  EXPECT_EQ(FormatMilliseconds(-2500), "-2.500 ms");
}

}  // namespace
}  // namespace monitor
