#pragma once
// The loopback output's log file and its reset, for tests.
//
// The log is named after the program, not after anything the program reads:
// it lies beside the executable, with the executable's ".exe" replaced by
// ".midi.log" (C:\e2e\mtc_loopback.exe writes C:\e2e\mtc_loopback.midi.log).
// It is opened when the loopback device is opened for the first time in the
// process, emptied then, and stays open until the process ends, so that a
// device change within one run adds to the same log. Each line is flushed as
// it is written: a program that is killed leaves every line it sent.
//
// The log's lines:
//   # <text>                           a header and the device's open and close
//   <microseconds> <message, 8 hex>    one short message, as mtc_monitor reads it
//   <microseconds> F0 7F ... F7        one long message, its bytes as 2 hex digits each
// The time stamps are microseconds of the performance counter (see
// PerformanceClock.h), taken when the call comes in.
#include <string>

namespace loopback {

std::string DefaultLogPath();
// Another file for the log; empty for the default. It applies to a log that
// is opened after the call.
void SetLogPath(const std::string& path);
std::string LogPath();
// Closes the device and the log as if the process started anew: handles
// handed out before are no longer open.
void Reset();

}  // namespace loopback
