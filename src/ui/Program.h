#pragma once
// Program start: the application object, the main window as its main form,
// and the message loop until the window is closed.

// Answers the program's exit code.
int RunProgram();
