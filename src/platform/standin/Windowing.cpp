#include "platform/standin/Windowing.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/standin/HandleMap.h"
#include "platform/standin/Kernel.h"
#include "platform/standin/WindowControl.h"

namespace {

struct Window {
  std::string className;
  std::string title;
  // Shared so that a send can run the handler after the table's lock is gone,
  // even if the window is destroyed meanwhile.
  std::shared_ptr<const standin::WindowHandler> handler;
  std::vector<standin::ReceivedMessage> received;
  bool alive = true;
  // Its thread takes no messages: a send that may give up does so.
  bool hung = false;
};

// The table of windows. A destroyed window keeps its entry, so that a test can
// still read what it received while it existed; ordered by handle, which is
// the order of creation and so the order of enumeration.
class WindowTable {
 public:
  static WindowTable& Instance() {
    static WindowTable table;
    return table;
  }

  HWND Create(const std::string& className, const std::string& title,
              standin::WindowHandler handler) {
    std::lock_guard lock(mutex_);
    if (refused_.count(className) != 0) {
      return nullptr;
    }
    Window window;
    window.className = className;
    window.title = title;
    if (handler) {
      window.handler = std::make_shared<const standin::WindowHandler>(std::move(handler));
    }
    return ToHandle(windows_.Add(std::move(window)));
  }

  void SetHung(HWND handle, bool hung) {
    std::lock_guard lock(mutex_);
    if (Window* window = FindAlive(handle)) {
      window->hung = hung;
    }
  }

  bool IsHung(HWND handle) {
    std::lock_guard lock(mutex_);
    const Window* window = FindAlive(handle);
    return window != nullptr && window->hung;
  }

  void SetTitle(HWND handle, const std::string& title) {
    std::lock_guard lock(mutex_);
    if (Window* window = FindAlive(handle)) {
      window->title = title;
    }
  }

  void Destroy(HWND handle) {
    std::shared_ptr<const standin::WindowHandler> released;
    {
      std::lock_guard lock(mutex_);
      if (Window* window = FindAlive(handle)) {
        window->alive = false;
        window->title.clear();
        window->className.clear();
        // The handler may own a whole form; it goes when the lock is gone.
        released = std::move(window->handler);
      }
    }
  }

  std::vector<standin::ReceivedMessage> Received(HWND handle) {
    std::lock_guard lock(mutex_);
    const Window* window = windows_.Find(ToId(handle));
    return window != nullptr ? window->received : std::vector<standin::ReceivedMessage>{};
  }

  void Refuse(const std::string& className) {
    std::lock_guard lock(mutex_);
    refused_.insert(className);
  }

  void Reset() {
    std::map<std::uintptr_t, Window> forgotten;
    {
      std::lock_guard lock(mutex_);
      forgotten = windows_.TakeAll();
      refused_.clear();
    }
  }

  std::vector<HWND> AliveHandles() {
    std::lock_guard lock(mutex_);
    std::vector<HWND> handles;
    handles.reserve(windows_.Count());
    for (const auto& [id, window] : windows_) {
      if (window.alive) {
        handles.push_back(ToHandle(id));
      }
    }
    return handles;
  }

  bool IsAlive(HWND handle) {
    std::lock_guard lock(mutex_);
    return FindAlive(handle) != nullptr;
  }

  // Copies as the Windows text reads do; nothing when the window is gone.
  int Read(HWND handle, std::string Window::*field, char* buffer, int size) {
    std::lock_guard lock(mutex_);
    const Window* window = FindAlive(handle);
    if (window == nullptr || buffer == nullptr || size <= 0) {
      return 0;
    }
    const std::string& text = window->*field;
    const std::size_t count = std::min(text.size(), static_cast<std::size_t>(size - 1));
    std::memcpy(buffer, text.data(), count);
    buffer[count] = '\0';
    return static_cast<int>(count);
  }

