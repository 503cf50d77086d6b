#pragma once
// The main window's line about following the player: which mode the time
// code is in and, when it follows, how the player's web interface answers.
#include <string>

#include "player/VlcWeb.h"

// "aus" when following is off, whatever the snapshot says: the window then
// works by key strokes and a free-running time code. positionJumps: the
// player answers, but its position makes no steady line (the time code holds).
// A player that stands while it says it plays is shown as such.
std::string VlcStatusText(bool following, const TVlcWebSnapshot& snapshot,
                          bool positionJumps = false);

// While following is on and the settings file names no port.
inline constexpr char kVlcPortRefusedText[] = "VLC-Web: Port ung\xFCltig";
