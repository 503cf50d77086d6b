// Quarter-frame timing at one frame rate (--fps 24|25|29.97|30, default 25):
// the generator on its timer against the usual naive loop (send, then sleep
// the period rounded to a millisecond), each for --seconds S, printed as one
// "name: value" per line, every error against the rate's exact interval.
//
// Linux: a real TMTC on the stand-in's timer thread, timed by the stand-in's
// MIDI output log. Windows: there may be no MIDI output (there is none under
// Wine), so a real TMTC sends to the loopback output and is timed by its log's
// performance-counter stamps. On Linux the machine_floor lines give the
// wake-up error of a bare thread of the same priority sleeping to the same
// exact deadlines, beside the generator over the same seconds: the part of
// the figures that no timer code can remove.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/MTCClass.h"
#include "engine/TimeCode.h"
#include "platform/Api.h"

#if defined(_WIN32)
#include <fstream>

#include "platform/win32/loopback/LoopbackMidiControl.h"
#else
#include <pthread.h>
#include <sched.h>
#include <sys/prctl.h>

#include <ctime>
#include <thread>

#include "platform/standin/MidiControl.h"
#include "platform/standin/TimerControl.h"
#endif

namespace {

// The exact quarter-frame interval of the chosen rate, in milliseconds.
double gPeriodMs = 10.0;
TFrameRate gRate = TFrameRate::fr25;

DWORD NaiveSleepMs() {
  return static_cast<DWORD>(std::lround(gPeriodMs));
}

// Time stamps of the quarter frames in milliseconds, and the process CPU time
// the run took; per quarter frame that is the tick with the timer's wake-up.
struct Run {
  std::vector<double> stampsMs;
  double cpuMs = 0;
};

struct Figures {
  double quarterFrames = 0;
  double intervalP50Ms = 0;
  double intervalP99ErrorMs = 0;
  double intervalMaxErrorMs = 0;
  double driftMsPerMin = 0;
  double tickCpuUs = 0;
};

double Percentile(std::vector<double> values, double fraction) {
  if (values.empty()) {
    return 0;
  }
  std::sort(values.begin(), values.end());
  const auto index = static_cast<std::size_t>(std::ceil(fraction * values.size())) - 1;
  return values[std::min(index, values.size() - 1)];
}

Figures Measure(const Run& run) {
  Figures figures;
  const auto& stamps = run.stampsMs;
  figures.quarterFrames = static_cast<double>(stamps.size());
  if (stamps.size() < 2) {
    return figures;
  }
  std::vector<double> intervals;
  std::vector<double> errors;
  for (std::size_t i = 1; i < stamps.size(); ++i) {
    intervals.push_back(stamps[i] - stamps[i - 1]);
    errors.push_back(std::fabs(intervals.back() - gPeriodMs));
  }
  figures.intervalP50Ms = Percentile(intervals, 0.50);
  figures.intervalP99ErrorMs = Percentile(errors, 0.99);
  figures.intervalMaxErrorMs = *std::max_element(errors.begin(), errors.end());
  // The drift is the trend of the lateness against the exact schedule, fitted
  // through every piece: the first and the last piece alone would turn one
  // late wake-up at either end into a drift.
  double sx = 0.0;
  double sy = 0.0;
  double sxx = 0.0;
  double sxy = 0.0;
  const auto n = static_cast<double>(stamps.size());
  for (std::size_t i = 0; i < stamps.size(); ++i) {
    const double x = stamps[i] - stamps.front();
    const double y = x - static_cast<double>(i) * gPeriodMs;
    sx += x;
    sy += y;
    sxx += x * x;
    sxy += x * y;
  }
  const double denominator = n * sxx - sx * sx;
  figures.driftMsPerMin = denominator > 0.0 ? (n * sxy - sx * sy) / denominator * 60000.0 : 0.0;
  figures.tickCpuUs = run.cpuMs * 1000.0 / stamps.size();
  return figures;
}

void Print(const char* name, double value) {
  std::printf("%s: %.4f\n", name, value);
}

void PrintRatio(const char* name, double naive, double timer) {
  if (std::fabs(timer) < 1e-12) {
    std::printf("ratio_%s: inf\n", name);
  } else {
    std::printf("ratio_%s: %.2f\n", name, std::fabs(naive / timer));
  }
}

void Report(const char* measured, double seconds, const Figures& timer, const Figures& naive) {
  std::printf("measured: %s\n", measured);
  std::printf("fps: %s\n", FrameRateName(gRate));
  std::printf("ideal_interval_ms: %.4f\n", gPeriodMs);
  std::printf("seconds: %g\n", seconds);
  std::printf("expected_quarter_frames: %.0f\n", seconds * 1000.0 / gPeriodMs);
  struct Line {
    const char* name;
    double Figures::*field;
  };
  const Line lines[] = {{"quarter_frames", &Figures::quarterFrames},
                        {"interval_p50_ms", &Figures::intervalP50Ms},
                        {"interval_p99_error_ms", &Figures::intervalP99ErrorMs},
                        {"interval_max_error_ms", &Figures::intervalMaxErrorMs},
                        {"drift_ms_per_min", &Figures::driftMsPerMin},
                        {"tick_cpu_us", &Figures::tickCpuUs}};
  for (const Line& line : lines) {
    Print(line.name, timer.*line.field);
  }
  for (const Line& line : lines) {
    Print(("naive_" + std::string(line.name)).c_str(), naive.*line.field);
  }
  for (const Line& line : lines) {
    if (line.field != &Figures::intervalP50Ms) {
      PrintRatio(line.name, naive.*line.field, timer.*line.field);
    }
  }
}

#if defined(_WIN32)

double CpuMs() {
  FILETIME creation, exit, kernel, user;
  GetProcessTimes(GetCurrentProcess(), &creation, &exit, &kernel, &user);
  auto ms = [](const FILETIME& t) {
    return ((static_cast<unsigned long long>(t.dwHighDateTime) << 32) | t.dwLowDateTime) / 1e4;
  };
  return ms(kernel) + ms(user);
}

double CounterMs(LONGLONG count) {
  static const double frequency = [] {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return static_cast<double>(f.QuadPart);
  }();
  return count * 1000.0 / frequency;
}

LONGLONG Now() {
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  return now.QuadPart;
}

Run TimerRun(double seconds) {
  char directory[MAX_PATH];
  GetTempPathA(MAX_PATH, directory);
  const std::string path = std::string(directory) + "mtc_timing.midi.log";
  loopback::SetLogPath(path);
  Run run;
  {
    TMTC mtc(0);  // the loopback device
    mtc.SetFrameRate(gRate);
    const double cpu = CpuMs();
    mtc.StartTimer();
    if (!mtc.IsRunning()) {
      std::fprintf(stderr, "timeSetEvent refused\n");
      std::exit(1);
    }
    ::Sleep(static_cast<DWORD>(seconds * 1000));
    mtc.StopTimer();
    run.cpuMs = CpuMs() - cpu;
  }
  // "<microseconds> <8 hex digits>" per short message; full frames and notes
  // are not quarter frames.
  std::ifstream log(path);
  std::string line;
  while (std::getline(log, line)) {
    unsigned long long microseconds = 0;
    char value[16] = {};
    if (line.empty() || line[0] == '#' ||
        std::sscanf(line.c_str(), "%llu %15s", &microseconds, value) != 2 ||
        std::strlen(value) != 8) {
      continue;
    }
    run.stampsMs.push_back(microseconds / 1000.0);
  }
  return run;
}

Run NaiveRun(double seconds) {
  Run run;
  const double cpu = CpuMs();
  const LONGLONG end = Now() + static_cast<LONGLONG>(seconds * 1000 / CounterMs(1));
  std::vector<LONGLONG> counts;
  counts.reserve(static_cast<std::size_t>(seconds * 100) + 1000);
  for (LONGLONG now = Now(); now < end; now = Now()) {
    counts.push_back(now);
    ::Sleep(NaiveSleepMs());
  }
  run.cpuMs = CpuMs() - cpu;
  for (LONGLONG count : counts) {
    run.stampsMs.push_back(CounterMs(count));
  }
  return run;
}

constexpr const char* kMeasured =
    "TMTC on the loopback output, its log's time stamps (QueryPerformanceCounter)";

#else

double CpuMs() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

std::vector<double> SentStampsMs(std::size_t from) {
  const auto sent = standin::SentMidiMessages();
  std::vector<double> stamps;
  for (std::size_t i = from; i < sent.size(); ++i) {
    stamps.push_back(
        std::chrono::duration<double, std::milli>(sent[i].time.time_since_epoch()).count());
  }
  return stamps;
}

Run TimerRun(TMTC& mtc, double seconds) {
  Run run;
  const std::size_t from = standin::SentMidiMessages().size();
  const double cpu = CpuMs();
  mtc.SetFrameRate(gRate);
  mtc.StartTimer();
  if (!mtc.IsRunning()) {
    std::fprintf(stderr, "timeSetEvent refused\n");
    std::exit(1);
  }
  std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
  mtc.StopTimer();
  run.cpuMs = CpuMs() - cpu;
  run.stampsMs = SentStampsMs(from);
  return run;
}

Run NaiveRun(TMTC& mtc, double seconds) {
  Run run;
  const std::size_t from = standin::SentMidiMessages().size();
  const double cpu = CpuMs();
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < end) {
    mtc.SendShortMessage(0xF1);
    Sleep(NaiveSleepMs());
  }
  run.cpuMs = CpuMs() - cpu;
  run.stampsMs = SentStampsMs(from);
  return run;
}