  // Logs the message and hands back the handler to run outside the lock;
  // null when the window is gone or has no handler.
  std::shared_ptr<const standin::WindowHandler> Deliver(HWND handle, UINT message, WPARAM wParam,
                                                        LPARAM lParam) {
    std::lock_guard lock(mutex_);
    Window* window = FindAlive(handle);
    if (window == nullptr) {
      return nullptr;
    }
    window->received.push_back({message, wParam, lParam, std::chrono::steady_clock::now()});
    return window->handler;
  }

 private:
  using Windows = standin::detail::HandleMap<Window>;
  // Handles start well above the small values that Windows gives special
  // meanings (HWND_BOTTOM, HWND_BROADCAST).
  static constexpr std::uintptr_t kFirstHandle = 0x10010;

  static HWND ToHandle(std::uintptr_t id) { return Windows::ToHandle<HWND>(id); }
  static std::uintptr_t ToId(HWND handle) { return Windows::ToId(handle); }

  Window* FindAlive(HWND handle) {
    Window* window = windows_.Find(ToId(handle));
    return window != nullptr && window->alive ? window : nullptr;
  }

  std::mutex mutex_;
  Windows windows_{kFirstHandle};
  std::set<std::string> refused_;
};

}  // namespace

BOOL WINAPI EnumWindows(WNDENUMPROC lpEnumFunc, LPARAM lParam) {
  if (lpEnumFunc == nullptr) {
    return FALSE;
  }
  WindowTable& table = WindowTable::Instance();
  // The callback may create, destroy or query windows, so it runs on a list
  // taken beforehand and without the lock; a window destroyed meanwhile is
  // skipped, one created meanwhile is not visited.
  for (HWND handle : table.AliveHandles()) {
    if (table.IsAlive(handle) && !lpEnumFunc(handle, lParam)) {
      return FALSE;
    }
  }
  return TRUE;
}

int WINAPI GetClassNameA(HWND hWnd, LPSTR lpClassName, int nMaxCount) {
  return WindowTable::Instance().Read(hWnd, &Window::className, lpClassName, nMaxCount);
}

int WINAPI GetWindowTextA(HWND hWnd, LPSTR lpString, int nMaxCount) {
  return WindowTable::Instance().Read(hWnd, &Window::title, lpString, nMaxCount);
}

LRESULT WINAPI SendMessageA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
  const auto handler = WindowTable::Instance().Deliver(hWnd, Msg, wParam, lParam);
  if (!handler) {
    return 0;
  }
  return (*handler)(hWnd, Msg, wParam, lParam);
}

LRESULT WINAPI SendMessageTimeoutA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam, UINT fuFlags,
                                   UINT uTimeout, PDWORD_PTR lpdwResult) {
  if (lpdwResult != nullptr) {
    *lpdwResult = 0;
  }
  if (!WindowTable::Instance().IsAlive(hWnd)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  if (WindowTable::Instance().IsHung(hWnd)) {
    // Abort-if-hung gives up at once; otherwise the whole time-out passes.
    if ((fuFlags & SMTO_ABORTIFHUNG) == 0) {
      Sleep(uTimeout);
    }
    SetLastError(ERROR_TIMEOUT);
    return 0;
  }
  const LRESULT answer = SendMessageA(hWnd, Msg, wParam, lParam);
  if (lpdwResult != nullptr) {
    *lpdwResult = static_cast<DWORD_PTR>(answer);
  }
  return 1;
}

namespace standin {

void SetWindowHung(HWND window, bool hung) {
  WindowTable::Instance().SetHung(window, hung);
}

HWND CreateTopLevelWindow(const std::string& className, const std::string& title,
                          WindowHandler handler) {
  return WindowTable::Instance().Create(className, title, std::move(handler));
}

void RefuseWindowClass(const std::string& className) {
  WindowTable::Instance().Refuse(className);
}

void SetWindowTitle(HWND window, const std::string& title) {
  WindowTable::Instance().SetTitle(window, title);
}

void DestroyTopLevelWindow(HWND window) {
  WindowTable::Instance().Destroy(window);
}

std::vector<ReceivedMessage> ReceivedMessages(HWND window) {
  return WindowTable::Instance().Received(window);
}

void ResetWindows() {
  WindowTable::Instance().Reset();
}

}  // namespace standin
