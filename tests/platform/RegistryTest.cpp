// The stand-in's registry reads as the system's does for the calls the
// program makes: two views, sizes in bytes with the zero, types checked.
#if !defined(_WIN32)

#include <gtest/gtest.h>

#include <string>

#include "platform/Api.h"
#include "platform/standin/RegistryControl.h"

namespace {

using standin::RegistryView;

// Fills a made-up registry and reads it back through RegOpenKeyExW and RegGetValueW. Values are
// set for the 64-bit or the 32-bit view, and the flag given on opening decides which view a key
// handle sees. Read turns a lookup into one string, while the size test calls RegGetValueW
// directly to see the raw byte counts. Values and open keys are kept outside the fixture, so it
// resets them around each test.
class RegistryTest : public ::testing::Test {
 protected:
  void SetUp() override { standin::ResetRegistry(); }
  void TearDown() override { standin::ResetRegistry(); }

  // Gives the text, or "error " and the status number, so one comparison covers success and
  // failure. The key must be open already, since the null subkey reads from the key itself.
  static std::wstring Read(HKEY key, const wchar_t* name) {
    wchar_t buffer[64] = {};
    DWORD size = sizeof buffer;
    DWORD type = 0;
    const LSTATUS status = RegGetValueW(key, nullptr, name, RRF_RT_REG_SZ, &type, buffer, &size);
    if (status != ERROR_SUCCESS) {
      return L"error " + std::to_wstring(status);
    }
    EXPECT_EQ(type, REG_SZ);
    // The size comes back in bytes: C:\32 has 5 characters, so with the zero it is 6 *
    // sizeof(WCHAR).
    EXPECT_EQ(size, (std::wstring(buffer).size() + 1) * sizeof(WCHAR));
    return buffer;
  }
};

TEST_F(RegistryTest, EachViewKeepsItsOwnValues) {
  // An empty value name sets the key's default value, which the reads below reach by null and by
  // an empty name alike.
  standin::SetRegistryValue(RegistryView::Bits64, L"SOFTWARE\\VideoLAN\\VLC", L"",
                            L"C:\\64\\vlc.exe");
  standin::SetRegistryValue(RegistryView::Bits32, L"SOFTWARE\\VideoLAN\\VLC", L"InstallDir",
                            L"C:\\32");
  HKEY key64 = nullptr;
  HKEY key32 = nullptr;
  // The path is written in lower case on purpose: key names match whatever their case.
  ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"software\\videolan\\vlc", 0,
                          KEY_QUERY_VALUE | KEY_WOW64_64KEY, &key64),
            ERROR_SUCCESS);
  ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\VideoLAN\\VLC", 0,
                          KEY_QUERY_VALUE | KEY_WOW64_32KEY, &key32),
            ERROR_SUCCESS);
  EXPECT_EQ(Read(key64, nullptr), L"C:\\64\\vlc.exe");
  EXPECT_EQ(Read(key64, L""), L"C:\\64\\vlc.exe");
  // InstallDir was set in the 32-bit view only, so this view must not find it. The default value
  // is the reverse case.
  EXPECT_EQ(Read(key64, L"InstallDir"), L"error " + std::to_wstring(ERROR_FILE_NOT_FOUND));
  EXPECT_EQ(Read(key32, L"installdir"), L"C:\\32");
  EXPECT_EQ(Read(key32, nullptr), L"error " + std::to_wstring(ERROR_FILE_NOT_FOUND));
  EXPECT_EQ(standin::OpenRegistryKeyCount(), 2);
  EXPECT_EQ(RegCloseKey(key64), ERROR_SUCCESS);
  EXPECT_EQ(RegCloseKey(key32), ERROR_SUCCESS);
  // A second close of the same key is refused, and the count below ends at 0, not under it.
  EXPECT_EQ(RegCloseKey(key32), ERROR_INVALID_HANDLE);
  EXPECT_EQ(standin::OpenRegistryKeyCount(), 0);
}

TEST_F(RegistryTest, AMissingKeyFailsAndLeavesNoHandle) {
  standin::SetRegistryValue(RegistryView::Bits32, L"SOFTWARE\\VideoLAN\\VLC", L"", L"x");
  // Starts as something other than null, so the check below proves that a failed open clears it.
  HKEY key = reinterpret_cast<HKEY>(1);
  EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\VideoLAN\\VLC", 0,
                          KEY_QUERY_VALUE | KEY_WOW64_64KEY, &key),
            ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(key, nullptr);
  // A key above one with values exists; the view without a flag is 64-bit.
  EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\VideoLAN", 0, KEY_QUERY_VALUE, &key),
            ERROR_FILE_NOT_FOUND);
  ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\VideoLAN", 0,
                          KEY_QUERY_VALUE | KEY_WOW64_32KEY, &key),
            ERROR_SUCCESS);
  RegCloseKey(key);
}

TEST_F(RegistryTest, SizesAreBytesWithTheZeroAndASmallBufferAsksForMore) {
  standin::SetRegistryValue(RegistryView::Bits64, L"SOFTWARE\\A", L"", L"abcd");
  // Only the type matters here: the value exists, but not as a string.
  standin::SetRegistryValue(RegistryView::Bits64, L"SOFTWARE\\A", L"Number", L"7", REG_DWORD);
  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\A", 0, KEY_QUERY_VALUE, &key),
            ERROR_SUCCESS);
  DWORD size = 0;
  // A null buffer asks for the size alone: "abcd" and its zero are 5 characters.
  EXPECT_EQ(RegGetValueW(key, nullptr, nullptr, RRF_RT_REG_SZ, nullptr, nullptr, &size),
            ERROR_SUCCESS);
  EXPECT_EQ(size, 5 * sizeof(WCHAR));
  wchar_t small[2] = {L'?', L'?'};
  // The size is both input and output. The query above left the needed size in it, which would
  // claim more room than these two characters have.
  size = sizeof small;
  EXPECT_EQ(RegGetValueW(key, nullptr, nullptr, RRF_RT_REG_SZ, nullptr, small, &size),
            ERROR_MORE_DATA);
  EXPECT_EQ(size, 5 * sizeof(WCHAR));
  // RRF_RT_REG_SZ admits strings only, so the type is refused even when nothing but the size is
  // asked for.
  EXPECT_EQ(RegGetValueW(key, nullptr, L"Number", RRF_RT_REG_SZ, nullptr, nullptr, &size),
            ERROR_UNSUPPORTED_TYPE);
  RegCloseKey(key);
}

}  // namespace

#endif
