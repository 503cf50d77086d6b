#pragma once
// Where VLC media player is installed: the path its installer records in the
// registry (HKLM\SOFTWARE\VideoLAN\VLC, in the 64-bit and the 32-bit view),
// then the usual program folders, then a path the user once chose.
#include <optional>
#include <string>
#include <vector>

// The places to look, in this order: for each registry view (64-bit first)
// the key's default value (the path of vlc.exe) and its "InstallDir" with
// "\vlc.exe"; "VideoLAN\VLC\vlc.exe" under %ProgramW6432%, %ProgramFiles%
// and %ProgramFiles(x86)%; the user's path, unless empty. A place named twice
// (letter case aside) is listed once.
std::vector<std::wstring> VlcCandidates(const std::wstring& userPath);

// The first candidate that is a file; nothing when VLC is in none of them.
std::optional<std::wstring> FindVlc(const std::wstring& userPath);
