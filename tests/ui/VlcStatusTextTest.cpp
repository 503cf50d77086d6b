// The line that says which mode the time code is in and how the player's
// web interface answers.
#include "ui/VlcStatusText.h"

#include <gtest/gtest.h>

namespace {

// One row of the table: the inputs to VlcStatusText and the Windows-1252 text expected for them.
struct StatusCase {
  bool following;
  TVlcWebConnection connection;
  const char* detail;
  const char* text;
};

TEST(VlcStatusText, SaysTheModeAndTheStateOfTheLink) {
  // The first three rows show that "aus" wins over whatever the link reports. The detail is
  // dropped for Unreachable and Unauthorized but follows a colon for BadReply; without a detail
  // the colon goes too.
  const StatusCase cases[] = {
      {false, TVlcWebConnection::Connected, "", "aus"},
      {false, TVlcWebConnection::Unauthorized, "", "aus"},
      {false, TVlcWebConnection::Unreachable, "Verbindung abgelehnt", "aus"},
      {true, TVlcWebConnection::Connecting, "", "VLC-Web: verbinde\x85"},
      {true, TVlcWebConnection::Connected, "", "folgt VLC"},
      {true, TVlcWebConnection::Unreachable, "Verbindung abgelehnt", "VLC nicht gefunden"},
      {true, TVlcWebConnection::Unreachable, "", "VLC nicht gefunden"},
      {true, TVlcWebConnection::Unauthorized, "401", "VLC-Web: Passwort falsch"},
      {true, TVlcWebConnection::BadReply, "JSON abgeschnitten",
       "VLC-Web: unverst\xE4ndliche Antwort: JSON abgeschnitten"},
      {true, TVlcWebConnection::BadReply, "", "VLC-Web: unverst\xE4ndliche Antwort"},
  };
  for (const StatusCase& c : cases) {
    // A fresh snapshot for each row keeps the clock at its defaults, so no stall can colour the
    // result.
    TVlcWebSnapshot snapshot;
    snapshot.Connection = c.connection;
    snapshot.Detail = c.detail;
    EXPECT_EQ(VlcStatusText(c.following, snapshot), c.text)
        << c.following << " " << static_cast<int>(c.connection) << " " << c.detail;
  }
}

TEST(VlcStatusText, APlayerWhosePositionJumpsIsShownAsSuch) {
  TVlcWebSnapshot snapshot;
  snapshot.Connection = TVlcWebConnection::Connected;
  // The third argument reports the jumping position. It replaces "folgt VLC" while connected, yet
  // yields to following being off and, below, to a link that doesn't answer.
  EXPECT_EQ(VlcStatusText(true, snapshot, true), "VLC-Web: Position springt");
  EXPECT_EQ(VlcStatusText(false, snapshot, true), "aus");
  snapshot.Connection = TVlcWebConnection::NoAnswer;
  EXPECT_EQ(VlcStatusText(true, snapshot, true), "VLC-Web antwortet nicht");
}

TEST(VlcStatusText, APlayerThatStandsWhileItSaysItPlaysIsShownAsSuch) {
  TVlcWebSnapshot snapshot;
  snapshot.Connection = TVlcWebConnection::Connected;
  snapshot.Clock.State = TPlayerState::Playing;
  // A stall is reported for a connected player that claims to be playing. If the position jumps as
  // well, the jump is named instead.
  snapshot.Clock.Stalled = true;
  EXPECT_EQ(VlcStatusText(true, snapshot), "VLC-Web: Wiedergabe steht");
  EXPECT_EQ(VlcStatusText(true, snapshot, true), "VLC-Web: Position springt");
  EXPECT_EQ(VlcStatusText(false, snapshot), "aus");
  // Clearing the flag alone brings back the normal text, so the stall was its sole cause here.
  snapshot.Clock.Stalled = false;
  EXPECT_EQ(VlcStatusText(true, snapshot), "folgt VLC");
}

}  // namespace
