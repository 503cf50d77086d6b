// The stand-in's process calls: a start is recorded as asked, a program that
// is not there is not started, and the environment answers as the system's.
#if !defined(_WIN32)

#include <gtest/gtest.h>

#include <string>

#include "platform/Api.h"
#include "platform/FilesTestFolder.h"
#include "platform/standin/KernelControl.h"
#include "platform/standin/ProcessControl.h"

namespace {

class ProcessesTest : public ::testing::Test {
 protected:
  void SetUp() override { standin::ResetProcesses(); }
  void TearDown() override { standin::ResetProcesses(); }

  // The line is taken by value because CreateProcessW wants a writable command line, which a
  // string literal is not.
  static BOOL Start(const wchar_t* program, std::wstring line, PROCESS_INFORMATION& process) {
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    return CreateProcessW(program, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                          &startup, &process);
  }

  TestFolder folder;
};

TEST_F(ProcessesTest, AStartIsRecordedAndItsHandlesAreTheCallers) {
  folder.Write(folder.Path("vlc.exe"), "MZ");
  // Handles are counted against this baseline, so ones already open do not matter. A start adds
  // two, the process and its thread, and the caller has to close both.
  const int handlesBefore = standin::OpenKernelHandleCount();
  PROCESS_INFORMATION process{};
  ASSERT_TRUE(Start(L"C:\\work\\vlc.exe", L"\"C:\\work\\vlc.exe\" --x", process));
  EXPECT_EQ(standin::OpenKernelHandleCount(), handlesBefore + 2);
  EXPECT_TRUE(CloseHandle(process.hProcess));
  EXPECT_TRUE(CloseHandle(process.hThread));
  // Without an application name the command line's first token is the program.
  ASSERT_TRUE(Start(nullptr, L"\"C:\\work\\vlc.exe\" --y", process));
  CloseHandle(process.hProcess);
  CloseHandle(process.hThread);
  const auto started = standin::StartedProcesses();
  ASSERT_EQ(started.size(), 2u);
  EXPECT_EQ(started[0].ApplicationName, L"C:\\work\\vlc.exe");
  EXPECT_EQ(started[0].CommandLine, L"\"C:\\work\\vlc.exe\" --x");
  EXPECT_FALSE(started[0].InheritHandles);
  // The record keeps what was passed: a null application name shows as empty, not as the program
  // found from the command line.
  EXPECT_EQ(started[1].ApplicationName, L"");
  EXPECT_EQ(standin::OpenKernelHandleCount(), handlesBefore);
}

TEST_F(ProcessesTest, AMissingProgramOrARefusedStartFailsWithItsError) {
  PROCESS_INFORMATION process{};
  EXPECT_FALSE(Start(L"C:\\work\\none.exe", L"none", process));
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  // C:\work exists but is a folder, so the error is a refusal and not a missing file.
  EXPECT_FALSE(Start(L"C:\\work", L"work", process));
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  folder.Write(folder.Path("vlc.exe"), "MZ");
  // The file is present by now, so the start can fail only through the error set here.
  standin::FailNextProcessStart(ERROR_BAD_EXE_FORMAT);
  EXPECT_FALSE(Start(L"C:\\work\\vlc.exe", L"vlc", process));
  EXPECT_EQ(GetLastError(), ERROR_BAD_EXE_FORMAT);
  EXPECT_TRUE(standin::StartedProcesses().empty());
}

TEST_F(ProcessesTest, EnvironmentValuesAnswerWithTheSizesOfTheSystem) {
  standin::SetEnvironmentValue(L"ProgramFiles", L"C:\\Program Files");
  // With no buffer the answer is the size needed with the zero: 16 characters and 1 make 17. The
  // name also matches in another case.
  EXPECT_EQ(GetEnvironmentVariableW(L"PROGRAMFILES", nullptr, 0), 17u);
  wchar_t small[4] = {L'x', L'x', L'x', L'x'};
  // A buffer too small gives the same 17 and leaves its contents alone.
  EXPECT_EQ(GetEnvironmentVariableW(L"programfiles", small, 4), 17u);
  EXPECT_EQ(small[0], L'x');
  wchar_t buffer[17] = {};
  // On success the zero is not counted, so 16 comes back for a buffer of 17. A result below the
  // buffer size therefore means the value was copied.
  EXPECT_EQ(GetEnvironmentVariableW(L"ProgramFiles", buffer, 17), 16u);
  EXPECT_EQ(std::wstring(buffer), L"C:\\Program Files");
  EXPECT_EQ(GetEnvironmentVariableW(L"ProgramW6432", buffer, 17), 0u);
  EXPECT_EQ(GetLastError(), ERROR_ENVVAR_NOT_FOUND);
}

}  // namespace

#endif
