#include "player/PlayerWindow.h"

#include <cstdio>

namespace standin_player {

namespace {

// Title change i uses timer id 1 + i, since a window's timer id must not be zero.
constexpr UINT_PTR kFirstTitleTimer = 1;
// The virtual-key code of a letter is its upper-case ASCII code, whether or not Shift is held.
constexpr WPARAM kKeyS = 0x53;

std::string TitleFor(const std::string& media) {
  return media + kTitleSuffix;
}

std::wstring Widen(const std::string& utf8) {
  // The first call only measures, the second converts. The size is passed explicitly, so no
  // terminating null is counted; empty text gives length 0 and an empty result.
  const int length =
      MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), length);
  return wide;
}

}  // namespace

PlayerWindow::PlayerWindow(HINSTANCE instance, const StandinOptions& options, PlayerLog& log)
    : instance_(instance), options_(options), log_(log) {}

PlayerWindow::~PlayerWindow() {
  // WM_DESTROY clears window_, so this acts only when the window was never closed, for instance
  // after Create failed halfway. DestroyWindow runs the WM_DESTROY handler before it returns,
  // while the members it uses still exist.
  if (window_ != nullptr) {
    DestroyWindow(window_);
  }
}

bool PlayerWindow::Create() {
  WNDCLASSEXA windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = &PlayerWindow::Procedure;
  windowClass.hInstance = instance_;
  windowClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  windowClass.lpszClassName = kWindowClass;
  // Fails if the class is already registered in this process, so a second Create does not succeed.
  if (RegisterClassExA(&windowClass) == 0) {
    return false;
  }
  // The window takes its title last: whoever looks for the player by class
  // and title finds it only once it is ready for keys and questions.
  if (CreateWindowExA(0, kWindowClass, "", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT, 420,
                      140, nullptr, nullptr, instance_, this) == nullptr) {
    return false;
  }
  const std::string title = TitleFor(options_.media);
  titleLabel_ =
      CreateWindowExA(0, "STATIC", title.c_str(), WS_CHILD | WS_VISIBLE, 10, 10, 390, 20, window_,
                      reinterpret_cast<HMENU>(kTitleLabelId), instance_, nullptr);
  stateLabel_ = CreateWindowExA(0, "STATIC", "", WS_CHILD | WS_VISIBLE, 10, 40, 390, 20, window_,
                                reinterpret_cast<HMENU>(kStateLabelId), instance_, nullptr);
  // Done before the web interface starts, so its first status request already finds the medium
  // paused, at position 0.
  if (options_.startPaused) {
    state_.Pause();
  }
  ShowState();
  if (options_.web.enabled) {
    // VLC's metadata names the file, not the path.
    const std::size_t folder = options_.media.find_last_of("\\/");
    web_ = std::make_unique<WebInterface>(
        state_, folder == std::string::npos ? options_.media : options_.media.substr(folder + 1),
        window_);
    if (!web_->Start(options_.web.host, options_.web.port, options_.web.password)) {
      // The window stays open here; the destructor removes it.
      return false;
    }
    log_.Write("web " + options_.web.host + ":" + std::to_string(options_.web.port));
  }
  ShowWindow(window_, SW_SHOW);
  // The media name is UTF-8; the window says it in whatever the system's
  // code page makes of it, as VLC's does.
  SetWindowTextW(window_, Widen(title).c_str());
  log_.Write("start " + title);
  // Setting the title above has already run the WM_SETTEXT handler, which updated the label but
  // logged nothing because this was still false. From here on title changes are logged.
  started_ = true;
  for (std::size_t i = 0; i < options_.titleChanges.size(); ++i) {
    SetTimer(window_, kFirstTitleTimer + i, options_.titleChanges[i].afterMilliseconds, nullptr);
  }
  return true;
}

