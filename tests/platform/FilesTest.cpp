// The stand-in's file calls; the Windows builds have the real ones.
#if !defined(_WIN32)
#include "platform/standin/Files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/standin/FileControl.h"

namespace fs = std::filesystem;

namespace {

// Maps the drive root and the current folder to two separate host folders, so a test can tell from
// where a file lands how its path was resolved.
class StandinFiles : public ::testing::Test {
 protected:
  StandinFiles() {
    // The process id keeps test programs that run at the same time apart. Tests within one process
    // use the same name in turn, which works because the destructor removes the folder.
    top = fs::temp_directory_path() / ("mtc-files-test-" + std::to_string(::getpid()));
    fs::create_directories(top / "root");
    fs::create_directories(top / "current");
    standin::MapDriveRoot(top / "root");
    standin::MapCurrentFolder(top / "current");
  }
  // The mapping is dropped before the folders it points to are deleted.
  ~StandinFiles() override {
    standin::ResetFiles();
    fs::remove_all(top);
  }

  // The share mode is 0 and there is no template file, so the tests vary just the name, the access
  // and the disposition.
  static HANDLE Open(const char* name, DWORD access, DWORD disposition) {
    return CreateFileA(name, access, 0, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
  }

  // Creates the file with the bytes through the calls under test.
  static void Put(const char* name, const std::string& bytes) {
    HANDLE file = Open(name, GENERIC_WRITE, CREATE_ALWAYS);
    // ASSERT_NE returns from this helper only and the calling test runs on; it also requires the
    // helper to return void.
    ASSERT_NE(file, INVALID_HANDLE_VALUE) << name;
    DWORD written = 0;
    EXPECT_TRUE(WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr));
    EXPECT_EQ(written, bytes.size());
    EXPECT_TRUE(CloseHandle(file));
  }

