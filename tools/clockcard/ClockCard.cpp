// A sound card for the tests, as an ALSA device (an ioplug plugin): it
// plays 16-bit stereo at 48 kHz on a crystal of its own, a set number of ppm
// off CLOCK_MONOTONIC_RAW (the clock of the MIDI log), and records what it
// plays as it plays it. Its DMA pointer moves on with that clock sample by
// sample, and the recording holds one sample for each sample time since the
// card first started (silence while it stood stopped or ran dry), so the
// moment a recorded sample was heard is exact:
//
//     heard_us(k) = origin_us + k * 1e6 / rate_hz
//
// with origin_us and rate_hz from the log's "origin" line. A sound path that
// writes the samples to a file as it gets them (ALSA's file plugin) shows
// only when they were written, not when they were heard.
//
// In an .asoundrc:
//     pcm_type.clockcard { lib "/path/libasound_module_pcm_clockcard.so" }
//     pcm.!default { type clockcard file "/x/card.raw" log "/x/card.log" ppm 50 }
//
// The log: "origin <us> <rate_hz>" at the first start; then "start",
// "underrun" (the writer ran out: the card plays silence until the next
// start) and "stop" lines, each "<what> <recorded sample> <us>"; once a
// second "fill <recorded sample> <us> <frames>", how far the writer is
// ahead of what was heard; and "prepare <buffer frames> <period frames>"
// for each set-up of the stream.
#include <alsa/asoundlib.h>
#include <alsa/pcm_external.h>
#include <poll.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <deque>
#include <string>

namespace {

constexpr unsigned kRate = 48000;
constexpr unsigned kChannels = 2;
constexpr unsigned kFrameBytes = kChannels * 2;

std::int64_t NowNs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC_RAW, &now);
  return std::int64_t{now.tv_sec} * 1'000'000'000 + now.tv_nsec;
}

struct TClockCard {
  snd_pcm_ioplug_t Io{};
  FILE* Samples = nullptr;
  FILE* Log = nullptr;
  double FramesPerNs = kRate / 1e9;
  // Written, not yet played: what the writer is ahead of the pointer.
  std::deque<char> Pending;
  // The first start; the recording's sample 0 is heard then.
  std::int64_t OriginNs = -1;
  // Samples recorded (and so played) since the origin.
  std::uint64_t Recorded = 0;
  // Samples played since the last prepare: the DMA pointer.
  std::uint64_t PlayedSincePrepare = 0;
  // Dry: the writer gave it nothing in time, and it plays silence until it
  // is prepared and started again.
  enum class TState { Stopped, Running, Dry };
  TState State = TState::Stopped;

  void Note(const char* what) {
    std::fprintf(Log, "%s %llu %lld\n", what, static_cast<unsigned long long>(Recorded),
                 static_cast<long long>(NowNs() / 1000));
    std::fflush(Log);
  }
  // The samples the card has played by now, since the origin.
  std::uint64_t DueByNow() const {
    return static_cast<std::uint64_t>(std::floor((NowNs() - OriginNs) * FramesPerNs));
  }
  void RecordSilence(std::uint64_t frames) {
    static const char zeros[4096] = {};
    std::uint64_t bytes = frames * kFrameBytes;
    while (bytes > 0) {
      const std::size_t chunk = bytes < sizeof zeros ? bytes : sizeof zeros;
      std::fwrite(zeros, 1, chunk, Samples);
      bytes -= chunk;
    }
    Recorded += frames;
  }
  // Plays what is due; a writer that fell behind leaves the card dry.
  void PlayOn() {
    if (State != TState::Running)
      return;
    const std::uint64_t due = DueByNow();
    if (due <= Recorded)
      return;
    const std::uint64_t wanted = due - Recorded;
    const std::uint64_t have = Pending.size() / kFrameBytes;
    const std::uint64_t played = wanted < have ? wanted : have;
    const auto end = Pending.begin() + static_cast<std::ptrdiff_t>(played * kFrameBytes);
    const std::string bytes(Pending.begin(), end);
    std::fwrite(bytes.data(), 1, bytes.size(), Samples);
    Pending.erase(Pending.begin(), end);
    Recorded += played;
    PlayedSincePrepare += played;
    if (Recorded / kRate != (Recorded - played) / kRate) {
      std::fprintf(Log, "fill %llu %lld %zu\n", static_cast<unsigned long long>(Recorded),
                   static_cast<long long>(NowNs() / 1000), Pending.size() / kFrameBytes);
    }
    if (played < wanted) {
      Note("underrun");
      State = TState::Dry;
    }
  }
};

