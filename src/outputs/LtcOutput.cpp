#include "outputs/LtcOutput.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <utility>
#include <vector>

#include "outputs/CardClock.h"
#include "outputs/LtcWriter.h"
#include "platform/PerformanceClock.h"

namespace {

constexpr std::int64_t kRetryUs = 1'000'000;
constexpr auto kWake = std::chrono::milliseconds(2);
constexpr std::int64_t kMicrosecondsPerMillisecond = 1000;

// The open device with its buffers, only on the output's thread.
class TWaveDevice {
 public:
  ~TWaveDevice() { Close(); }

  MMRESULT Open(UINT device) {
    WAVEFORMATEX format{};
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = TLtcOutput::kChannels;
    format.nSamplesPerSec = TLtcOutput::kSampleRate;
    format.wBitsPerSample = 16;
    format.nBlockAlign = static_cast<WORD>(format.nChannels * sizeof(std::int16_t));
    format.nAvgBytesPerSec = format.nSamplesPerSec * format.nBlockAlign;
    MMRESULT result = waveOutOpen(&FWave, device, &format, 0, 0, CALLBACK_NULL);
    if (result != MMSYSERR_NOERROR) {
      FWave = nullptr;
      return result;
    }
    for (std::size_t i = 0; i < FHeaders.size(); ++i) {
      FData[i].assign(
          static_cast<std::size_t>(TLtcOutput::kFramesPerBuffer) * TLtcOutput::kChannels, 0);
      FHeaders[i] = {};
      FHeaders[i].lpData = reinterpret_cast<LPSTR>(FData[i].data());
      FHeaders[i].dwBufferLength = static_cast<DWORD>(FData[i].size() * sizeof(std::int16_t));
      result = waveOutPrepareHeader(FWave, &FHeaders[i], sizeof(WAVEHDR));
      if (result != MMSYSERR_NOERROR) {
        Close();
        return result;
      }
    }
    FNext = 0;
    FWritten = 0;
    FLastPosition = 0;
    FPlayed = 0;
    return MMSYSERR_NOERROR;
  }

  bool IsOpen() const { return FWave != nullptr; }

  void Close() {
    if (FWave == nullptr) {
      return;
    }
    waveOutReset(FWave);
    for (WAVEHDR& header : FHeaders) {
      if (header.dwFlags & WHDR_PREPARED) {
        waveOutUnprepareHeader(FWave, &header, sizeof(WAVEHDR));
      }
    }
    waveOutClose(FWave);
    FWave = nullptr;
  }

  // Samples played, counted on past the 32 bits of the device's count.
  MMRESULT Played(std::int64_t& played) {
    MMTIME time{};
    time.wType = TIME_SAMPLES;
    const MMRESULT result = waveOutGetPosition(FWave, &time, sizeof time);
    if (result != MMSYSERR_NOERROR) {
      return result;
    }
    FPlayed += static_cast<std::uint32_t>(time.u.sample - FLastPosition);
    FLastPosition = time.u.sample;
    played = FPlayed;
    return MMSYSERR_NOERROR;
  }

  // The next buffer in turn, if the device has given it back; the number
  // of the sample it begins with.
  std::int16_t* Free(std::int64_t& firstSample) {
    if (FHeaders[FNext].dwFlags & WHDR_INQUEUE) {
      return nullptr;
    }
    firstSample = FWritten;
    return FData[FNext].data();
  }

  MMRESULT WriteNext() {
    const MMRESULT result = waveOutWrite(FWave, &FHeaders[FNext], sizeof(WAVEHDR));
    if (result == MMSYSERR_NOERROR) {
      FNext = (FNext + 1) % FHeaders.size();
      FWritten += TLtcOutput::kFramesPerBuffer;
    }
    return result;
  }

 private:
  HWAVEOUT FWave = nullptr;
  std::array<WAVEHDR, TLtcOutput::kBuffers> FHeaders{};
  std::array<std::vector<std::int16_t>, TLtcOutput::kBuffers> FData;
  std::size_t FNext = 0;
  std::int64_t FWritten = 0;
  DWORD FLastPosition = 0;
  std::int64_t FPlayed = 0;
};

// The show at one moment, read before and now: running both times at one
// rate, and within half a frame of the same time.
bool ShowRanOn(const TShowReading& before, const TShowReading& now) {
  if (!before.Running || !now.Running || before.Rate != now.Rate) {
    return false;
  }
  const TRational perSecond = FramesPerSecond(now.Rate);
  const std::int64_t halfFrameUs = 500'000 * perSecond.Denominator / perSecond.Numerator;
  return std::abs(now.TimeCodeUs - before.TimeCodeUs) < halfFrameUs;
}

}  // namespace

