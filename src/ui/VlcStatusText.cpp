/*
 * Maps the follow switch, the connection state and two signs about the clock to one German text.
 * The switch is tested first, so the snapshot counts only while following.
 */
#include "ui/VlcStatusText.h"

namespace {

std::string WithDetail(const std::string& text, const std::string& detail) {
  return detail.empty() ? text : text + ": " + detail;
}

}  // namespace

std::string VlcStatusText(bool following, const TVlcWebSnapshot& snapshot, bool positionJumps) {
  if (!following) {
    return "aus";
  }
  switch (snapshot.Connection) {
    case TVlcWebConnection::Connecting:
      return "VLC-Web: verbinde\x85";
    case TVlcWebConnection::Connected:
      // Tested before the stall: when both hold, the line says that the position jumps.
      if (positionJumps) {
        return "VLC-Web: Position springt";
      }
      return snapshot.Clock.Stalled ? "VLC-Web: Wiedergabe steht" : "folgt VLC";
    case TVlcWebConnection::Unreachable:
      // No web interface answers there: on this computer, VLC is not running
      // (yet); the program keeps asking.
      return "VLC nicht gefunden";
    case TVlcWebConnection::Unauthorized:
      return "VLC-Web: Passwort falsch";
    case TVlcWebConnection::NoAnswer:
      return WithDetail("VLC-Web antwortet nicht", snapshot.Detail);
    case TVlcWebConnection::BadReply:
      return WithDetail("VLC-Web: unverst\xE4ndliche Antwort", snapshot.Detail);
  }
  // Reached only by a Connection value outside the cases above. Without a default label, a
  // compiler can warn when a new enumerator has no case.
  return "aus";
}
