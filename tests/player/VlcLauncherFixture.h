#pragma once
// A machine for finding and starting VLC on the stand-in: an empty registry,
// environment and TCP table, a drive of the test's own where installed
// programs are files, and every start recorded.
#include <string>

#include "platform/FilesTestFolder.h"
#include "platform/standin/CryptControl.h"
#include "platform/standin/IpHelperControl.h"
#include "platform/standin/ProcessControl.h"
#include "platform/standin/RegistryControl.h"

class VlcMachine {
 public:
  VlcMachine() { Reset(); }
  ~VlcMachine() { Reset(); }
  VlcMachine(const VlcMachine&) = delete;
  VlcMachine& operator=(const VlcMachine&) = delete;

  // Makes the file, with the folders above it, on the test's drive C:.
  void Install(const std::string& windowsPath) const {
    const auto host = standin::HostPath(windowsPath).value();
    std::filesystem::create_directories(host.parent_path());
    std::ofstream(host) << "MZ";
  }

 private:
  static void Reset() {
    standin::ResetRegistry();
    standin::ResetProcesses();
    standin::ResetIpHelper();
    standin::ResetCrypt();
  }

  TestFolder FDrive;
};
