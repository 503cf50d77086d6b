// The tests' sound card (tools/clockcard), opened through ALSA as Wine opens
// it: what it records must be what it played, one sample per sample time
// since it first started, or every LTC figure measured with it is wrong.
#include <alsa/asoundlib.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr unsigned kRate = 48000;

std::int64_t NowUs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC_RAW, &now);
  return std::int64_t{now.tv_sec} * 1'000'000 + now.tv_nsec / 1000;
}

class ClockCard : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto dir = std::filesystem::temp_directory_path() /
                     ("clockcard-" + std::to_string(getpid()) + "-" +
                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir);
    FSamples = (dir / "card.raw").string();
    FLog = (dir / "card.log").string();
  }
  void TearDown() override {
    if (FPcm != nullptr)
      snd_pcm_close(FPcm);
    if (FConfig != nullptr)
      snd_config_delete(FConfig);
    std::filesystem::remove_all(std::filesystem::path(FSamples).parent_path());
  }

  // Opens the card as ALSA's device "card" of a configuration of its own.
  int Open(const std::string& fields, snd_pcm_stream_t stream = SND_PCM_STREAM_PLAYBACK) {
    const std::string text = std::string("pcm_type.clockcard { lib \"") + MTC_CLOCKCARD_PLUGIN +
                             "\" }\npcm.card { type clockcard " + fields + " }\n";
    snd_input_t* input = nullptr;
    if (FConfig != nullptr)
      snd_config_delete(FConfig);
    FConfig = nullptr;
    if (snd_config_top(&FConfig) < 0 ||
        snd_input_buffer_open(&input, text.data(), static_cast<ssize_t>(text.size())) < 0) {
      return -1;
    }
    const int loaded = snd_config_load(FConfig, input);
    snd_input_close(input);
    if (loaded < 0)
      return loaded;
    return snd_pcm_open_lconf(&FPcm, "card", stream, 0, FConfig);
  }
  int OpenCard() { return Open("file \"" + FSamples + "\" log \"" + FLog + "\""); }

  int SetUp48kStereo(unsigned rate = kRate) {
    return snd_pcm_set_params(FPcm, SND_PCM_FORMAT_S16_LE, SND_PCM_ACCESS_RW_INTERLEAVED, 2, rate,
                              0, 40'000);
  }

  // Frames counting up from `from` on the left channel, 0 on the right.
  static std::vector<std::int16_t> Ramp(int from, int frames) {
    std::vector<std::int16_t> samples;
    for (int i = 0; i < frames; ++i) {
      samples.push_back(static_cast<std::int16_t>(from + i));
      samples.push_back(0);
    }
    return samples;
  }
  void Write(const std::vector<std::int16_t>& samples) {
    const auto frames = static_cast<snd_pcm_uframes_t>(samples.size() / 2);
    ASSERT_EQ(snd_pcm_writei(FPcm, samples.data(), frames), static_cast<snd_pcm_sframes_t>(frames));
  }

  std::vector<std::int16_t> Recorded() const {
    std::ifstream file(FSamples, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)),
                            std::istreambuf_iterator<char>());
    std::vector<std::int16_t> samples(bytes.size() / 2);
    std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
    return samples;
  }
  // The log's lines that begin with `what`, their fields after it.
  std::vector<std::vector<double>> LogLines(const std::string& what) const {
    std::ifstream file(FLog);
    std::vector<std::vector<double>> lines;
    for (std::string line; std::getline(file, line);) {
      std::istringstream fields(line);
      std::string first;
      fields >> first;
      if (first != what)
        continue;
      std::vector<double> values;
      for (double value; fields >> value;)
        values.push_back(value);
      lines.push_back(values);
    }
    return lines;
  }

  std::string FSamples;
  std::string FLog;
  snd_config_t* FConfig = nullptr;
  snd_pcm_t* FPcm = nullptr;
};