TClockCard& CardOf(snd_pcm_ioplug_t* io) {
  return *static_cast<TClockCard*>(io->private_data);
}

int Start(snd_pcm_ioplug_t* io) {
  TClockCard& card = CardOf(io);
  if (card.OriginNs < 0) {
    card.OriginNs = NowNs();
    std::fprintf(card.Log, "origin %lld %.6f\n", static_cast<long long>(card.OriginNs / 1000),
                 card.FramesPerNs * 1e9);
  } else {
    const std::uint64_t due = card.DueByNow();
    if (due > card.Recorded)
      card.RecordSilence(due - card.Recorded);
  }
  card.State = TClockCard::TState::Running;
  card.Note("start");
  return 0;
}

// Drop or the end of a drain: what was not yet played is never heard.
int Stop(snd_pcm_ioplug_t* io) {
  TClockCard& card = CardOf(io);
  card.PlayOn();
  if (card.State == TClockCard::TState::Running)
    card.Note("stop");
  card.State = TClockCard::TState::Stopped;
  card.Pending.clear();
  return 0;
}

snd_pcm_sframes_t Pointer(snd_pcm_ioplug_t* io) {
  TClockCard& card = CardOf(io);
  card.PlayOn();
  if (card.State == TClockCard::TState::Dry)
    return -EPIPE;
  return static_cast<snd_pcm_sframes_t>(card.PlayedSincePrepare % io->buffer_size);
}

snd_pcm_sframes_t Transfer(snd_pcm_ioplug_t* io, const snd_pcm_channel_area_t* areas,
                           snd_pcm_uframes_t offset, snd_pcm_uframes_t size) {
  TClockCard& card = CardOf(io);
  const char* from =
      static_cast<const char*>(areas[0].addr) + areas[0].first / 8 + offset * (areas[0].step / 8);
  card.Pending.insert(card.Pending.end(), from, from + size * kFrameBytes);
  return static_cast<snd_pcm_sframes_t>(size);
}

int Prepare(snd_pcm_ioplug_t* io) {
  TClockCard& card = CardOf(io);
  card.Pending.clear();
  card.PlayedSincePrepare = 0;
  card.State = TClockCard::TState::Stopped;
  std::fprintf(card.Log, "prepare %lu %lu\n", static_cast<unsigned long>(io->buffer_size),
               static_cast<unsigned long>(io->period_size));
  return 0;
}

int PollRevents(snd_pcm_ioplug_t* io, struct pollfd* fds, unsigned int count,
                unsigned short* revents) {
  const bool ticked = count > 0 && (fds[0].revents & POLLIN);
  if (ticked) {
    // The timer's count of ticks; none to read when another look took it.
    std::uint64_t ticks = 0;
    [[maybe_unused]] const ssize_t taken = read(io->poll_fd, &ticks, sizeof ticks);
  }
  *revents = ticked ? POLLOUT : 0;
  return 0;
}

int Close(snd_pcm_ioplug_t* io) {
  Stop(io);
  TClockCard* card = &CardOf(io);
  std::fclose(card->Samples);
  std::fclose(card->Log);
  close(io->poll_fd);
  delete card;
  return 0;
}

const snd_pcm_ioplug_callback_t kCallbacks = [] {
  snd_pcm_ioplug_callback_t callbacks{};
  callbacks.start = Start;
  callbacks.stop = Stop;
  callbacks.pointer = Pointer;
  callbacks.transfer = Transfer;
  callbacks.close = Close;
  callbacks.prepare = Prepare;
  callbacks.poll_revents = PollRevents;
  return callbacks;
}();