// The machine's own floor: a thread of the timer's priority that only sleeps
// to absolute deadlines of the same period and stamps its wake-ups, with none
// of our code in between. What the timer run shows beyond this is ours; up to it,
// it is the machine (a shared virtual machine strays by milliseconds).
Run FloorRun(double seconds) {
  Run run;
  std::thread sleeper([&run, seconds] {
    prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
    sched_param priority{};
    priority.sched_priority = sched_get_priority_min(SCHED_FIFO);
    pthread_setschedparam(pthread_self(), SCHED_FIFO, &priority);
    const TRational period = QuarterFramePeriod(gRate);
    // Half a period off the generator's deadlines: the two never wake at the
    // same moment and wait for each other on a machine of two processors.
    const auto start = std::chrono::steady_clock::now() +
                       std::chrono::microseconds(static_cast<std::int64_t>(gPeriodMs * 500));
    const auto count = static_cast<std::size_t>(seconds * 1000 / gPeriodMs);
    std::vector<std::chrono::steady_clock::time_point> stamps;
    stamps.reserve(count);
    for (std::size_t i = 1; i <= count; ++i) {
      const std::int64_t ns =
          static_cast<std::int64_t>(i) * period.Numerator * 1'000'000'000 / period.Denominator;
      std::this_thread::sleep_until(start + std::chrono::nanoseconds(ns));
      stamps.push_back(std::chrono::steady_clock::now());
    }
    for (const auto& stamp : stamps) {
      run.stampsMs.push_back(
          std::chrono::duration<double, std::milli>(stamp.time_since_epoch()).count());
    }
    timespec cpu{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpu);
    run.cpuMs = static_cast<double>(cpu.tv_sec) * 1e3 + static_cast<double>(cpu.tv_nsec) / 1e6;
  });
  sleeper.join();
  return run;
}