std::string WaveErrorText(MMRESULT error) {
  const char* text = "Fehler";
  switch (error) {
    case MMSYSERR_BADDEVICEID:
      text = "Ger\xE4t nicht gefunden";
      break;
    case MMSYSERR_NODRIVER:
      text = "kein Treiber";
      break;
    case MMSYSERR_ALLOCATED:
      text = "Ger\xE4t belegt";
      break;
    case WAVERR_BADFORMAT:
      text = "Format nicht unterst\xFCtzt";
      break;
    default:
      break;
  }
  return std::string(text) + " (" + std::to_string(error) + ")";
}

TLtcOutput::TLtcOutput(const IShowClock& clock, TLtcConfig config)
    : FClock(clock), FConfig(config), FThread([this] { Run(); }) {}

TLtcOutput::~TLtcOutput() {
  FStop = true;
  FThread.join();
}

std::string TLtcOutput::Problem() const {
  std::lock_guard lock(FProblemLock);
  return FProblem;
}

void TLtcOutput::Run() {
  TWaveDevice device;
  TCardClock card(kSampleRate);
  std::optional<TLtcWriter> writer;
  std::vector<std::int16_t> mono(kFramesPerBuffer);
  std::optional<std::int64_t> lastAttempt;
  // The moment the last buffer written ends, less the offset, and the show then.
  std::optional<std::pair<std::int64_t, TShowReading> > lastEnd;
  const std::int64_t offsetUs = std::int64_t{FConfig.OffsetMs} * kMicrosecondsPerMillisecond;
  auto fail = [&](MMRESULT error) {
    device.Close();
    lastAttempt = PerformanceMicroseconds();
    std::lock_guard lock(FProblemLock);
    FProblem = "LTC: " + WaveErrorText(error);
  };
  while (!FStop) {
    const std::int64_t now = PerformanceMicroseconds();
    if (!device.IsOpen()) {
      if (!lastAttempt || now - *lastAttempt >= kRetryUs) {
        lastAttempt = now;
        const MMRESULT opened = device.Open(FConfig.Device);
        if (opened != MMSYSERR_NOERROR) {
          fail(opened);
        } else {
          std::lock_guard lock(FProblemLock);
          FProblem.clear();
          // The card's clock from its first report of samples played: a
          // card may stand at 0 for seconds after it opened, and that
          // moment would put every later sample that much too early.
          card.Reset();
          writer.reset();
          lastEnd.reset();
        }
      }
      if (!device.IsOpen()) {
        std::this_thread::sleep_for(kWake);
        continue;
      }
    }
    std::int64_t played = 0;
    if (const MMRESULT position = device.Played(played); position != MMSYSERR_NOERROR) {
      fail(position);
      continue;
    }
    if (played > 0) {
      card.Observe(played, PerformanceMicroseconds());
    }
    std::int64_t first = 0;
    while (std::int16_t* buffer = device.Free(first)) {
      const bool standsStill = card.StandsStill(PerformanceMicroseconds());
      if (!card.PerfUsOf(first) || standsStill) {
        // Silence until the card plays: it is not known when it will. A
        // card that stands still while it takes samples (Wine's output over
        // PulseAudio fills its buffer for some 1.7 s after its first
        // samples) plays them later by as long as it stands: time code
        // written now would be heard that much late, so it starts afresh
        // at a frame edge once the card plays on.
        if (standsStill) {
          writer.reset();
          lastEnd.reset();
        }
        std::fill(buffer, buffer + std::ptrdiff_t{kFramesPerBuffer} * kChannels, std::int16_t{0});
        if (const MMRESULT written = device.WriteNext(); written != MMSYSERR_NOERROR) {
          fail(written);
          break;
        }
        continue;
      }
      const std::int64_t fromUs = std::llround(*card.PerfUsOf(first)) - offsetUs;
      const std::int64_t toUs = std::llround(*card.PerfUsOf(first + kFramesPerBuffer)) - offsetUs;
      const TShowReading from = FClock.At(fromUs);
      const TShowReading to = FClock.At(toUs);
      if (!writer || writer->Rate() != from.Rate) {
        writer.emplace(from.Rate, TLtcSignal{kSampleRate, FConfig.LevelDbfs});
        lastEnd.reset();
      }
      // Where the last buffer ended, the show then and now: the same time
      // means it ran on, and any distance from the writer is the card's.
      const bool ranOn = lastEnd && ShowRanOn(lastEnd->second, FClock.At(lastEnd->first));
      lastEnd.emplace(toUs, to);
      writer->Write(mono, {from.Running && to.Running, from.TimeCodeUs, to.TimeCodeUs, ranOn});
      for (int i = 0; i < kFramesPerBuffer; ++i) {
        for (int channel = 0; channel < kChannels; ++channel) {
          buffer[i * kChannels + channel] =
              channel == FConfig.Channel ? mono[static_cast<std::size_t>(i)] : std::int16_t{0};
        }
      }
      if (const MMRESULT written = device.WriteNext(); written != MMSYSERR_NOERROR) {
        fail(written);
        break;
      }
    }
    std::this_thread::sleep_for(kWake);
  }
}
