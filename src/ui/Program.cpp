#include "ui/Program.h"

#include "framework/Application.h"
#include "ui/MainMTC.h"

int RunProgram() {
  TApplication application;
  application.Initialize();
  application.CreateForm<TTB>();
  application.Run();
  // The application frees the main window here, which tears it down.
  return 0;
}