// CPU time of the tick alone, without the timer's wake-ups: ticks called
// directly, one after the other, on this thread.
double TickOnlyCpuUs(TMTC& mtc) {
  constexpr int kTicks = 20000;
  standin::SetTimersManual(true);
  mtc.StartTimer();
  const UINT id = mtc.GetTimerId();
  const auto user = reinterpret_cast<DWORD_PTR>(&mtc);
  timespec start{}, end{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &start);
  for (int i = 0; i < kTicks; ++i) {
    TMTC::TimerCallback(id, 0, user, 0, 0);
  }
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &end);
  mtc.StopTimer();
  standin::SetTimersManual(false);
  return ((end.tv_sec - start.tv_sec) * 1e9 + (end.tv_nsec - start.tv_nsec)) / 1e3 / kTicks;
}

constexpr const char* kMeasured =
    "TMTC on the stand-in's timer thread, send time stamps of the stand-in's MIDI output";

#endif

}  // namespace

int main(int argc, char** argv) {
  double seconds = 10;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--seconds") == 0 && i + 1 < argc) {
      seconds = std::atof(argv[++i]);
    } else if (std::strcmp(argv[i], "--fps") == 0 && i + 1 < argc) {
      const auto rate = ParseFrameRate(argv[++i]);
      if (!rate) {
        std::fprintf(stderr, "--fps wants 24, 25, 29.97 or 30\n");
        return 2;
      }
      gRate = *rate;
    } else {
      std::fprintf(stderr, "usage: %s [--seconds S] [--fps 24|25|29.97|30]\n", argv[0]);
      return 2;
    }
  }
  const TRational period = QuarterFramePeriod(gRate);
  gPeriodMs =
      1000.0 * static_cast<double>(period.Numerator) / static_cast<double>(period.Denominator);
  if (!(seconds > 0)) {
    std::fprintf(stderr, "--seconds wants a positive number\n");
    return 2;
  }

#if defined(_WIN32)
  const Figures timer = Measure(TimerRun(seconds));
  const Figures naive = Measure(NaiveRun(seconds));
#else
  standin::ResetTimers();
  standin::ResetMidiOut();
  standin::SetMidiOutDevices({{"Bench"}});
  TMTC mtc(0);
  // The floor runs beside the generator over the same seconds, so that both
  // meet the same load of a shared machine: a floor taken a minute earlier or
  // later can differ from it by a factor of two.
  Run floorRun;
  std::thread floorThread([&floorRun, seconds] { floorRun = FloorRun(seconds); });
  Run timerRun = TimerRun(mtc, seconds);
  floorThread.join();
  // The floor's thread spent its time in this process meanwhile: not the
  // generator's.
  timerRun.cpuMs -= floorRun.cpuMs;
  const Figures timer = Measure(timerRun);
  const Figures naive = Measure(NaiveRun(mtc, seconds));
#endif
  Report(kMeasured, seconds, timer, naive);
#if !defined(_WIN32)
  // Off 25 a tick waits for the counter, so ticks called back to back would
  // time the waiting, not the tick.
  if (gRate == TFrameRate::fr25) {
    Print("tick_only_cpu_us", TickOnlyCpuUs(mtc));
  }
  const Figures floor = Measure(floorRun);
  Print("machine_floor_interval_p99_error_ms", floor.intervalP99ErrorMs);
  Print("machine_floor_interval_max_error_ms", floor.intervalMaxErrorMs);
#endif
  return 0;
}
