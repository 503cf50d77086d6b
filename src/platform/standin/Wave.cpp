/*
 * Simulates wave output without a device thread: buffers are consumed only when a call comes in,
 * by working out from the performance counter how many frames the device's clock allows by then. A
 * caller opens a handle, prepares a header, writes it and polls its flags or the position; Advance
 * moves the queue on, sets the done flags and copies the samples into a record that tests read
 * back. One table behind one mutex holds the devices, the open handles and that record, and each
 * entry point locks it for its whole call.
 */
#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <mutex>

#include "platform/PerformanceClock.h"
#include "platform/standin/Mmsystem.h"
#include "platform/standin/WaveControl.h"

namespace {

// State of one handle. The clock settings are copied from the device at opening, so later changes
// to the table do not alter them.
struct OpenWave {
  UINT device = 0;
  WORD channels = 0;
  DWORD rate = 0;
  double ratio = 1.0;
  std::int64_t startDelayUs = 0;
  // The reported position stands at standAt for standFrames played.
  std::uint64_t standAt = 0;
  std::uint64_t standFrames = 0;
  bool standRecorded = false;
  // The headers and their data belong to the caller and must stay valid while queued, since
  // Advance reads the samples and writes the flags through these pointers.
  std::deque<WAVEHDR*> queue;
  // Bytes already taken from the front buffer; back to 0 whenever that buffer leaves the queue.
  DWORD frontOffset = 0;
  // False before the first write, after running dry and after a reset; the next write then sets a
  // new anchor.
  bool running = false;
  // The clock line: at anchorUs the device had played anchorFrames, and due frames are counted
  // from there.
  std::int64_t anchorUs = 0;
  std::uint64_t anchorFrames = 0;
  // Frames since opening or the last reset, unlike playedSamples, which a reset leaves alone.
  std::uint64_t played = 0;
};

class WaveTable {
 public:
  static WaveTable& Instance() {
    static WaveTable table;
    return table;
  }

  // Not recursive, and the methods below do not take it: the caller must hold it already.
  std::mutex mutex;
  std::vector<standin::WaveOutDevice> devices;
  std::vector<bool> unplugged;
  std::map<HWAVEOUT, std::unique_ptr<OpenWave>> open;
  // Raised at each opening and not set back even by ResetWaveOut, so an old handle cannot come to
  // name a newer device.
  std::uintptr_t next = 0x2000;
  // What the last device opened played; its samples apart, in a deque, so
  // that minutes of them never stop a wave call for a copy of them all (a
  // vector's growth did, for tens of ms: the device then ran dry).
  standin::WavePlayback playback;
  std::deque<std::int16_t> playedSamples;
  // Added to every position reported (ShiftWaveOutPosition).
  std::int64_t positionShift = 0;

  OpenWave* Find(HWAVEOUT handle) {
    auto found = open.find(handle);
    return found == open.end() ? nullptr : found->second.get();
  }

  // The open device of a handle, played up to now; nullptr for none.
  OpenWave* Playing(HWAVEOUT handle) {
    OpenWave* wave = Find(handle);
    if (wave != nullptr) {
      Advance(*wave);
    }
    return wave;
  }

