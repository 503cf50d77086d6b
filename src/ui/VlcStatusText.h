#pragma once
// The main window's line about following the player: which mode the time
// code is in and, when it follows, how the player's web interface answers.
#include <string>

// How the last polls of the web interface went, as the window needs to know.
enum class TVlcLink {
  Waiting,        // no answer yet since following was turned on
  Answering,      // the player answers
  Unreachable,    // no connection, or no answer in time
  WrongPassword,  // the interface refused the password (401)
  BadReply,       // an answer that is no status of the player
};

struct TVlcLinkState {
  TVlcLink Link = TVlcLink::Waiting;
  // What went wrong, in words, for the states that are failures.
  std::string Detail;
};

// "aus" when following is off, whatever the link says: the window then works
// by key strokes and a free-running time code.
std::string VlcStatusText(bool following, const TVlcLinkState& state);
