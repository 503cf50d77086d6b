#include "base/FileUtils.h"

#include <gtest/gtest.h>

#include "platform/FilesTestFolder.h"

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
  EXPECT_TRUE(ForceDirectories(folder.Path("a/d/e")));
  EXPECT_TRUE(DirectoryExists(folder.Path("a\\d\\e")));
  EXPECT_TRUE(ForceDirectories("\\"));

  folder.Write(folder.Path("file"), "x");
  EXPECT_FALSE(ForceDirectories(folder.Path("file\\below")));
  EXPECT_FALSE(DirectoryExists(folder.Path("file\\below")));
}

TEST(FileUtils, WholeFilesKeepEveryByte) {
  TestFolder folder;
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

}  // namespace
