#pragma once
// Program start: the application object, the main window as its main form,
// and the message loop until the window is closed. A main window that cannot
// be made is shown in a message box and ends the program.

// Answers the program's exit code.
int RunProgram();
