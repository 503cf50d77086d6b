#pragma once
// The LTC output: linear time code from the show's clock (less this
// output's offset) on one channel of a wave output device, through a few
// short buffers. A thread of its own keeps them filled; for each buffer it
// asks the card's clock (TCardClock) when its samples will be heard and the
// show where it will be then, so the frame edges land on the show's clock
// whatever the card's crystal does.
//
// A device that fails (gone, busy, refusing the format) is closed, its
// reason shown, and opened again about once a second; the thread never
// holds up the window or another output.
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

#include "outputs/ShowClock.h"
#include "platform/Api.h"

struct TLtcConfig {
  UINT Device = WAVE_MAPPER;
  // 0: the first (left) channel of a stereo output, 1: the second.
  int Channel = 0;
  double LevelDbfs = -18.0;
  // Positive: the desk hears each frame this much later than the show's.
  std::int32_t OffsetMs = 0;
};

class TLtcOutput {
 public:
  static constexpr std::int32_t kSampleRate = 48000;
  static constexpr WORD kChannels = 2;
  static constexpr int kBuffers = 6;
  static constexpr int kFramesPerBuffer = 480;

  TLtcOutput(const IShowClock& clock, TLtcConfig config);
  // Stops the thread, then gives the device back.
  ~TLtcOutput();
  TLtcOutput(const TLtcOutput&) = delete;
  TLtcOutput& operator=(const TLtcOutput&) = delete;

  // Empty while the output plays; else why not, in the window's words.
  std::string Problem() const;

 private:
  void Run();

  const IShowClock& FClock;
  const TLtcConfig FConfig;
  std::atomic<bool> FStop{false};
  mutable std::mutex FProblemLock;
  std::string FProblem;  // guarded by FProblemLock
  // Last: started when everything above exists, joined first.
  std::thread FThread;
};

// "Gerät nicht gefunden (2)" and the like.
std::string WaveErrorText(MMRESULT error);
