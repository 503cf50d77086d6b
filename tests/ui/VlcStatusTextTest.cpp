// The line that says which mode the time code is in and how the player's
// web interface answers.
#include "ui/VlcStatusText.h"

#include <gtest/gtest.h>

namespace {

struct StatusCase {
  bool following;
  TVlcLinkState state;
  const char* text;
};

TEST(VlcStatusText, SaysTheModeAndTheStateOfTheLink) {
  const StatusCase cases[] = {
      {false, {TVlcLink::Answering, ""}, "aus"},
      {false, {TVlcLink::WrongPassword, ""}, "aus"},
      {false, {TVlcLink::Unreachable, "Verbindung abgelehnt"}, "aus"},
      {true, {TVlcLink::Waiting, ""}, "VLC-Web: verbinde\x85"},
      {true, {TVlcLink::Answering, ""}, "folgt VLC"},
      {true,
       {TVlcLink::Unreachable, "Verbindung abgelehnt"},
       "VLC-Web nicht erreichbar: Verbindung abgelehnt"},
      {true, {TVlcLink::Unreachable, ""}, "VLC-Web nicht erreichbar"},
      {true, {TVlcLink::WrongPassword, "401"}, "VLC-Web: Passwort falsch"},
      {true,
       {TVlcLink::BadReply, "JSON abgeschnitten"},
       "VLC-Web: unverst\xE4ndliche Antwort: JSON abgeschnitten"},
      {true, {TVlcLink::BadReply, ""}, "VLC-Web: unverst\xE4ndliche Antwort"},
  };
  for (const StatusCase& c : cases) {
    EXPECT_EQ(VlcStatusText(c.following, c.state), c.text)
        << c.following << " " << static_cast<int>(c.state.Link) << " " << c.state.Detail;
  }
}

}  // namespace
