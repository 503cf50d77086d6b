#pragma once
// The stand-in's window: what the program's media player remote looks for and
// talks to. A top-level window of class "QWidget" titled
// "<media> - VLC media player"; space toggles playing and paused, S stops.
// Two labels show the title and the state ("playing", "paused", "stopped";
// control ids kTitleLabelId and kStateLabelId) so that a test can read them
// (with WM_GETTEXT: GetWindowTextA does not ask another process's control).
// The title is set last, so a window that matches class and title is ready.
// With the web interface on, its commands act on the same state.
#include <memory>
#include <string>
#include <vector>

#include "platform/Api.h"
#include "player/PlayerLog.h"
#include "player/PlayerState.h"
#include "player/StandinOptions.h"
#include "player/WebInterface.h"
#include "player/WebInterface.h"  // first: Winsock before the rest of Windows

namespace standin_player {

inline constexpr char kWindowClass[] = "QWidget";
inline constexpr char kTitleSuffix[] = " - VLC media player";
inline constexpr int kTitleLabelId = 1;
inline constexpr int kStateLabelId = 2;

class PlayerWindow {
 public:
  PlayerWindow(HINSTANCE instance, const StandinOptions& options, PlayerLog& log);
  ~PlayerWindow();
  PlayerWindow(const PlayerWindow&) = delete;
  PlayerWindow& operator=(const PlayerWindow&) = delete;

  // False when the window or the web interface cannot be made.
  bool Create();
  // Until the window is closed; the exit code of the program.
  int Run();

 private:
  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT Handle(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  void LogKey(const char* name, WPARAM key, LPARAM lParam);
  void OnKeyDown(WPARAM key);
  void ShowState();

  HINSTANCE instance_;
  const StandinOptions& options_;
  PlayerLog& log_;
  HWND window_ = nullptr;
  HWND titleLabel_ = nullptr;
  HWND stateLabel_ = nullptr;
  // The medium lasts ten minutes, as far as the web interface tells.
  PlayerState state_{600.0};
  std::unique_ptr<WebInterface> web_;
  // The first title is logged as the start, not as a change.
  bool started_ = false;
};

}  // namespace standin_player
