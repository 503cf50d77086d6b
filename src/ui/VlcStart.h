#pragma once
// "VLC starten…": the user picks the media, the program finds VLC (or asks
// where it is, once: the settings keep the answer) and starts it with its web
// interface for this run.
#include <optional>
#include <string>

#include "platform/Api.h"
#include "player/VlcWeb.h"

// Where the started VLC's web interface answers; nothing when the user
// cancelled a dialog. vlcPath is the path the settings keep (UTF-8), set
// when the user showed where vlc.exe is. Throws Exception when VLC cannot
// be started.
std::optional<TVlcWebAddress> StartVlcForUser(HWND owner, std::string& vlcPath);