  static std::string HostText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  fs::path top;
};

TEST_F(StandinFiles, RootAndCurrentFolderAreTheMappedFolders) {
  Put("\\at-root.txt", "r");
  Put("C:\\drive-absolute.txt", "d");
  Put("c:/forward.txt", "f");
  Put("relative.txt", "c");
  // A drive letter without a backslash after it means the drive's current folder, so this file
  // belongs in "current" and not in "root".
  Put("C:drive-relative.txt", "x");
  EXPECT_EQ(HostText(top / "root" / "at-root.txt"), "r");
  EXPECT_EQ(HostText(top / "root" / "drive-absolute.txt"), "d");
  EXPECT_EQ(HostText(top / "root" / "forward.txt"), "f");
  EXPECT_EQ(HostText(top / "current" / "relative.txt"), "c");
  EXPECT_EQ(HostText(top / "current" / "drive-relative.txt"), "x");

  // ".." never leaves the mapped folder, so nothing lands beside it.
  Put("..\\..\\up.txt", "u");
  // With a leading backslash the surplus ".." stops at the drive root; without one, as above, it
  // stops at the mapped current folder.
  Put("\\..\\..\\rootup.txt", "v");
  EXPECT_EQ(HostText(top / "current" / "up.txt"), "u");
  EXPECT_EQ(HostText(top / "root" / "rootup.txt"), "v");
}

TEST_F(StandinFiles, OtherDrivesNetworkPathsAndBadNamesAreRefused) {
  struct Case {
    const char* path;
    DWORD error;
  };
  // Wildcards, a colon that does not follow a drive letter, and control characters make a name
  // invalid; "\t" in the seventh path is a real tab. Another drive, a share, an empty path or a
  // missing parent folder is a path that is not found, even for CREATE_ALWAYS.
  const Case cases[] = {
      {"D:\\x.txt", ERROR_PATH_NOT_FOUND},
      {"\\\\server\\share\\x.txt", ERROR_PATH_NOT_FOUND},
      {"", ERROR_PATH_NOT_FOUND},
      {"\\a?b.txt", ERROR_INVALID_NAME},
      {"\\a*b.txt", ERROR_INVALID_NAME},
      {"\\stream:name", ERROR_INVALID_NAME},
      {"\\tab\there.txt", ERROR_INVALID_NAME},
      {"\\missing\\x.txt", ERROR_PATH_NOT_FOUND},
  };
  for (const Case& c : cases) {
    // Clearing the code first keeps the error of the previous case from passing for this one's.
    SetLastError(0);
    EXPECT_EQ(Open(c.path, GENERIC_WRITE, CREATE_ALWAYS), INVALID_HANDLE_VALUE) << c.path;
    EXPECT_EQ(GetLastError(), c.error) << c.path;
  }
  // A refused open must not leave an entry in the handle table.
  EXPECT_EQ(standin::OpenFileCount(), 0);
}

TEST_F(StandinFiles, AttributesTellFilesFromFolders) {
  Put("\\file.txt", "x");
  ASSERT_TRUE(CreateDirectoryA("\\folder", nullptr));
  // INVALID_FILE_ATTRIBUTES has all bits set, the directory bit too, so this check already fails
  // if the call does.
  EXPECT_EQ(GetFileAttributesA("\\file.txt") & FILE_ATTRIBUTE_DIRECTORY, 0u);
  EXPECT_NE(GetFileAttributesA("\\file.txt"), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(GetFileAttributesA("\\folder"), FILE_ATTRIBUTE_DIRECTORY);
  EXPECT_EQ(GetFileAttributesA("\\"), FILE_ATTRIBUTE_DIRECTORY);

  // The error tells which part is missing: the last name gives ERROR_FILE_NOT_FOUND, a folder on
  // the way to it ERROR_PATH_NOT_FOUND.
  EXPECT_EQ(GetFileAttributesA("\\missing.txt"), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(GetFileAttributesA("\\missing\\x.txt"), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
}

TEST_F(StandinFiles, ExistingNamesAreFoundWithoutRegardToCase) {
  std::ofstream(top / "root" / "Mixed.INI") << "m";
  // The name holds the single byte C4, and the lookup below uses E4, its small letter in the
  // Western Windows code page. Folding only A to Z would miss it. The hex escapes end where they
  // should because r and R are not hex digits.
  std::ofstream(top / "root" / "\xC4rger.txt") << "a";  // A with diaeresis
  EXPECT_NE(GetFileAttributesA("\\mixed.ini"), INVALID_FILE_ATTRIBUTES);
  EXPECT_NE(GetFileAttributesA("\\\xE4RGER.TXT"), INVALID_FILE_ATTRIBUTES);

  // Creating under another spelling must reuse the existing host file. On a host that respects
  // case, a second file beside it would be the mistake, hence the check that none exists.
  Put("\\MIXED.ini", "changed");
  EXPECT_EQ(HostText(top / "root" / "Mixed.INI"), "changed");
  EXPECT_FALSE(fs::exists(top / "root" / "MIXED.ini"));
}

TEST_F(StandinFiles, CreateDirectoryNeedsItsParentAndFailsOnAnExistingName) {
  EXPECT_TRUE(CreateDirectoryA("\\a", nullptr));
  EXPECT_TRUE(CreateDirectoryA("\\a\\b", nullptr));
  EXPECT_TRUE(fs::is_directory(top / "root" / "a" / "b"));

  // An existing name fails with the same code whether it belongs to a folder or, as further down,
  // to a file.
  EXPECT_FALSE(CreateDirectoryA("\\a", nullptr));
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  EXPECT_FALSE(CreateDirectoryA("\\x\\y", nullptr));
  EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
  Put("\\file", "f");
  EXPECT_FALSE(CreateDirectoryA("\\file", nullptr));
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
}

TEST_F(StandinFiles, DispositionsDecideBetweenCreatingOpeningAndTruncating) {
  // One row is one disposition tried with or without the file. The error is checked on success
  // too, because CREATE_ALWAYS and OPEN_ALWAYS report ERROR_ALREADY_EXISTS while returning a good
  // handle.
  struct Case {
    DWORD disposition;
    bool existsBefore;
    bool opens;
    DWORD error;        // GetLastError after the call
    std::string after;  // the file's bytes after open and close; "-" when absent
  };
  const Case cases[] = {
      {CREATE_NEW, false, true, ERROR_SUCCESS, ""},
      {CREATE_NEW, true, false, ERROR_FILE_EXISTS, "old"},
      {CREATE_ALWAYS, false, true, ERROR_SUCCESS, ""},
      {CREATE_ALWAYS, true, true, ERROR_ALREADY_EXISTS, ""},
      {OPEN_EXISTING, false, false, ERROR_FILE_NOT_FOUND, "-"},
      {OPEN_EXISTING, true, true, ERROR_SUCCESS, "old"},
      {OPEN_ALWAYS, false, true, ERROR_SUCCESS, ""},
      {OPEN_ALWAYS, true, true, ERROR_ALREADY_EXISTS, "old"},
      {TRUNCATE_EXISTING, false, false, ERROR_FILE_NOT_FOUND, "-"},
      {TRUNCATE_EXISTING, true, true, ERROR_SUCCESS, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << "disposition " << c.disposition << " exists " << c.existsBefore);
    // Clears away what the previous case left; removing a file that does not exist is no error
    // here.
    fs::remove(top / "root" / "d.txt");
    if (c.existsBefore) {
      std::ofstream(top / "root" / "d.txt") << "old";
    }
    // A value that no case expects shows that a successful call sets the code to ERROR_SUCCESS
    // itself instead of leaving the old one.
    SetLastError(12345);
    HANDLE file = Open("\\d.txt", GENERIC_READ | GENERIC_WRITE, c.disposition);
    EXPECT_EQ(file != INVALID_HANDLE_VALUE, c.opens);
    EXPECT_EQ(GetLastError(), c.error);
    if (file != INVALID_HANDLE_VALUE) {
      EXPECT_TRUE(CloseHandle(file));
    }
    // Existence is asked first, because HostText alone could not tell an absent file from a
    // truncated one.
    EXPECT_EQ(fs::exists(top / "root" / "d.txt") ? HostText(top / "root" / "d.txt") : "-", c.after);
  }
  EXPECT_EQ(standin::OpenFileCount(), 0);
}

TEST_F(StandinFiles, ReadsAndWritesEveryByteThroughItsHandle) {
  // The length is given because the literal contains a zero byte; without it the string would end
  // after "a". The line break and the high bytes would show any text conversion.
  std::string bytes("a\0b\r\n\xFF\x80", 7);
  bytes += std::string(100000, 'z');
  Put("\\bytes.bin", bytes);

  HANDLE file = Open("\\bytes.bin", GENERIC_READ, OPEN_EXISTING);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  EXPECT_EQ(standin::OpenFileCount(), 1);
  // Ten spare bytes: the read asks for 100017 and must report the 100007 that the file holds.
  std::string back(bytes.size() + 10, '?');
  DWORD read = 0;
  ASSERT_TRUE(ReadFile(file, back.data(), static_cast<DWORD>(back.size()), &read, nullptr));
  back.resize(read);
  EXPECT_EQ(back, bytes);
  // At the end of the file a read succeeds with a count of zero; callers detect the end by the
  // count, not by a failure.
  ASSERT_TRUE(ReadFile(file, back.data(), 10, &read, nullptr));
  EXPECT_EQ(read, 0u);  // end of file

  // Starts at 1 so that the zero checked below must come from the failed call.
  DWORD written = 1;
  EXPECT_FALSE(WriteFile(file, "x", 1, &written, nullptr));  // opened for reading only
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  EXPECT_EQ(written, 0u);

  EXPECT_TRUE(CloseHandle(file));
  EXPECT_EQ(standin::OpenFileCount(), 0);
  // The closed handle has to be refused by value, for reading as well as for a second close.
  EXPECT_FALSE(ReadFile(file, back.data(), 1, &read, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  EXPECT_FALSE(CloseHandle(file));
}

TEST_F(StandinFiles, AFolderCannotBeOpenedAsAFile) {
  ASSERT_TRUE(CreateDirectoryA("\\folder", nullptr));
  // Neither creating over a folder nor opening it for reading works, and both report denied access
  // rather than an existing or missing file.
  EXPECT_EQ(Open("\\folder", GENERIC_WRITE, CREATE_ALWAYS), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  EXPECT_EQ(Open("\\folder", GENERIC_READ, OPEN_EXISTING), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
}

TEST_F(StandinFiles, WritesCanBeMadeToFailAfterACount) {
  // A count of 1 is enough for the whole of Put, its open and its write. The next open for writing
  // is refused before it creates anything.
  standin::FailFileWritesAfter(1);
  Put("\\first.txt", "1");
  EXPECT_EQ(Open("\\second.txt", GENERIC_WRITE, CREATE_ALWAYS), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  EXPECT_FALSE(fs::exists(top / "root" / "second.txt"));

  HANDLE reading = Open("\\first.txt", GENERIC_READ, OPEN_EXISTING);
  EXPECT_NE(reading, INVALID_HANDLE_VALUE);  // reading goes on
  CloseHandle(reading);

  // A negative count lifts the failure again.
  standin::FailFileWritesAfter(-1);
  Put("\\second.txt", "2");
  EXPECT_EQ(HostText(top / "root" / "second.txt"), "2");
}

TEST(StandinFilesUnmapped, UseAPrivateFolderNeverTheMachinesRoot) {
  // No fixture maps folders here, and the reset drops a mapping that might be left over, so the
  // default applies.
  standin::ResetFiles();
  fs::path root = standin::HostPath("\\mtc.ini").value().parent_path();
  EXPECT_NE(root, fs::path("/"));
  EXPECT_EQ(root.parent_path(), fs::temp_directory_path());
  // Without a mapping, the drive root and the current folder are the same private folder.
  EXPECT_EQ(standin::HostPath("mtc.ini").value().parent_path(), root);

  HANDLE file = CreateFileA("\\mtc.ini", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  CloseHandle(file);
  EXPECT_TRUE(fs::exists(root / "mtc.ini"));
  // The reset deletes the private folder together with the file just created in it.
  standin::ResetFiles();
  EXPECT_FALSE(fs::exists(root));
}

}  // namespace
#endif
