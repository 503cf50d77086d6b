#pragma once
// Starts VLC media player with its web interface on for this program alone:
// on 127.0.0.1, a port no one holds and a password made for this run, so
// that the web remote can follow it at once.
#include <cstdint>
#include <string>
#include <vector>

#include "player/VlcWeb.h"

// VLC's own arguments for that (its first medium opened paused), then the
// media in the order given, each one argument (the playlist).
std::vector<std::wstring> VlcArguments(std::uint16_t port, const std::string& password,
                                       const std::vector<std::wstring>& media);

// Starts the executable with VlcArguments on a free port and a new password
// (CreateProcessW with a quoted command line, no shell) and answers where its
// web interface will answer. Throws Exception when it cannot be started.
TVlcWebAddress StartVlc(const std::wstring& executable, const std::vector<std::wstring>& media);
