#pragma once
// Program start: the application object, the main window as its main form,
// and the message loop until the window is closed. A main window that cannot
// be made is shown in a message box and ends the program.

// Exit codes, so that a script that starts the program can tell whether it ran.
inline constexpr int ExitSucceeded = 0;
inline constexpr int ExitStartUpFailed = 1;

// Answers the program's exit code: ExitStartUpFailed when the main window
// could not be made or its start-up failed, ExitSucceeded after a normal run.
int RunProgram();