  // Lets the device play what its clock allows up to now.
  void Advance(OpenWave& wave) {
    if (!wave.running) {
      return;
    }
    const double elapsedUs = static_cast<double>(PerformanceMicroseconds() - wave.anchorUs);
    // Counting from the anchor rather than from the last call keeps rounding from adding up: 1 s
    // at 48000 Hz and ratio 1.0003 gives 48014.4, so 48014 frames are due. During a start delay
    // the elapsed time is negative; the clamp to 0 then leaves nothing due and the device still
    // running.
    const auto due =
        wave.anchorFrames + static_cast<std::uint64_t>(std::max(
                                0.0, std::floor(elapsedUs * wave.rate * wave.ratio / 1e6)));
    const DWORD block = wave.channels * sizeof(std::int16_t);
    // One pass takes from one buffer: with 500 frames due and 480 left in front, the first pass
    // takes 480 and finishes that buffer, the second takes 20 from the next.
    while (wave.played < due && !wave.queue.empty()) {
      WAVEHDR* header = wave.queue.front();
      const DWORD frames = (header->dwBufferLength - wave.frontOffset) / block;
      const auto take = static_cast<DWORD>(std::min<std::uint64_t>(frames, due - wave.played));
      const auto* samples =
          reinterpret_cast<const std::int16_t*>(header->lpData + wave.frontOffset);
      playedSamples.insert(playedSamples.end(), samples, samples + take * wave.channels);
      wave.played += take;
      wave.frontOffset += take * block;
      // Done once less than a whole frame remains: a stereo buffer of 10 bytes yields two frames
      // of 4 bytes and its last 2 bytes are dropped. This also retires a buffer too short for one
      // frame, which would otherwise keep the loop going forever.
      if (wave.frontOffset + block > header->dwBufferLength) {
        header->dwFlags = (header->dwFlags & ~WHDR_INQUEUE) | WHDR_DONE;
        wave.queue.pop_front();
        wave.frontOffset = 0;
      }
    }
    if (wave.standFrames > 0 && !wave.standRecorded && wave.played > wave.standAt) {
      // From the sample it stands at, it is heard that much later.
      wave.standRecorded = true;
      // With the anchor at frame 0, standAt 48000, standFrames 24000, 48000 Hz and ratio 1, frame
      // 48000 is heard 72000 frames after the anchor, at 1.5 s instead of 1 s.
      const double takenUs =
          static_cast<double>(wave.standAt + wave.standFrames - wave.anchorFrames) * 1e6 /
          (wave.rate * wave.ratio);
      playback.Restarts.emplace_back(wave.standAt,
                                     wave.anchorUs + static_cast<std::int64_t>(takenUs));
    }
    if (wave.played < due) {
      // Ran dry: the clock waits for the next write.
      wave.running = false;
    }
  }
};

// The open device of a handle with a header record that can be used, or the
// error the call answers for them; with the table's lock held.
MMRESULT CheckHeader(WaveTable& table, HWAVEOUT hwo, const WAVEHDR* pwh, UINT cbwh,
                     OpenWave*& wave) {
  // Only looks the handle up and does not advance it; callers that need current flags call Advance
  // themselves. A bad handle is reported ahead of a bad header.
  wave = table.Find(hwo);
  if (wave == nullptr) {
    return MMSYSERR_INVALHANDLE;
  }
  if (pwh == nullptr || cbwh < sizeof(WAVEHDR)) {
    return MMSYSERR_INVALPARAM;
  }
  return MMSYSERR_NOERROR;
}

}  // namespace

UINT WINAPI waveOutGetNumDevs() {
  WaveTable& table = WaveTable::Instance();
  std::lock_guard lock(table.mutex);
  return static_cast<UINT>(table.devices.size());
}

MMRESULT WINAPI waveOutGetDevCapsA(UINT_PTR uDeviceID, WAVEOUTCAPSA* pwoc, UINT cbwoc) {
  WaveTable& table = WaveTable::Instance();
  std::lock_guard lock(table.mutex);
  // With no devices the mapper is not redirected and fails the range check below.
  if (uDeviceID == WAVE_MAPPER && !table.devices.empty()) {
    uDeviceID = 0;
  }
  if (uDeviceID >= table.devices.size()) {
    return MMSYSERR_BADDEVICEID;
  }
  if (pwoc == nullptr || cbwoc < sizeof(WAVEOUTCAPSA)) {
    return MMSYSERR_INVALPARAM;
  }
  *pwoc = {};
  const standin::WaveOutDevice& device = table.devices[uDeviceID];
  // The record was zeroed just before, so a name cut at MAXPNAMELEN - 1 characters still ends in a
  // null.
  std::strncpy(pwoc->szPname, device.Name.c_str(), MAXPNAMELEN - 1);
  pwoc->wChannels = device.Channels;
  return MMSYSERR_NOERROR;
}