int PlayerWindow::Run() {
  MSG message;
  BOOL result;
  while ((result = GetMessageA(&message, nullptr, 0, 0)) != 0) {
    // GetMessageA returns -1 on an error, which the loop condition alone would take for a message.
    if (result == -1) {
      return 1;
    }
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
  return static_cast<int>(message.wParam);
}

LRESULT CALLBACK PlayerWindow::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // The pointer given to CreateWindowExA arrives with this message. Setting window_ here makes it
  // usable by handlers that run before CreateWindowExA returns.
  if (message == WM_NCCREATE) {
    auto* self =
        static_cast<PlayerWindow*>(reinterpret_cast<CREATESTRUCTA*>(lParam)->lpCreateParams);
    self->window_ = window;
    SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  }
  auto* self = reinterpret_cast<PlayerWindow*>(GetWindowLongPtrA(window, GWLP_USERDATA));
  // Some messages, such as WM_GETMINMAXINFO, come before WM_NCCREATE, when no object is attached
  // yet.
  if (self == nullptr) {
    return DefWindowProcA(window, message, wParam, lParam);
  }
  return self->Handle(window, message, wParam, lParam);
}

// Takes the handle from the call: after WM_DESTROY the window still gets
// messages while window_ is already cleared.
LRESULT PlayerWindow::Handle(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_KEYDOWN:
      LogKey("WM_KEYDOWN", wParam, lParam);
      OnKeyDown(wParam);
      return 0;
    case WM_KEYUP:
      LogKey("WM_KEYUP", wParam, lParam);
      return 0;
    case WM_SETTEXT: {
      // The default handling stores the text as the window's title; without it only the label
      // would change.
      const LRESULT result = DefWindowProcA(window, message, wParam, lParam);
      const char* title = reinterpret_cast<const char*>(lParam);
      SetWindowTextA(titleLabel_, title);
      if (started_) {
        log_.Write(std::string("title ") + (title != nullptr ? title : ""));
      }
      return result;
    }
    case WM_TIMER: {
      // Unsigned arithmetic: an id of 0 wraps to a huge index and fails the range check.
      const std::size_t index = wParam - kFirstTitleTimer;
      if (index < options_.titleChanges.size()) {
        // A window timer repeats until it is killed; left running, it would set the same title
        // again each period.
        KillTimer(window_, wParam);
        SetWindowTextA(window_, TitleFor(options_.titleChanges[index].media).c_str());
      }
      return 0;
    }
    case WM_APP:
      // The state is read when the message is handled, not when it was posted, so two quick
      // changes can log the later state twice.
      ShowState();
      log_.Write(std::string("state ") + PlayStateName(state_.State()));
      return 0;
    case WM_DESTROY:
      // Goes first, because the web interface was given the window handle, which is still valid
      // during WM_DESTROY.
      web_.reset();
      log_.Write("exit");
      window_ = nullptr;
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProcA(window, message, wParam, lParam);
  }
}

void PlayerWindow::LogKey(const char* name, WPARAM key, LPARAM lParam) {
  char text[64];
  // Releasing the space bar typically logs "WM_KEYUP 20 C0390001": key code, then repeat count 1,
  // scan code 39 and the two top bits set. The mask keeps the low 32 bits where LPARAM has 64.
  std::snprintf(text, sizeof text, "%s %02X %08lX", name, static_cast<unsigned>(key & 0xFF),
                static_cast<unsigned long>(lParam & 0xFFFFFFFF));
  log_.Write(text);
}

// Auto-repeat sends further key-downs while a key is held, and each one acts: holding space keeps
// toggling. Other keys appear in the log without a state line.
void PlayerWindow::OnKeyDown(WPARAM key) {
  if (key == VK_SPACE) {
    state_.TogglePause();
  } else if (key == kKeyS) {
    state_.Stop();
  } else {
    return;
  }
  ShowState();
  log_.Write(std::string("state ") + PlayStateName(state_.State()));
}

void PlayerWindow::ShowState() {
  SetWindowTextA(stateLabel_, PlayStateName(state_.State()));
}

}  // namespace standin_player
