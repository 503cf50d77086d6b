// The entry of the Windows program. It reads no command line and no
// environment.
#include "platform/Api.h"
#include "ui/Program.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  return RunProgram();
}
