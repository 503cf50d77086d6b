// The poll log: what it writes reads back as the polls the clock was given.
#include "player/PollRecorder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "PollLog.h"

namespace {

// Records two polls to a temporary file, reads them back through the poll log reader and compares
// them field by field. The recorder lives in an inner scope, so it is destroyed before the file is
// read. The second case gives it an empty path and one in a folder that does not exist: neither
// may throw, and no file may appear.
TEST(PollRecorder, WritesPollsThatReadBackAsTheyWere) {
  // Only the address of the path goes into its own initialiser, as a number for the name; its
  // value is not read before it is built.
  const std::filesystem::path file =
      std::filesystem::temp_directory_path() /
      ("mtc-polls-" + std::to_string(reinterpret_cast<std::uintptr_t>(&file)) + ".log");
  std::filesystem::remove(file);
  TPlayerPoll playing;
  playing.SentUs = 5'000'000'123;
  playing.ReceivedUs = 5'000'021'456;
  playing.State = TPlayerState::Playing;
  playing.TimeSeconds = 120;
  playing.LengthSeconds = 600;
  // About 0.19983397 with digits running on, so a log that rounded the fraction would not read
  // back equal.
  playing.Position = 120.0003 / 600.5;
  playing.Rate = 1.001001;
  playing.Title = "tone.wav";
  TPlayerPoll paused = playing;
  paused.SentUs += 30'000;
  paused.ReceivedUs += 30'000;
  paused.State = TPlayerState::Paused;
  {
    TPollRecorder recorder(file.string());
    recorder.Record(playing);
    recorder.Record(paused);
  }
  const std::vector<TPlayerPoll> read = ReadPollLogFile(file.string());
  std::filesystem::remove(file);
  ASSERT_EQ(read.size(), 2u);
  for (std::size_t i = 0; i < read.size(); ++i) {
    const TPlayerPoll& wrote = i == 0 ? playing : paused;
    EXPECT_EQ(read[i].SentUs, wrote.SentUs);
    EXPECT_EQ(read[i].ReceivedUs, wrote.ReceivedUs);
    EXPECT_EQ(read[i].State, wrote.State);
    EXPECT_EQ(read[i].TimeSeconds, wrote.TimeSeconds);
    EXPECT_EQ(read[i].LengthSeconds, wrote.LengthSeconds);
    // Every digit of the fraction: the clock reads the length from them.
    EXPECT_EQ(read[i].Position, wrote.Position);
    // The rate may differ by a few last-place units, unlike the position above.
    EXPECT_DOUBLE_EQ(read[i].Rate, wrote.Rate);
    EXPECT_EQ(read[i].Title, wrote.Title);
  }
}

TEST(PollRecorder, WithoutAFileRecordsNothingAndFailsNothing) {
  TPollRecorder recorder(std::string{});
  recorder.Record(TPlayerPoll{});
  const std::string missing =
      (std::filesystem::temp_directory_path() / "no-such-folder" / "x").string();
  TPollRecorder unopenable(missing);
  unopenable.Record(TPlayerPoll{});
  EXPECT_FALSE(std::filesystem::exists(missing));
}

}  // namespace
