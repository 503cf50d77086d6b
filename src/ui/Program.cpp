#include "ui/Program.h"

#include <exception>

#include "framework/Application.h"
#include "ui/MainMTC.h"

int RunProgram() {
  try {
    TApplication application;
    application.Initialize();
    application.CreateForm<TTB>();
    application.Run();
    // The application frees the main window here, which tears it down.
  } catch (const std::exception& failure) {
    // A main window that the system cannot even make ends the start-up as
    // every other failure of it does: shown, then the end.
    ShowMessage(failure.what());
  } catch (...) {
    ShowMessage("Unbekannter Fehler");
  }
  return 0;
}