// The card runs dry between two blocks, as a writer that falls behind lets
// it: the silence it records lasts exactly as long as it stood, so the
// second block lies where the card's clock had got to when it began again.
TEST_F(ClockCard, RecordsWhatItPlayedOneSamplePerSampleTime) {
  ASSERT_EQ(OpenCard(), 0);
  ASSERT_EQ(SetUp48kStereo(), 0);
  Write(Ramp(1, 4800));
  ASSERT_EQ(snd_pcm_drain(FPcm), 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  ASSERT_EQ(snd_pcm_prepare(FPcm), 0);
  const std::int64_t beforeUs = NowUs();
  Write(Ramp(10'001, 2400));
  // The write began it once the buffer was full, or this does.
  ASSERT_TRUE(snd_pcm_start(FPcm) == 0 || snd_pcm_state(FPcm) == SND_PCM_STATE_RUNNING);
  const std::int64_t afterUs = NowUs();
  ASSERT_EQ(snd_pcm_drain(FPcm), 0);
  snd_pcm_close(FPcm);
  FPcm = nullptr;

  const auto origin = LogLines("origin");
  ASSERT_EQ(origin.size(), 1u);
  EXPECT_DOUBLE_EQ(origin[0][1], kRate);
  const auto starts = LogLines("start");
  ASSERT_EQ(starts.size(), 2u);
  const std::vector<std::int16_t> left = [&] {
    std::vector<std::int16_t> all = Recorded(), channel;
    for (std::size_t i = 0; i < all.size(); i += 2)
      channel.push_back(all[i]);
    return channel;
  }();
  // The first block from sample 0, in order and whole.
  ASSERT_GE(left.size(), 4800u);
  for (int i = 0; i < 4800; ++i)
    ASSERT_EQ(left[static_cast<std::size_t>(i)], 1 + i) << i;
  // The second where the card's clock was when it began again: after the
  // 0.1 s block and the 0.3 s pause, within the moments around its start.
  const auto second = static_cast<std::size_t>(starts[1][0]);
  const double earliest = (static_cast<double>(beforeUs) - origin[0][0]) * kRate / 1e6;
  const double latest = (static_cast<double>(afterUs) - origin[0][0]) * kRate / 1e6;
  EXPECT_GE(static_cast<double>(second), earliest - 1);
  EXPECT_LE(static_cast<double>(second), latest + 1);
  EXPECT_GE(second, 4800u + 300u * kRate / 1000u);
  for (std::size_t i = 4800; i < second; ++i)
    ASSERT_EQ(left[i], 0) << i;
  ASSERT_GE(left.size(), second + 2400);
  for (std::size_t i = 0; i < 2400; ++i)
    ASSERT_EQ(left[second + i], 10'001 + static_cast<int>(i)) << i;
}

// A card that runs fast: its samples come that much sooner on our clock.
TEST_F(ClockCard, RunsAsManyPpmOffAsItIsTold) {
  ASSERT_EQ(Open("file \"" + FSamples + "\" log \"" + FLog + "\" ppm 250"), 0);
  ASSERT_EQ(SetUp48kStereo(), 0);
  Write(Ramp(1, 480));
  ASSERT_EQ(snd_pcm_drain(FPcm), 0);
  const auto origin = LogLines("origin");
  ASSERT_EQ(origin.size(), 1u);
  EXPECT_NEAR(origin[0][1], kRate * 1.00025, 1e-6);
}

TEST_F(ClockCard, TakesOnlyWhatItCanPlay) {
  ASSERT_EQ(OpenCard(), 0);
  EXPECT_LT(SetUp48kStereo(44100), 0);
  EXPECT_LT(snd_pcm_set_params(FPcm, SND_PCM_FORMAT_U8, SND_PCM_ACCESS_RW_INTERLEAVED, 2, kRate, 0,
                               40'000),
            0);
  EXPECT_EQ(SetUp48kStereo(), 0);
}

TEST_F(ClockCard, WantsAFileAndALog) {
  EXPECT_LT(Open("file \"" + FSamples + "\""), 0);
  EXPECT_LT(Open("log \"" + FLog + "\" speed 2"), 0);
}

// Wine looks for an input on every start: there is none.
TEST_F(ClockCard, HasNoInput) {
  EXPECT_EQ(Open("file \"" + FSamples + "\" log \"" + FLog + "\"", SND_PCM_STREAM_CAPTURE),
            -ENODEV);
}

}  // namespace
