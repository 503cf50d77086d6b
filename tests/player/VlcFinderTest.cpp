// Where the program looks for VLC, in which order, and which place wins.
#if !defined(_WIN32)

#include "player/VlcFinder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "player/VlcLauncherFixture.h"

namespace {

using standin::RegistryView;

constexpr wchar_t kKey[] = L"SOFTWARE\\VideoLAN\\VLC";

class VlcFinderTest : public ::testing::Test {
 protected:
  // Every place known: both registry views with both values, all three
  // program folders, and the user's choice.
  void KnowEveryPlace() {
    standin::SetRegistryValue(RegistryView::Bits64, kKey, L"", L"C:\\Reg64\\vlc.exe");
    // InstallDir names a folder. Here it ends in a backslash and in the other view it does not;
    // both must give exactly one before vlc.exe.
    standin::SetRegistryValue(RegistryView::Bits64, kKey, L"InstallDir", L"C:\\Reg64Dir\\");
    standin::SetRegistryValue(RegistryView::Bits32, kKey, L"", L"C:\\Reg32\\vlc.exe");
    standin::SetRegistryValue(RegistryView::Bits32, kKey, L"InstallDir", L"C:\\Reg32Dir");
    standin::SetEnvironmentValue(L"ProgramW6432", L"C:\\Program Files");
    standin::SetEnvironmentValue(L"ProgramFiles", L"C:\\Programme");
    standin::SetEnvironmentValue(L"ProgramFiles(x86)", L"C:\\Program Files (x86)");
  }

  VlcMachine machine;
};

// The required order: four registry values, three program folders, then the path given by the
// user. A change of order here changes which installation wins.
const std::vector<std::wstring> kEveryPlace = {
    L"C:\\Reg64\\vlc.exe",
    L"C:\\Reg64Dir\\vlc.exe",
    L"C:\\Reg32\\vlc.exe",
    L"C:\\Reg32Dir\\vlc.exe",
    L"C:\\Program Files\\VideoLAN\\VLC\\vlc.exe",
    L"C:\\Programme\\VideoLAN\\VLC\\vlc.exe",
    L"C:\\Program Files (x86)\\VideoLAN\\VLC\\vlc.exe",
    L"D:\\Portable\\VLC\\vlc.exe",
};

TEST_F(VlcFinderTest, RegistryViewsThenProgramFoldersThenTheUsersPath) {
  KnowEveryPlace();
  // No file is installed here: the list holds places to look at, not programs found.
  EXPECT_EQ(VlcCandidates(L"D:\\Portable\\VLC\\vlc.exe"), kEveryPlace);
  // Each registry key opened during the search must have been closed again.
  EXPECT_EQ(standin::OpenRegistryKeyCount(), 0);
}

TEST_F(VlcFinderTest, TheFirstPlaceThatHoldsTheFileWins) {
  KnowEveryPlace();
  struct Case {
    std::vector<std::string> installed;
    std::wstring found;
  };
  const Case cases[] = {
      {{"C:\\Program Files (x86)\\VideoLAN\\VLC\\vlc.exe", "C:\\Reg32Dir\\vlc.exe"},
       L"C:\\Reg32Dir\\vlc.exe"},
      {{"C:\\Programme\\VideoLAN\\VLC\\vlc.exe"}, L"C:\\Programme\\VideoLAN\\VLC\\vlc.exe"},
      {{"C:\\Reg64\\vlc.exe"}, L"C:\\Reg64\\vlc.exe"},
  };
  for (const Case& c : cases) {
    VlcMachine fresh;
    KnowEveryPlace();
    for (const std::string& path : c.installed) {
      fresh.Install(path);
    }
    // In the first case the fourth and the seventh place hold a file, and the fourth wins although
    // it was installed last.
    EXPECT_EQ(FindVlc(L"C:\\Portable\\vlc.exe"), c.found);
  }
}

TEST_F(VlcFinderTest, TheUsersPathIsTheLastResortAndAFolderIsNoProgram) {
  machine.Install("C:\\Portable\\vlc.exe");
  // A file beneath it turns vlc.exe into a folder. The registry names that path, yet the search
  // must go on to the user's.
  machine.Install("C:\\Reg64\\vlc.exe\\inside");
  standin::SetRegistryValue(RegistryView::Bits64, kKey, L"", L"C:\\Reg64\\vlc.exe");
  EXPECT_EQ(FindVlc(L"C:\\Portable\\vlc.exe"), L"C:\\Portable\\vlc.exe");
  EXPECT_EQ(FindVlc(L""), std::nullopt);
}

TEST_F(VlcFinderTest, APlaceNamedTwiceIsListedOnceAndAWrongTypeIsPassedOver) {
  standin::SetRegistryValue(RegistryView::Bits64, kKey, L"",
                            L"C:\\Program Files\\VideoLAN\\VLC\\vlc.exe");
  // The same path in other capitals: the comparison ignores case and the spelling listed first
  // stays.
  standin::SetRegistryValue(RegistryView::Bits32, kKey, L"",
                            L"C:\\PROGRAM FILES\\VideoLAN\\VLC\\VLC.EXE");
  // Stored as REG_EXPAND_SZ, so the value is passed over and no path under C:\X is listed.
  standin::SetRegistryValue(RegistryView::Bits32, kKey, L"InstallDir", L"C:\\X", REG_EXPAND_SZ);
  standin::SetEnvironmentValue(L"ProgramW6432", L"C:\\Program Files");
  standin::SetEnvironmentValue(L"ProgramFiles", L"C:\\Program Files");
  EXPECT_EQ(VlcCandidates(L""),
            std::vector<std::wstring>{L"C:\\Program Files\\VideoLAN\\VLC\\vlc.exe"});
}

TEST_F(VlcFinderTest, ALongRegistryValueIsReadWhole) {
  // 303 characters, more than the 260 of MAX_PATH, so a buffer of that size would cut the value
  // short.
  const std::wstring folder = L"C:\\" + std::wstring(300, L'v');
  standin::SetRegistryValue(RegistryView::Bits32, kKey, L"InstallDir", folder);
  EXPECT_EQ(VlcCandidates(L""), std::vector<std::wstring>{folder + L"\\vlc.exe"});
}

}  // namespace

#endif
