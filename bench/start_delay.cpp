// How far the real gap between the player's key and the time code's first
// quarter frame lies from the start delay: the main window on the headless
// backend, the real periodic timer and a stand-in player window, on the
// steady clock. Twenty starts for each delay; prints one "name: value" a line.
//
//   build/linux/bench/start_delay [--starts N]
#if defined(_WIN32)

#include <cstdio>

// The measurement needs the stand-in's player window and recording output.
int main() {
  std::puts("start_delay: measured on the linux build only");
  return 0;
}

#else

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "framework/Application.h"
#include "framework/headless/HeadlessControl.h"
#include "platform/standin/KernelControl.h"
#include "platform/standin/MidiControl.h"
#include "platform/standin/WindowControl.h"
#include "ui/MainMTC.h"

namespace {

using Clock = std::chrono::steady_clock;

double Milliseconds(Clock::duration duration) {
  return std::chrono::duration<double, std::milli>(duration).count();
}

struct Figures {
  double median;
  double worst;
};

Figures Summarise(std::vector<double> errors) {
  std::sort(errors.begin(), errors.end());
  const std::size_t n = errors.size();
  const double median = n % 2 == 1 ? errors[n / 2] : (errors[n / 2 - 1] + errors[n / 2]) / 2;
  return Figures{median, errors.back()};
}

}  // namespace

int main(int argc, char** argv) {
  int starts = 20;
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::strcmp(argv[i], "--starts") == 0) {
      starts = std::max(1, std::atoi(argv[i + 1]));
    }
  }

  standin::SetMidiOutDevices({{"Bench output"}});
  std::vector<Clock::time_point> keyTimes;
  standin::CreateTopLevelWindow("QWidget", "bench - VLC media player",
                                [&keyTimes](HWND, UINT message, WPARAM wParam, LPARAM) -> LRESULT {
                                  if (message == WM_KEYDOWN && wParam == VK_SPACE) {
                                    keyTimes.push_back(Clock::now());
                                  }
                                  return 0;
                                });

  TApplication application;
  application.Initialize();
  TTB& window = application.CreateForm<TTB>();
  if (!window.StartedUp()) {
    std::fprintf(stderr, "start-up failed\n");
    return 1;
  }

  const int delays[] = {-500, -200, 0, 200, 500};
  double overallWorst = 0;
  std::printf("starts_per_delay: %d\n", starts);
  for (int delay : delays) {
    headless::Type(*window.eDelay, std::to_string(delay));
    headless::Focus(*window.bStop);
    std::vector<double> errors;
    double signedSum = 0;
    for (int run = 0; run < starts; ++run) {
      const std::size_t sentBefore = standin::SentMidiMessages().size();
      keyTimes.clear();
      headless::Click(*window.bPlayPause);
      // The first quarter frame comes one timer period after the start at
      // the latest; wait for it without blocking the generator's thread.
      while (standin::SentMidiMessages().size() == sentBefore) {
        headless::RunFor(1);
      }
      const auto firstSend = standin::SentMidiMessages()[sentBefore].time;
      const double gap = Milliseconds(firstSend - keyTimes.at(0));
      errors.push_back(std::fabs(gap - delay));
      signedSum += gap - delay;
      // Pause, and let the display and the timer settle before the next start.
      headless::Click(*window.bPlayPause);
      headless::RunFor(50);
    }
    const Figures figures = Summarise(errors);
    overallWorst = std::max(overallWorst, figures.worst);
    std::printf("delay_%s%d_median_error_ms: %.3f\n", delay < 0 ? "minus" : "", std::abs(delay),
                figures.median);
    std::printf("delay_%s%d_worst_error_ms: %.3f\n", delay < 0 ? "minus" : "", std::abs(delay),
                figures.worst);
    // Positive: the time code came later than the delay asks.
    std::printf("delay_%s%d_mean_signed_error_ms: %.3f\n", delay < 0 ? "minus" : "",
                std::abs(delay), signedSum / static_cast<double>(errors.size()));
  }
  std::printf("worst_error_ms: %.3f\n", overallWorst);
  std::printf("goal_worst_error_ms: 2\n");
  application.Terminate();
  application.ProcessMessages();
  return 0;
}

#endif
