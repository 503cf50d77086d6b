#pragma once
// Whole-file and folder helpers over the platform's file calls. Names are
// Windows paths on every build.
#include <optional>
#include <string>
#include <string_view>

// True for an existing file; a folder of that name does not count.
bool FileExists(const std::string& fileName);
bool DirectoryExists(const std::string& directory);

// Creates every missing folder of the path (a trailing backslash is allowed);
// true when the whole path exists afterwards.
bool ForceDirectories(const std::string& directory);

// The file's bytes, or nothing when it cannot be opened or read.
std::optional<std::string> ReadFileText(const std::string& fileName);

// Replaces the file's contents with the bytes; false when it cannot be written.
bool WriteFileText(const std::string& fileName, std::string_view text);

// Replaces the file with one of these bytes in one step: the bytes go to a new
// file beside it, onto the disk, and that file then takes the old one's place.
// A reader, another process or a crash at any moment sees the old file or the
// new one, never a part. A file that another process holds is tried again for
// a moment. False when it cannot be written; the old file then stays as it was.
bool ReplaceFileText(const std::string& fileName, std::string_view text);
