#include "player/VLC.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "platform/Exception.h"

namespace {

// Long enough for any title a path can make (longer ones are cut at 32766
// characters). The buffer is zero-filled before each read because a window
// gone in the meantime writes nothing, and must read as the empty text.
constexpr int kTextBufferSize = 32767;

// The player's main window class: "QWidget" up to version 2 (Qt 4),
// "Qt5QWindowIcon" from version 3 on (Qt 5).
constexpr std::string_view kPlayerClasses[] = {"QWidget", "Qt5QWindowIcon"};
constexpr std::string_view kPlayerTitle = "VLC media player";
constexpr std::string_view kTitleSeparator = " - ";

// The virtual-key code of the letter S, the player's stop shortcut; Windows
// names no constant for letter keys.
constexpr WPARAM kStopKey = 0x53;

class TextBuffer {
 public:
  TextBuffer() : bytes_(kTextBufferSize) {}

  template <class Read>
  std::string_view ReadFrom(HWND window, Read read) {
    std::fill(bytes_.begin(), bytes_.end(), '\0');
    read(window, bytes_.data(), kTextBufferSize);
    const auto end = std::find(bytes_.begin(), bytes_.end(), '\0');
    return {bytes_.data(), static_cast<std::size_t>(end - bytes_.begin())};
  }

 private:
  std::vector<char> bytes_;
};

struct Search {
  TextBuffer buffer;
  HWND result = nullptr;
};

bool IsPlayerClass(std::string_view className) {
  for (std::string_view playerClass : kPlayerClasses) {
    if (className == playerClass) {
      return true;
    }
  }
  return false;
}

// The search's step for each window: notes a player's window and stops the
// enumeration there. Runs inside EnumWindows, so it must not throw through the
// system.
BOOL CALLBACK StopAtPlayerWindow(HWND window, LPARAM param) noexcept {
  Search& search = *reinterpret_cast<Search*>(param);
  if (!IsPlayerClass(search.buffer.ReadFrom(window, GetClassNameA))) {
    return TRUE;
  }
  if (search.buffer.ReadFrom(window, GetWindowTextA).find(kPlayerTitle) == std::string_view::npos) {
    return TRUE;
  }
  search.result = window;
  return FALSE;
}

// A player that is merely slow still gets the key in this time; one that
// hangs must not freeze our window (and its Stop button) with it.
constexpr UINT kKeyTimeoutMs = 200;

void SendKeyStroke(HWND window, WPARAM key) {
  DWORD_PTR ignored = 0;
  if (!SendMessageTimeoutA(window, WM_KEYDOWN, key, 0, SMTO_ABORTIFHUNG, kKeyTimeoutMs, &ignored)) {
    // The key-down reaches a slow player later anyway; a second wait would
    // only double the stall.
    return;
  }
  SendMessageTimeoutA(window, WM_KEYUP, key, 0, SMTO_ABORTIFHUNG, kKeyTimeoutMs, &ignored);
}

HWND SearchPlayerWindow() {
  Search search;
  EnumWindows(StopAtPlayerWindow, reinterpret_cast<LPARAM>(&search));
  return search.result;
}

}  // namespace

TVLC::TVLC() : FWindow(FindPlayerWindow()) {}

TVLC::TVLC(TWindowLater) : FWindow(nullptr) {}

HWND TVLC::FindPlayerWindow() {
  const HWND window = SearchPlayerWindow();
  if (window == nullptr) {
    throw Exception("Kein Fenster gefunden");
  }
  return window;
}

bool TVLC::LookForWindow() {
  if (FWindow == nullptr) {
    FWindow = SearchPlayerWindow();
  }
  return FWindow != nullptr;
}

std::string TVLC::GetTitle() const {
  if (FWindow == nullptr) {
    return {};
  }
  TextBuffer buffer;
  const std::string_view title = buffer.ReadFrom(FWindow, GetWindowTextA);
  // rfind takes the occurrence that starts furthest right, also where two
  // overlap, as in "x - - y".
  const std::size_t separator = title.rfind(kTitleSeparator);
  if (separator == std::string_view::npos) {
    return {};
  }
  return std::string(title.substr(0, separator));
}

void TVLC::PlayPause() {
  if (FWindow != nullptr) {
    SendKeyStroke(FWindow, VK_SPACE);
  }
}

void TVLC::Stop() {
  if (FWindow != nullptr) {
    SendKeyStroke(FWindow, kStopKey);
  }
}
