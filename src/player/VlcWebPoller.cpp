/*
 * Makes one exchange with the player and folds its outcome into the snapshot. Request builds the
 * path from the order and the last known player state, sends it and stamps both ends; Take then
 * judges the reply by transport outcome, HTTP status and body, in that order. A good answer moves
 * clock, recorder, player state and snapshot on together, while a failed one goes through Lost.
 * The player state kept from one exchange decides how the next Play is sent.
 */
#include "player/VlcWebPoller.h"

#include <algorithm>
#include <utility>

#include "platform/Api.h"
#include "player/Utf8Text.h"

namespace {

constexpr char kStatusPath[] = "/requests/status.json";

}  // namespace

// Without an order this is the bare status path, a plain poll. A Seek to 90 adds
// "?command=seek&val=90"; a negative target is raised to 0, so -5 sends val=0.
std::string VlcWebPath(const std::optional<TVlcWebOrder>& order, bool playerStopped) {
  std::string path = kStatusPath;
  if (!order) {
    return path;
  }
  switch (order->Command) {
    case TVlcWebCommand::Play:
      return path + (playerStopped ? "?command=pl_play" : "?command=pl_forceresume");
    case TVlcWebCommand::Pause:
      return path + "?command=pl_forcepause";
    case TVlcWebCommand::Stop:
      return path + "?command=pl_stop";
    case TVlcWebCommand::Seek:
      return path + "?command=seek&val=" + std::to_string(std::max(order->Seconds, 0));
  }
  return path;
}

TVlcWebPoller::TVlcWebPoller(const TVlcWebAddress& address)
    : FClient(address.Host, address.Port, address.Password),
      FWhere(address.Host + ":" + std::to_string(address.Port)) {
  FSnapshot.Detail = "verbinde mit " + FWhere;
}

// Only a state known to be Stopped makes Play a start; Unknown sends the resume. The stamps sit
// right around Get, so that they enclose the request and nothing else.
TVlcHttpReply TVlcWebPoller::Request(const std::optional<TVlcWebOrder>& order, TPlayerPoll& poll) {
  const std::string path = VlcWebPath(order, FPlayerState == TPlayerState::Stopped);
  poll = TPlayerPoll{};
  poll.SentUs = PerformanceMicroseconds();
  TVlcHttpReply reply = FClient.Get(path);
  poll.ReceivedUs = PerformanceMicroseconds();
  return reply;
}

const TVlcWebSnapshot& TVlcWebPoller::Exchange(const std::optional<TVlcWebOrder>& order) {
  TPlayerPoll poll;
  TVlcHttpReply reply = Request(order, poll);
  Take(reply, std::move(poll));
  // A resume leaves a stopped player stopped: it has to be started.
  if (order && order->Command == TVlcWebCommand::Play &&
      FSnapshot.Connection == TVlcWebConnection::Connected &&
      FPlayerState == TPlayerState::Stopped) {
    // Take has just set the state to Stopped, so the same order now yields pl_play where an
    // Unknown state had yielded pl_forceresume. This happens once per exchange at most, and
    // Request resets the poll that was moved from above.
    reply = Request(order, poll);
    Take(reply, std::move(poll));
  }
  return FSnapshot;
}

void TVlcWebPoller::Take(const TVlcHttpReply& reply, TPlayerPoll poll) {
  switch (reply.Outcome) {
    case TVlcHttpOutcome::Refused:
      return Lost(TVlcWebConnection::Unreachable, "keine Verbindung zu " + FWhere +
                                                      " (Web-Oberfl\xE4"
                                                      "che in VLC an?)");
    case TVlcHttpOutcome::TimedOut:
      return Lost(TVlcWebConnection::NoAnswer, FWhere);
    case TVlcHttpOutcome::Broken:
      return Lost(TVlcWebConnection::Unreachable, "Verbindung zu VLC abgebrochen");
    case TVlcHttpOutcome::Oversized:
      return Lost(TVlcWebConnection::BadReply, "unlesbare Antwort von VLC (zu gro\xDF)");
    case TVlcHttpOutcome::Answered:
      break;
  }
  // 401 and the redirects come before the general test for 200, which would otherwise swallow
  // their own reasons.
  if (reply.Status == 401) {
    return Lost(TVlcWebConnection::Unauthorized, "falsches Passwort (VLC antwortet 401)");
  }
  if (reply.Status >= 300 && reply.Status <= 399) {
    return Lost(TVlcWebConnection::BadReply,
                "Umleitung (HTTP " + std::to_string(reply.Status) + ") nicht gefolgt");
  }
  if (reply.Status != 200) {
    return Lost(TVlcWebConnection::BadReply,
                "VLC antwortet mit HTTP " + std::to_string(reply.Status));
  }
  // One bad byte in a title must not cost the whole answer.
  TVlcStatusParse parsed = ParseVlcStatus(ValidUtf8(reply.Body));
  if (!parsed.Poll) {
    return Lost(TVlcWebConnection::BadReply, "unlesbare Antwort von VLC");
  }
  // The parsed record knows nothing of our clock: the stamps must be copied in before the clock
  // and the recorder are given it.
  parsed.Poll->SentUs = poll.SentUs;
  parsed.Poll->ReceivedUs = poll.ReceivedUs;
  poll = std::move(*parsed.Poll);
  FClock.Update(poll);
  FRecorder.Record(poll);
  FPlayerState = poll.State;
  FSnapshot.Connection = TVlcWebConnection::Connected;
  FSnapshot.Detail.clear();
  FSnapshot.Title = Utf8ToWindows1252(poll.Title);
  FSnapshot.Clock = FClock.Model();
}

void TVlcWebPoller::Lost(TVlcWebConnection connection, std::string detail) {
  // The clock keeps its model: whoever follows it looks at the connection
  // first, and a player that answers again goes on from there.
  FPlayerState = TPlayerState::Unknown;
  FSnapshot.Connection = connection;
  FSnapshot.Detail = std::move(detail);
}
