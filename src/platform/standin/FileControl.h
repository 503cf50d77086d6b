#pragma once
// Test control of the stand-in's files. Windows paths are resolved on the host:
// the root of the current drive (drive C:) and the current folder are host
// folders that a test chooses, so that "\mtc.ini" lands in a test's own folder
// and never in the machine's root. Until a test maps them, both are one private
// folder of the process under the system's temporary folder, removed at exit.
#include <filesystem>
#include <optional>
#include <string>

namespace standin {

// The folder that "\" and "C:\" name. It must exist.
void MapDriveRoot(const std::filesystem::path& hostFolder);
// The folder that relative paths start from. It must exist.
void MapCurrentFolder(const std::filesystem::path& hostFolder);

// The host path that a Windows path names, as the file calls resolve it
// (existing names are found without regard to letter case); nothing when the
// path is malformed or lies on another drive.
std::optional<std::filesystem::path> HostPath(const std::string& windowsPath);

// Lets the next `count` opens for writing succeed and fails every later one
// with ERROR_ACCESS_DENIED, as a disk that turns read-only part way through
// would. A negative count lifts the limit.
void FailFileWritesAfter(int count);

// Another process holds the file open without sharing it: the next `refusals`
// opens, replacements and deletions of it fail with ERROR_SHARING_VIOLATION
// (a negative count: until ReleaseHeldFiles or a reset). A file a program
// holds only briefly is a small count.
void HoldFile(const std::string& windowsPath, int refusals);
void ReleaseHeldFiles();

// Another process makes the file, with these contents, just after the next
// look at its attributes that finds it missing.
void MakeFileAfterMissingLook(const std::string& windowsPath, const std::string& contents);

// The file handles that are open now; a handle leak shows here.
int OpenFileCount();

// Back to the start: private folders, no write limit, no held files. Open
// handles stay valid.
void ResetFiles();

}  // namespace standin
