#include "ui/Program.h"

#include <exception>

#include "framework/Application.h"
#include "platform/PowerThrottling.h"
#include "ui/MainMTC.h"

int RunProgram() {
  // Before any timer runs: a panel minimised during a show must keep its pace.
  OptOutOfPowerThrottling();
  try {
    TApplication application;
    application.Initialize();
    // Read now: Run frees the window. A start-up that failed has shown why and
    // asked to terminate, so the loop below ends at once.
    const bool startedUp = application.CreateForm<TTB>().StartedUp();
    application.Run();
    // The application frees the main window here, which tears it down.
    return startedUp ? ExitSucceeded : ExitStartUpFailed;
  } catch (const std::exception& failure) {
    // A main window that the system cannot even make ends the start-up as
    // every other failure of it does: shown, then the end.
    ShowMessage(failure.what());
  } catch (...) {
    ShowMessage("Unbekannter Fehler");
  }
  return ExitStartUpFailed;
}
