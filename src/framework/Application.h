#pragma once
// The application object: the message loop, the terminating flag, the
// default exception handler, the main form, window timers and calls queued
// to the window thread.
#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "framework/Component.h"
#include "framework/Form.h"
#include "framework/WindowImpl.h"

class TTimer;

class TApplication : public TComponent, private TWindowHost {
 public:
  // There is one application at a time; it sets the global Application.
  explicit TApplication(TComponent* owner = nullptr);
  ~TApplication() override;

  void Initialize();
  // Makes a form owned by the application; the first one becomes the main
  // form. The form's create event has run when this returns.
  template <class T, class... Args>
  T& CreateForm(Args&&... args) {
    T& form = Create<T>(std::forward<Args>(args)...);
    if (FMainForm == nullptr) {
      FMainForm = &form;
    }
    return form;
  }
  TCustomForm* GetMainForm() const { return FMainForm; }

  // Shows the main form and dispatches messages until the application
  // terminates; then frees the forms.
  void Run();
  // Dispatches every message that is waiting, and returns.
  void ProcessMessages();
  // Dispatches one message, waiting for one if there is none.
  void HandleMessage();
  // Asks the message loop to end; Terminated turns true when the loop gets there.
  void Terminate();
  bool Terminated() const { return FTerminated; }

  // The default exception handler: shows the message of the exception that
  // is being handled, and the program goes on.
  void HandleException();
  // Shows a failure's message as the default handler does, for a caller that
  // caught the failure itself and goes on with a question of its own.
  void ShowException(const std::string& message);
  std::function<void(const std::string& message)> OnException;
  // A message box with the application's title over the main form (MB_ flags);
  // answers the button pressed (IDYES, IDNO, IDOK).
  int ShowMessageBox(const std::string& text, UINT flags);

  std::string GetTitle() const { return FTitle; }
  // The window that owns message boxes: the main form once it is shown.
  HWND ActiveWindow() const;

  // Calls to run on the window thread the next time it dispatches messages;
  // safe from any thread. A withdrawn call never runs.
  std::uint64_t QueueCall(std::function<void()> call);
  void WithdrawCall(std::uint64_t id);
  // A call that runs when a message carrying its id reaches the utility window.
  std::uint64_t RegisterCall(std::function<void()> call);
  HWND UtilityWindow() const;

  // Window timers; the timer with the id gets the ticks.
  void StartTimer(TTimer& timer, UINT_PTR id, UINT interval);
  void StopTimer(UINT_PTR id);

 private:
  bool ProcessMessage();
  LRESULT HandleNativeMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  void NativeBoundsChanged(const TRect&) override {}

  const std::string FTitle = "mtc";
  TCustomForm* FMainForm = nullptr;
  bool FTerminated = false;
  bool FQuitPosted = false;
  std::unique_ptr<TWindowImpl> FUtility;
  std::map<UINT_PTR, TTimer*> FTimers;
  std::mutex FCallsMutex;
  std::uint64_t FNextCall = 0;
  std::map<std::uint64_t, std::function<void()>> FCalls;  // guarded by FCallsMutex
};

// The application of the running program (or test); nullptr when there is none.
extern TApplication* Application;

// Runs an action where no exception may pass (a native window procedure, a
// timer tick): a failure goes to the application's default handler.
void RunGuarded(const std::function<void()>& action);

// The plain message box: the text and an OK button.
void ShowMessage(const std::string& text);
