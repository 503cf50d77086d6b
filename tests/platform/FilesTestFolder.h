#pragma once
// A fresh folder of one test's own, for the file tests of every build. On
// Linux the stand-in's drive root and current folder are mapped into it, so
// "\name" lands there; on Windows it is a folder under the user's temporary
// folder, and RootFile() gives a name at the drive's root that is removed again.
#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <system_error>

#include "platform/Api.h"
#if !defined(_WIN32)
#include <unistd.h>

#include "platform/standin/FileControl.h"
#endif

class TestFolder {
 public:
  TestFolder() {
    static std::atomic<int> counter{0};
    std::string name = "mtc-tests-" + std::to_string(ProcessId()) + "-" + std::to_string(++counter);
    FRootFile = "\\" + name + ".ini";
#if defined(_WIN32)
    char temp[MAX_PATH + 1] = {};
    GetTempPathA(sizeof temp, temp);
    FDir = std::string(temp) + name;
    FHostTop = FDir;
    std::filesystem::create_directories(FHostTop);
#else
    FHostTop = std::filesystem::temp_directory_path() / name;
    std::filesystem::create_directories(FHostTop / "drive" / "work");
    std::filesystem::create_directories(FHostTop / "current");
    standin::MapDriveRoot(FHostTop / "drive");
    standin::MapCurrentFolder(FHostTop / "current");
    FDir = "C:\\work";
#endif
  }

  ~TestFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(FHostTop, ignored);
#if defined(_WIN32)
    std::filesystem::remove(FRootFile, ignored);
#else
    standin::ResetFiles();
#endif
  }

  TestFolder(const TestFolder&) = delete;
  TestFolder& operator=(const TestFolder&) = delete;

  // The folder as a Windows path, without a trailing backslash.
  const std::string& Dir() const {
    return FDir;
  }
  std::string Path(const std::string& name) const {
    return FDir + "\\" + name;
  }
  // A file name at the root of the current drive, "\" and a name of this test.
  const std::string& RootFile() const {
    return FRootFile;
  }

  // The host file that a Windows path names.
  std::filesystem::path Host(const std::string& windowsPath) const {
#if defined(_WIN32)
    return windowsPath;
#else
    return standin::HostPath(windowsPath).value();
#endif
  }

  std::string Read(const std::string& windowsPath) const {
    std::ifstream in(Host(windowsPath), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  void Write(const std::string& windowsPath, std::string_view bytes) const {
    std::ofstream out(Host(windowsPath), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }

  bool Exists(const std::string& windowsPath) const {
    std::error_code ignored;
    return std::filesystem::exists(Host(windowsPath), ignored);
  }

 private:
  static unsigned long ProcessId() {
#if defined(_WIN32)
    return GetCurrentProcessId();
#else
    return static_cast<unsigned long>(::getpid());
#endif
  }

  std::filesystem::path FHostTop;
  std::string FDir;
  std::string FRootFile;
};