MMRESULT WINAPI waveOutOpen(LPHWAVEOUT phwo, UINT uDeviceID, const WAVEFORMATEX* pwfx, DWORD_PTR,
                            DWORD_PTR, DWORD fdwOpen) {
  WaveTable& table = WaveTable::Instance();
  std::lock_guard lock(table.mutex);
  const UINT device = uDeviceID == WAVE_MAPPER ? 0 : uDeviceID;
  if (device >= table.devices.size()) {
    return uDeviceID == WAVE_MAPPER ? MMSYSERR_NODRIVER : MMSYSERR_BADDEVICEID;
  }
  if (phwo == nullptr || pwfx == nullptr || fdwOpen != CALLBACK_NULL) {
    return MMSYSERR_INVALPARAM;
  }
  const standin::WaveOutDevice& info = table.devices[device];
  // No conversion is offered: the rate must equal the device's own, while fewer channels than it
  // has are accepted.
  if (pwfx->wFormatTag != WAVE_FORMAT_PCM || pwfx->wBitsPerSample != 16 || pwfx->nChannels == 0 ||
      pwfx->nChannels > info.Channels || pwfx->nSamplesPerSec != info.SampleRate ||
      pwfx->nBlockAlign != pwfx->nChannels * 2) {
    return WAVERR_BADFORMAT;
  }
  if (table.unplugged[device]) {
    return MMSYSERR_NODRIVER;
  }
  auto wave = std::make_unique<OpenWave>();
  wave->device = device;
  wave->channels = pwfx->nChannels;
  wave->rate = pwfx->nSamplesPerSec;
  wave->ratio = info.ClockRatio;
  wave->startDelayUs = info.StartDelayUs;
  // Microseconds become whole frames, rounded down: 1,500,000 us at 48000 Hz is 72000 frames.
  wave->standAt = static_cast<std::uint64_t>(info.StandAfterUs * pwfx->nSamplesPerSec / 1'000'000);
  wave->standFrames =
      static_cast<std::uint64_t>(info.StandForUs * pwfx->nSamplesPerSec / 1'000'000);
  table.next += 8;
  const auto handle = reinterpret_cast<HWAVEOUT>(table.next);
  table.open.emplace(handle, std::move(wave));
  // The record restarts only after all checks have passed, so a refused open leaves the previous
  // playback readable.
  table.playback = {};
  table.playedSamples.clear();
  table.playback.Channels = pwfx->nChannels;
  table.playback.SampleRate = pwfx->nSamplesPerSec;
  table.playback.ClockRatio = info.ClockRatio;
  *phwo = handle;
  return MMSYSERR_NOERROR;
}

MMRESULT WINAPI waveOutPrepareHeader(HWAVEOUT hwo, LPWAVEHDR pwh, UINT cbwh) {
  WaveTable& table = WaveTable::Instance();
  std::lock_guard lock(table.mutex);
  OpenWave* wave = nullptr;
  if (const MMRESULT checked = CheckHeader(table, hwo, pwh, cbwh, wave); checked != 0) {
    return checked;
  }
  if (pwh->lpData == nullptr) {
    return MMSYSERR_INVALPARAM;
  }
  // The done flag is cleared so that a reused header does not look finished before it has been
  // written.
  pwh->dwFlags = (pwh->dwFlags & ~WHDR_DONE) | WHDR_PREPARED;
  return MMSYSERR_NOERROR;
}

MMRESULT WINAPI waveOutWrite(HWAVEOUT hwo, LPWAVEHDR pwh, UINT cbwh) {
  WaveTable& table = WaveTable::Instance();
  std::lock_guard lock(table.mutex);
  OpenWave* wave = nullptr;
  if (const MMRESULT checked = CheckHeader(table, hwo, pwh, cbwh, wave); checked != 0) {
    return checked;
  }
  if ((pwh->dwFlags & WHDR_PREPARED) == 0) {
    return WAVERR_UNPREPARED;
  }
  if (pwh->dwFlags & WHDR_INQUEUE) {
    return WAVERR_STILLPLAYING;
  }
  if (table.unplugged[wave->device]) {
    return MMSYSERR_NODRIVER;
  }
  // Must come before the push: if the queue ran dry since the last call, this stops the clock, and
  // the new buffer starts now instead of being played as if it had been there during the gap.
  table.Advance(*wave);
  pwh->dwFlags = (pwh->dwFlags & ~WHDR_DONE) | WHDR_INQUEUE;
  wave->queue.push_back(pwh);
  if (!wave->running) {
    wave->running = true;
    wave->anchorUs = PerformanceMicroseconds();
    wave->anchorFrames = wave->played;
    // The start delay applies only while nothing has been recorded. A reset before the first
    // sample therefore brings the delay again, a later one does not.
    if (wave->played == 0 && table.playedSamples.empty()) {
      wave->anchorUs += wave->startDelayUs;
      table.playback.FirstSampleUs = wave->anchorUs;
    } else {
      // The index comes from the record because a reset sets played to 0: 96000 stereo samples
      // give frame 48000.
      table.playback.Restarts.emplace_back(table.playedSamples.size() / wave->channels,
                                           wave->anchorUs);
    }
  }
  return MMSYSERR_NOERROR;
}

MMRESULT WINAPI waveOutUnprepareHeader(HWAVEOUT hwo, LPWAVEHDR pwh, UINT cbwh) {
  WaveTable& table = WaveTable::Instance();
  std::lock_guard lock(table.mutex);
  OpenWave* wave = nullptr;
  if (const MMRESULT checked = CheckHeader(table, hwo, pwh, cbwh, wave); checked != 0) {
    return checked;
  }
  // Brings the flags up to now, so a buffer that has just finished can be unprepared without
  // another call first.
  table.Advance(*wave);
  if (pwh->dwFlags & WHDR_INQUEUE) {
    return WAVERR_STILLPLAYING;
  }
  pwh->dwFlags &= ~WHDR_PREPARED;
  return MMSYSERR_NOERROR;
}

