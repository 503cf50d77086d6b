#include "ui/VlcStatusText.h"

std::string VlcStatusText(bool following, const TVlcLinkState& state) {
  if (!following) {
    return "aus";
  }
  switch (state.Link) {
    case TVlcLink::Waiting:
      return "VLC-Web: verbinde\x85";
    case TVlcLink::Answering:
      return "folgt VLC";
    case TVlcLink::Unreachable:
      return state.Detail.empty() ? "VLC-Web nicht erreichbar"
                                  : "VLC-Web nicht erreichbar: " + state.Detail;
    case TVlcLink::WrongPassword:
      return "VLC-Web: Passwort falsch";
    case TVlcLink::BadReply:
      return state.Detail.empty() ? "VLC-Web: unverst\xE4ndliche Antwort"
                                  : "VLC-Web: unverst\xE4ndliche Antwort: " + state.Detail;
  }
  return "aus";
}