int Constrain(snd_pcm_ioplug_t* io) {
  static const unsigned accesses[] = {SND_PCM_ACCESS_RW_INTERLEAVED};
  static const unsigned formats[] = {SND_PCM_FORMAT_S16_LE};
  int error = snd_pcm_ioplug_set_param_list(io, SND_PCM_IOPLUG_HW_ACCESS, 1, accesses);
  if (error >= 0)
    error = snd_pcm_ioplug_set_param_list(io, SND_PCM_IOPLUG_HW_FORMAT, 1, formats);
  if (error >= 0)
    error = snd_pcm_ioplug_set_param_minmax(io, SND_PCM_IOPLUG_HW_CHANNELS, kChannels, kChannels);
  if (error >= 0)
    error = snd_pcm_ioplug_set_param_minmax(io, SND_PCM_IOPLUG_HW_RATE, kRate, kRate);
  // Periods of 1 to 100 ms, a buffer of up to a second, as cards have.
  if (error >= 0)
    error = snd_pcm_ioplug_set_param_minmax(io, SND_PCM_IOPLUG_HW_PERIOD_BYTES, 48 * kFrameBytes,
                                            4800 * kFrameBytes);
  if (error >= 0)
    error = snd_pcm_ioplug_set_param_minmax(io, SND_PCM_IOPLUG_HW_PERIODS, 2, 64);
  if (error >= 0)
    error = snd_pcm_ioplug_set_param_minmax(io, SND_PCM_IOPLUG_HW_BUFFER_BYTES, 96 * kFrameBytes,
                                            kRate * kFrameBytes);
  return error;
}

}  // namespace

extern "C" {

SND_PCM_PLUGIN_DEFINE_FUNC(clockcard) {
  (void)root;
  std::string samplesPath, logPath;
  double ppm = 0;
  snd_config_iterator_t i, next;
  snd_config_for_each(i, next, conf) {
    snd_config_t* entry = snd_config_iterator_entry(i);
    const char* id = nullptr;
    if (snd_config_get_id(entry, &id) < 0)
      continue;
    const std::string key = id;
    if (key == "comment" || key == "type" || key == "hint")
      continue;
    const char* text = nullptr;
    if ((key == "file" || key == "log") && snd_config_get_string(entry, &text) >= 0) {
      (key == "file" ? samplesPath : logPath) = text;
      continue;
    }
    if (key == "ppm") {
      long whole = 0;
      if (snd_config_get_real(entry, &ppm) >= 0)
        continue;
      if (snd_config_get_integer(entry, &whole) >= 0) {
        ppm = static_cast<double>(whole);
        continue;
      }
    }
    SNDERR("clockcard: unknown or bad field %s", id);
    return -EINVAL;
  }
  // A card without an input: Wine looks for one on every start, and is
  // told so without an error of the configuration's.
  if (stream != SND_PCM_STREAM_PLAYBACK)
    return -ENODEV;
  if (samplesPath.empty() || logPath.empty()) {
    SNDERR("clockcard: needs file and log");
    return -EINVAL;
  }

  auto* card = new TClockCard;
  card->FramesPerNs = kRate * (1 + ppm * 1e-6) / 1e9;
  card->Samples = std::fopen(samplesPath.c_str(), "wb");
  card->Log = std::fopen(logPath.c_str(), "w");
  const int ticks = timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
  if (card->Samples == nullptr || card->Log == nullptr || ticks < 0) {
    if (card->Samples != nullptr)
      std::fclose(card->Samples);
    if (card->Log != nullptr)
      std::fclose(card->Log);
    if (ticks >= 0)
      close(ticks);
    delete card;
    return -errno;
  }
  // A writer that waits for room is woken each millisecond to look again.
  const itimerspec every{{0, 1'000'000}, {0, 1'000'000}};
  timerfd_settime(ticks, 0, &every, nullptr);

  card->Io.version = SND_PCM_IOPLUG_VERSION;
  card->Io.name = "clocked test card";
  card->Io.callback = &kCallbacks;
  card->Io.private_data = card;
  card->Io.poll_fd = ticks;
  card->Io.poll_events = POLLIN;
  card->Io.mmap_rw = 0;
  int error = snd_pcm_ioplug_create(&card->Io, name, stream, mode);
  if (error < 0) {
    std::fclose(card->Samples);
    std::fclose(card->Log);
    close(ticks);
    delete card;
    return error;
  }
  error = Constrain(&card->Io);
  if (error < 0) {
    snd_pcm_ioplug_delete(&card->Io);
    return error;
  }
  *pcmp = card->Io.pcm;
  return 0;
}

SND_PCM_PLUGIN_SYMBOL(clockcard);
}