MMRESULT WINAPI waveOutGetPosition(HWAVEOUT hwo, LPMMTIME pmmt, UINT cbmmt) {
  WaveTable& table = WaveTable::Instance();
  std::lock_guard lock(table.mutex);
  OpenWave* wave = table.Playing(hwo);
  if (wave == nullptr) {
    return MMSYSERR_INVALHANDLE;
  }
  if (pmmt == nullptr || cbmmt < sizeof(MMTIME) || pmmt->wType != TIME_SAMPLES) {
    return MMSYSERR_INVALPARAM;
  }
  std::uint64_t reported = wave->played;
  if (wave->standFrames > 0 && reported > wave->standAt) {
    // With standAt 48000 and standFrames 24000, 60000 played reports 48000, and 80000 played
    // reports 56000: the position holds, then follows that far behind.
    reported = std::max(wave->standAt, reported - std::min(reported, wave->standFrames));
  }
  // A negative shift larger than the position reports 0 rather than wrapping to a huge value.
  pmmt->u.sample = static_cast<DWORD>(
      std::max<std::int64_t>(static_cast<std::int64_t>(reported) + table.positionShift, 0));
  return MMSYSERR_NOERROR;
}

MMRESULT WINAPI waveOutReset(HWAVEOUT hwo) {
  WaveTable& table = WaveTable::Instance();
  std::lock_guard lock(table.mutex);
  // Samples due up to now enter the record before the rest of the queue is dropped.
  OpenWave* wave = table.Playing(hwo);
  if (wave == nullptr) {
    return MMSYSERR_INVALHANDLE;
  }
  for (WAVEHDR* header : wave->queue) {
    // Dropped buffers are marked done though not fully played, so the caller can unprepare or
    // reuse them.
    header->dwFlags = (header->dwFlags & ~WHDR_INQUEUE) | WHDR_DONE;
  }
  wave->queue.clear();
  wave->frontOffset = 0;
  wave->running = false;
  wave->played = 0;
  return MMSYSERR_NOERROR;
}

MMRESULT WINAPI waveOutClose(HWAVEOUT hwo) {
  WaveTable& table = WaveTable::Instance();
  std::lock_guard lock(table.mutex);
  OpenWave* wave = table.Playing(hwo);
  if (wave == nullptr) {
    return MMSYSERR_INVALHANDLE;
  }
  // Buffers still waiting block the close; the caller lets them finish or calls waveOutReset
  // first. The playback record outlives the handle.
  if (!wave->queue.empty()) {
    return WAVERR_STILLPLAYING;
  }
  table.open.erase(hwo);
  return MMSYSERR_NOERROR;
}

namespace standin {

void SetWaveOutDevices(std::vector<WaveOutDevice> devices) {
  WaveTable& table = WaveTable::Instance();
  std::lock_guard lock(table.mutex);
  // Kept the same length as devices, since both are read with the same index; replacing the table
  // plugs every device in again.
  table.unplugged.assign(devices.size(), false);
  table.devices = std::move(devices);
}

void UnplugWaveOut(UINT device) {
  WaveTable& table = WaveTable::Instance();
  std::lock_guard lock(table.mutex);
  // An index outside the table is ignored. Opening the device fails from now on too, but buffers
  // already queued play on.
  if (device < table.unplugged.size()) {
    table.unplugged[device] = true;
  }
}

void ShiftWaveOutPosition(std::int64_t samples) {
  WaveTable& table = WaveTable::Instance();
  std::lock_guard lock(table.mutex);
  // Shifts add up: 100 and then -30 leaves 70.
  table.positionShift += samples;
}

WavePlayback WaveOutPlayed() {
  WaveTable& table = WaveTable::Instance();
  std::lock_guard lock(table.mutex);
  // Does not advance any device. The samples are joined on the copy, so the table's own Samples
  // stays empty.
  WavePlayback playback = table.playback;
  playback.Samples.assign(table.playedSamples.begin(), table.playedSamples.end());
  return playback;
}

int OpenWaveOutCount() {
  WaveTable& table = WaveTable::Instance();
  std::lock_guard lock(table.mutex);
  return static_cast<int>(table.open.size());
}

void ResetWaveOut() {
  WaveTable& table = WaveTable::Instance();
  std::lock_guard lock(table.mutex);
  // Queued headers are forgotten without touching their flags, so they do not become done.
  table.open.clear();
  table.devices.clear();
  table.unplugged.clear();
  table.playback = {};
  table.playedSamples.clear();
  table.positionShift = 0;
}

}  // namespace standin
