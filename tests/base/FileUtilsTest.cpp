/*
 * Exercises existence checks, folder creation, whole-file reads and writes, and the replacement of
 * a file, each test in a TestFolder of its own. The tests for other systems than Windows also
 * steer the file layer through namespace standin, which can hold a file for some tries, refuse
 * writes after a number of opens and count open files. These settings outlast a single call, so
 * the order of setting, acting and resetting matters.
 */
#include "base/FileUtils.h"

#include <gtest/gtest.h>

#include "platform/FilesTestFolder.h"
#if !defined(_WIN32)
#include "platform/standin/FileControl.h"
#endif

namespace {

TEST(FileUtils, FileExistsOnlyForFiles) {
  TestFolder folder;
  folder.Write(folder.Path("file.ini"), "x");
  ASSERT_TRUE(ForceDirectories(folder.Path("folder.ini")));

  EXPECT_TRUE(FileExists(folder.Path("file.ini")));
  EXPECT_FALSE(FileExists(folder.Path("folder.ini")));  // a folder of that name does not count
  EXPECT_FALSE(FileExists(folder.Path("missing.ini")));
  EXPECT_FALSE(FileExists(folder.Path("missing\\file.ini")));
  EXPECT_TRUE(DirectoryExists(folder.Path("folder.ini")));
  EXPECT_FALSE(DirectoryExists(folder.Path("file.ini")));
}

TEST(FileUtils, ForceDirectoriesCreatesEveryMissingFolder) {
  TestFolder folder;
  EXPECT_TRUE(ForceDirectories(folder.Path("a\\b\\c\\")));
  EXPECT_TRUE(DirectoryExists(folder.Path("a\\b\\c")));
  EXPECT_TRUE(ForceDirectories(folder.Path("a\\b")));  // already there
  // Forward slashes separate folders too, and the result is found again under backslashes.
  EXPECT_TRUE(ForceDirectories(folder.Path("a/d/e")));
  EXPECT_TRUE(DirectoryExists(folder.Path("a\\d\\e")));
  // The root has nothing to create, which still counts as success.
  EXPECT_TRUE(ForceDirectories("\\"));

  folder.Write(folder.Path("file"), "x");
  // A file stands where a folder is needed, so the path cannot be completed.
  EXPECT_FALSE(ForceDirectories(folder.Path("file\\below")));
  EXPECT_FALSE(DirectoryExists(folder.Path("file\\below")));
}

TEST(FileUtils, WholeFilesKeepEveryByte) {
  TestFolder folder;
  // The explicit length keeps the NUL in the middle, where construction from a plain C string
  // would stop. The visible bytes are 11; the twelfth is the literal's closing NUL.
  std::string bytes("[a]\r\nk=\xE4\0\xFF\n", 12);
  bytes += std::string(200000, 'x');  // more than one chunk
  ASSERT_TRUE(WriteFileText(folder.Path("f.bin"), bytes));
  EXPECT_EQ(folder.Read(folder.Path("f.bin")), bytes);
  EXPECT_EQ(ReadFileText(folder.Path("f.bin")), bytes);

  ASSERT_TRUE(WriteFileText(folder.Path("f.bin"), "short"));
  EXPECT_EQ(ReadFileText(folder.Path("f.bin")), "short");  // replaced, not overwritten in part

  EXPECT_EQ(ReadFileText(folder.Path("missing.bin")), std::nullopt);
  EXPECT_FALSE(WriteFileText(folder.Path("missing\\f.bin"), "x"));
  ASSERT_TRUE(ForceDirectories(folder.Path("dir")));
  EXPECT_FALSE(WriteFileText(folder.Path("dir"), "x"));
  EXPECT_EQ(ReadFileText(folder.Path("dir")), std::nullopt);
}

TEST(FileUtils, AReplacementPutsTheWholeNewFileInPlaceAndLeavesNothingBeside) {
  TestFolder folder;
  const std::string file = folder.Path("f.ini");
  std::string big(300000, 'y');
  ASSERT_TRUE(ReplaceFileText(file, big));
  EXPECT_EQ(ReadFileText(file), big);
  ASSERT_TRUE(ReplaceFileText(file, "short"));
  EXPECT_EQ(ReadFileText(file), "short");
  EXPECT_FALSE(FileExists(file + ".~0"));
  // A leftover of a crash beside it is stepped over and left alone.
  folder.Write(file + ".~0", "leftover");
  ASSERT_TRUE(ReplaceFileText(file, "again"));
  EXPECT_EQ(ReadFileText(file), "again");
  EXPECT_EQ(ReadFileText(file + ".~0"), "leftover");
  // The name after the occupied one must not stay behind either.
  EXPECT_FALSE(FileExists(file + ".~1"));

  EXPECT_FALSE(ReplaceFileText(folder.Path("missing\f.ini"), "x"));
  ASSERT_TRUE(ForceDirectories(folder.Path("dir")));
  // A folder cannot be replaced by a file: the call fails, the folder stays, and no neighbour file
  // is left.
  EXPECT_FALSE(ReplaceFileText(folder.Path("dir"), "x"));
  EXPECT_TRUE(DirectoryExists(folder.Path("dir")));
  EXPECT_FALSE(FileExists(folder.Path("dir.~0")));
}

#if !defined(_WIN32)
struct HeldCase {
  const char* name;
  int refusals;    // of the held file; negative: for ever
  int writeLimit;  // opens for writing that succeed; negative: no limit
  bool replaced;
};

TEST(FileUtils, AReplacementWaitsBrieflyForAHeldFileAndOtherwiseLeavesTheOldOne) {
  // A write limit of 0 makes the first open for writing fail; with 1 the first succeeds and the
  // next one fails. Either way the old text must survive.
  const HeldCase cases[] = {
      {"held for two tries", 2, -1, true},
      {"held for ever", -1, -1, false},
      {"the disk refuses the new file", 0, 0, false},
      {"the disk refuses the replacement", 0, 1, false},
  };
  for (const HeldCase& c : cases) {
    SCOPED_TRACE(c.name);
    TestFolder folder;
    const std::string file = folder.Path("f.ini");
    ASSERT_TRUE(WriteFileText(file, "old"));
    // Hold and limit come after the old text is written, or they would hit the preparation instead
    // of the replacement.
    standin::HoldFile(file, c.refusals);
    standin::FailFileWritesAfter(c.writeLimit);
    EXPECT_EQ(ReplaceFileText(file, "new"), c.replaced);
    // Both are lifted before the checks, since a file held for ever could not be read back.
    standin::FailFileWritesAfter(-1);
    standin::ReleaseHeldFiles();
    EXPECT_EQ(ReadFileText(file), c.replaced ? "new" : "old");
    EXPECT_FALSE(FileExists(file + ".~0"));
    // The failing paths must close their files as well.
    EXPECT_EQ(standin::OpenFileCount(), 0);
  }
}

TEST(FileUtils, AReadWaitsBrieflyForAFileThatAnotherProcessHolds) {
  TestFolder folder;
  const std::string file = folder.Path("f.ini");
  ASSERT_TRUE(WriteFileText(file, "text"));
  standin::HoldFile(file, 3);
  EXPECT_EQ(ReadFileText(file), "text");
  // A file that is never let go ends in nothing, so the retries have a bound.
  standin::HoldFile(file, -1);
  EXPECT_EQ(ReadFileText(file), std::nullopt);
}
#endif

}  // namespace
