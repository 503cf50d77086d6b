/*
 * Runs the program's message loop and owns a utility window through which timers and queued calls
 * arrive. WM_TIMER and CM_QUEUEDCALL carry just an id, which HandleNativeMessage looks up in
 * FTimers or FCalls before running the target under RunGuarded. An exception caught there goes
 * through HandleException to OnException or a message box. FCalls is shared under FCallsMutex;
 * FTimers has no lock.
 */
#include "framework/Application.h"

#include <stdexcept>

#include "framework/SystemImpl.h"
#include "framework/Timer.h"

TApplication* Application = nullptr;

TApplication::TApplication(TComponent* owner) : TComponent(owner) {
  if (Application != nullptr) {
    throw std::logic_error("there is an application already");
  }
  TWindowParams params;
  params.ClassName = "TApplication";
  params.Caption = FTitle;
  params.Utility = true;
  FUtility = CreateWindowImpl(params, *this);
  // Set last, so a constructor that throws leaves the global as it was.
  Application = this;
}

TApplication::~TApplication() {
  // The forms go while the application still answers their last calls.
  DestroyComponents();
  // UtilityWindow dereferences FUtility, so the window must outlast any StopTimer or QueueCall
  // made while the components are destroyed.
  FUtility.reset();
  Application = nullptr;
}

void TApplication::Initialize() {
  InitializeBackendImpl();
}

void TApplication::Run() {
  // After an early Terminate the form stays hidden, but the loop still runs to take WM_QUIT from
  // the queue.
  if (FMainForm != nullptr && !FQuitPosted) {
    FMainForm->Show();
  }
  while (!FTerminated) {
    HandleMessage();
  }
}

// True means a message was taken from the queue, including WM_QUIT or one that
// PreTranslateMessageImpl consumed.
bool TApplication::ProcessMessage() {
  MSG message{};
  // The wide calls, as the windows are wide: a typed character reaches its
  // control as the letter it is, not through an 8-bit code page.
  if (!PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    return false;
  }
  if (message.message == WM_QUIT) {
    FTerminated = true;
    return true;
  }
  if (!PreTranslateMessageImpl(message)) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return true;
}

void TApplication::ProcessMessages() {
  while (ProcessMessage()) {
  }
}

void TApplication::HandleMessage() {
  if (!ProcessMessage()) {
    // Sleeps until something new arrives; the next pass of Run fetches it.
    WaitMessage();
  }
}

void TApplication::Terminate() {
  FQuitPosted = true;
  PostQuitMessage(0);
}

void TApplication::HandleException() {
  std::string message;
  try {
    // Rethrows the exception being handled to learn its type, so this must be called from inside a
    // catch block; with none active, throw ends the program.
    throw;
  } catch (const std::exception& failure) {
    message = failure.what();
  } catch (...) {
    message = "Unbekannter Fehler";
  }
  ShowException(message);
}

void TApplication::ShowException(const std::string& message) {
  if (OnException) {
    OnException(message);
    return;
  }
  ShowMessageBoxImpl(ActiveWindow(), message, FTitle, MB_OK | MB_ICONERROR);
}

int TApplication::ShowMessageBox(const std::string& text, UINT flags) {
  return ShowMessageBoxImpl(ActiveWindow(), text, FTitle, flags);
}

HWND TApplication::ActiveWindow() const {
  if (FMainForm != nullptr && FMainForm->GetVisible() && FMainForm->HandleAllocated()) {
    return FMainForm->GetHandle();
  }
  return nullptr;
}

HWND TApplication::UtilityWindow() const {
  return FUtility->Handle();
}

std::uint64_t TApplication::RegisterCall(std::function<void()> call) {
  std::lock_guard lock(FCallsMutex);
  const std::uint64_t id = ++FNextCall;
  FCalls.emplace(id, std::move(call));
  return id;
}

std::uint64_t TApplication::QueueCall(std::function<void()> call) {
  // Registered before posting, so the handler finds the call however soon the message arrives.
  const std::uint64_t id = RegisterCall(std::move(call));
  PostMessageA(UtilityWindow(), CM_QUEUEDCALL, static_cast<WPARAM>(id), 0);
  return id;
}

void TApplication::WithdrawCall(std::uint64_t id) {
  std::lock_guard lock(FCallsMutex);
  // A message already posted stays in the queue; its id then finds nothing and is ignored.
  FCalls.erase(id);
}

void TApplication::StartTimer(TTimer& timer, UINT_PTR id, UINT interval) {
  FTimers[id] = &timer;
  SetTimer(UtilityWindow(), id, interval, nullptr);
}

void TApplication::StopTimer(UINT_PTR id) {
  KillTimer(UtilityWindow(), id);
  FTimers.erase(id);
}

LRESULT TApplication::HandleNativeMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_TIMER) {
    auto found = FTimers.find(static_cast<UINT_PTR>(wParam));
    // KillTimer leaves WM_TIMER messages already in the queue, so a tick may come in for a stopped
    // timer and is dropped here.
    if (found != FTimers.end()) {
      TTimer* timer = found->second;
      RunGuarded([timer] { timer->Tick(); });
    }
    return 0;
  }
  if (message == CM_QUEUEDCALL) {
    std::function<void()> call;
    {
      std::lock_guard lock(FCallsMutex);
      auto found = FCalls.find(static_cast<std::uint64_t>(wParam));
      if (found != FCalls.end()) {
        // Moved out and erased under the lock, then run after its release, so the call may itself
        // queue or withdraw calls.
        call = std::move(found->second);
        FCalls.erase(found);
      }
    }
    if (call) {
      RunGuarded(call);
    }
    return 0;
  }
  TMessage m{message, wParam, lParam, 0};
  // FUtility is empty until CreateWindowImpl has returned; a message before that gets the result
  // 0.
  if (FUtility != nullptr) {
    FUtility->DefaultHandler(m);
  }
  return m.Result;
}

// Keeps exceptions from a timer or queued call from unwinding through the system's message
// dispatch. Without an application they are swallowed silently.
void RunGuarded(const std::function<void()>& action) {
  try {
    action();
  } catch (...) {
    if (Application != nullptr) {
      try {
        Application->HandleException();
      } catch (...) {
        // A failing error box has nowhere left to report to.
      }
    }
  }
}

// Usable without an application too: the box then has a fixed title and no owner.
void ShowMessage(const std::string& text) {
  const std::string title = Application != nullptr ? Application->GetTitle() : "mtc";
  const HWND owner = Application != nullptr ? Application->ActiveWindow() : nullptr;
  ShowMessageBoxImpl(owner, text, title, MB_OK);
}
