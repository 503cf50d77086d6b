/*
 * Plays a VLC web interface inside the test: ServeHttp hands each request to Answer, which applies
 * the scripted faults, checks the password, carries out a command and renders the status as JSON.
 * No thread moves the playback; the place is computed from an anchor (a place and its moment) and
 * the rate, so a change of state or rate has to set the anchor anew. FMutex guards the changing
 * state: methods ending in Locked need it held, while operations such as Play take it themselves.
 */
#include "support/VlcWebPlayer.h"

#if !defined(_WIN32)

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "platform/Base64.h"
#include "platform/PerformanceClock.h"
#include "platform/standin/Kernel.h"

namespace standin {

namespace {

// The value of name=... in a query, up to the next '&'.
std::string QueryValue(const std::string& query, const std::string& name) {
  // For "command=seek&val=120" and the name "val", the first pair fails the comparison, the search
  // goes on at 13 and "val=120" gives "120". Values are not percent-decoded, and a missing name
  // gives the same empty string as an empty value.
  std::size_t at = 0;
  while (at < query.size()) {
    const std::size_t end = std::min(query.find('&', at), query.size());
    const std::string pair = query.substr(at, end - at);
    if (pair.compare(0, name.size() + 1, name + "=") == 0) {
      return pair.substr(name.size() + 1);
    }
    at = end + 1;
  }
  return {};
}

std::string JsonText(const std::string& text) {
  std::string quoted = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') {
      quoted += '\\';
      quoted += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      // The cast above keeps UTF-8 bytes from 0x80 up out of this branch; where char is signed
      // they would be negative. The escape needs six characters and a terminator.
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned char>(c));
      quoted += escape;
    } else {
      quoted += c;
    }
  }
  return quoted + "\"";
}

const char* StateName(VlcWebState state) {
  switch (state) {
    case VlcWebState::Playing:
      return "playing";
    case VlcWebState::Paused:
      return "paused";
    case VlcWebState::Stopped:
      break;
  }
  return "stopped";
}

}  // namespace

// The expected header has an empty user name before the colon and ends in a line break, so a
// longer credential with the same beginning does not match.
VlcWebPlayer::VlcWebPlayer(std::string host, INTERNET_PORT port, std::string password,
                           std::string titleUtf8, double lengthSeconds)
    : FHost(std::move(host)),
      FPort(port),
      FAuthorization("Authorization: Basic " + EncodeBase64(":" + password) + "\r\n"),
      FTitle(std::move(titleUtf8)),
      FLength(lengthSeconds) {
  Reappear();
}

VlcWebPlayer::~VlcWebPlayer() {
  Vanish();
  std::unique_lock lock(FMutex);
  // Lets requests held by Hang through without a Release; otherwise the wait below would not end.
  FGone = true;
  FReleased.notify_all();
  // A request that hung must be out before the player's state goes.
  FReleased.wait(lock, [this] { return FInside == 0; });
}

void VlcWebPlayer::Vanish() {
  StopServingHttp(FHost, FPort);
}

void VlcWebPlayer::Reappear() {
  ServeHttp(FHost, FPort, [this](const HttpRequest& request) { return Answer(request); });
}

double VlcWebPlayer::TrueAtLocked(std::int64_t us) const {
  if (FState != VlcWebState::Playing) {
    return FAnchorSeconds;
  }
  const double seconds = FAnchorSeconds + FRate * static_cast<double>(us - FAnchorUs) * 1e-6;
  return std::min(seconds, FLength);
}

// With updates every 250 ms, 600 ms after an anchor at 10 s and at rate 1, the integer division
// gives two whole updates: the report is 10.5 s while the true place is 10.6 s.
double VlcWebPlayer::ReportedAtLocked(std::int64_t us) const {
  if (FState != VlcWebState::Playing || us <= FAnchorUs) {
    return FAnchorSeconds;
  }
  const std::int64_t lastUpdate = FAnchorUs + (us - FAnchorUs) / FUpdateUs * FUpdateUs;
  return TrueAtLocked(lastUpdate);
}

void VlcWebPlayer::SetPlaceLocked(double seconds, std::int64_t us) {
  FAnchorSeconds = std::clamp(seconds, 0.0, FLength);
  FAnchorUs = us;
}

void VlcWebPlayer::Play() {
  std::lock_guard lock(FMutex);
  const std::int64_t now = PerformanceMicroseconds();
  // The place is taken before the state changes, because TrueAtLocked goes by FState. Play on a
  // playing player keeps the place but starts the update grid afresh.
  SetPlaceLocked(FState == VlcWebState::Stopped ? 0.0 : TrueAtLocked(now), now);
  FState = VlcWebState::Playing;
}

void VlcWebPlayer::Pause() {
  std::lock_guard lock(FMutex);
  if (FState == VlcWebState::Playing) {
    const std::int64_t now = PerformanceMicroseconds();
    SetPlaceLocked(TrueAtLocked(now), now);
    FState = VlcWebState::Paused;
  }
}

void VlcWebPlayer::Stop() {
  std::lock_guard lock(FMutex);
  FState = VlcWebState::Stopped;
  SetPlaceLocked(0.0, PerformanceMicroseconds());
}

void VlcWebPlayer::Seek(double seconds) {
  std::lock_guard lock(FMutex);
  if (FState != VlcWebState::Stopped) {
    SetPlaceLocked(seconds, PerformanceMicroseconds());
  }
}

void VlcWebPlayer::SetRate(double rate) {
  std::lock_guard lock(FMutex);
  const std::int64_t now = PerformanceMicroseconds();
  // Settles the time so far at the old rate. Without this, going from rate 1 to 2 ten seconds
  // after the anchor would make the place jump ahead by ten seconds.
  SetPlaceLocked(TrueAtLocked(now), now);
  FRate = rate;
}

void VlcWebPlayer::SetUpdateMilliseconds(DWORD milliseconds) {
  std::lock_guard lock(FMutex);
  // ReportedAtLocked divides by this, so it must not become 0.
  FUpdateUs = std::max<std::int64_t>(1, milliseconds) * 1000;
}

void VlcWebPlayer::SetDelayMilliseconds(DWORD milliseconds) {
  std::lock_guard lock(FMutex);
  FDelayMs = milliseconds;
}

void VlcWebPlayer::AnswerAlways(DWORD status, std::string body) {
  std::lock_guard lock(FMutex);
  FFixedAnswer = true;
  FFixed.Status = status;
  FFixed.Body = std::move(body);
}

void VlcWebPlayer::CutBodiesAfter(std::size_t bytes) {
  std::lock_guard lock(FMutex);
  FCutAfter = bytes;
}

void VlcWebPlayer::Drip(DWORD milliseconds) {
  std::lock_guard lock(FMutex);
  FDripMs = milliseconds;
}

void VlcWebPlayer::SendEndlessHeaders() {
  std::lock_guard lock(FMutex);
  FEndlessHeaders = true;
}

void VlcWebPlayer::RedirectTo(std::string location) {
  std::lock_guard lock(FMutex);
  FRedirect = std::move(location);
}

void VlcWebPlayer::Hang() {
  std::lock_guard lock(FMutex);
  FHanging = true;
}

void VlcWebPlayer::Release() {
  {
    std::lock_guard lock(FMutex);
    FHanging = false;
  }
  FReleased.notify_all();
}

void VlcWebPlayer::AnswerNormally() {
  {
    std::lock_guard lock(FMutex);
    FFixedAnswer = false;
    FCutAfter = std::string::npos;
    FDripMs = 0;
    FEndlessHeaders = false;
    FRedirect.clear();
  }
  // Release takes FMutex itself, so the block above has to give it up first. The delay, the update
  // interval and the playback stay as they were.
  Release();
}

VlcWebState VlcWebPlayer::State() const {
  std::lock_guard lock(FMutex);
  return FState;
}

double VlcWebPlayer::TruePosition() const {
  std::lock_guard lock(FMutex);
  return TrueAtLocked(PerformanceMicroseconds());
}

std::vector<std::string> VlcWebPlayer::Commands() const {
  std::lock_guard lock(FMutex);
  return FCommands;
}

int VlcWebPlayer::RequestCount() const {
  std::lock_guard lock(FMutex);
  return FRequests;
}

// Must be called without FMutex, which Play, Pause and the others take. A command is recorded even
// when it changes nothing: pl_forceresume acts only on a paused player and pl_play only on a
// stopped one, though Play itself would start either.
void VlcWebPlayer::ApplyCommand(const std::string& query) {
  const std::string command = QueryValue(query, "command");
  if (command.empty()) {
    return;
  }
  const std::string value = QueryValue(query, "val");
  {
    std::lock_guard lock(FMutex);
    FCommands.push_back(value.empty() ? command : command + " " + value);
  }
  if (command == "pl_forceresume") {
    if (State() == VlcWebState::Paused) {
      Play();
    }
  } else if (command == "pl_play") {
    if (State() == VlcWebState::Stopped) {
      Play();
    }
  } else if (command == "pl_forcepause") {
    Pause();
  } else if (command == "pl_stop") {
    Stop();
  } else if (command == "seek") {
    // VLC reads the leading digits only: "120.5" seeks to 5 s, of which a
    // test can make sure it never happens by the commands it sees.
    Seek(std::atof(value.c_str()));
  }
}

std::string VlcWebPlayer::StatusJsonLocked(std::int64_t us) const {
  if (FState == VlcWebState::Stopped) {
    return R"({"state":"stopped","time":0,"length":0,"position":0,"rate":)" +
           std::to_string(FRate) + R"(,"currentplid":-1,"apiversion":3})";
  }
  // Time is floored but position is not: 120.75 s of 600.5 s gives time 120 and position 0.20108,
  // from which a client can work out the finer place.
  const double reported = ReportedAtLocked(us);
  char numbers[160];
  std::snprintf(numbers, sizeof numbers,
                R"("time":%lld,"length":%lld,"position":%.12g,"rate":%.12g,"currentplid":4)",
                static_cast<long long>(std::floor(reported)),
                static_cast<long long>(std::floor(FLength)), reported / FLength, FRate);
  return std::string(R"({"state":")") + StateName(FState) + "\"," + numbers +
         R"(,"information":{"category":{"meta":{"filename":)" + JsonText(FTitle) +
         R"(}}},"apiversion":3})";
}

HttpAnswer VlcWebPlayer::Answer(const HttpRequest& request) {
  HttpAnswer answer;
  {
    std::unique_lock lock(FMutex);
    // Counted before the wait, so a test can see that a hung request has arrived. The wait gives
    // up FMutex, which lets Release in.
    ++FRequests;
    ++FInside;
    FReleased.wait(lock, [this] { return !FHanging || FGone; });
    --FInside;
    FReleased.notify_all();
    answer.DelayMilliseconds = FDelayMs;
    answer.DripMilliseconds = FDripMs;
    if (FEndlessHeaders) {
      answer.ExtraHeadBytes = std::string::npos;
    }
    // The order decides which fault wins: a redirect beats a fixed answer, which beats the
    // password check. Each returns before ApplyCommand, so such a request leaves the playback
    // alone.
    if (!FRedirect.empty()) {
      answer.Status = 302;
      answer.Location = FRedirect;
      return answer;
    }
    if (FFixedAnswer) {
      answer.Status = FFixed.Status;
      answer.Body = FFixed.Body;
      return answer;
    }
    if (request.Headers.find(FAuthorization) == std::string::npos) {
      answer.Status = 401;
      answer.Body = "<html><body>Unauthorized</body></html>";
      return answer;
    }
  }
  const std::size_t question = request.Path.find('?');
  const std::string path = request.Path.substr(0, question);
  if (path != "/requests/status.json") {
    answer.Status = 404;
    return answer;
  }
  if (question != std::string::npos) {
    ApplyCommand(request.Path.substr(question + 1));
  }
  // The status is read after the command, so the answer to a pl_forcepause that stops play already
  // says paused.
  std::lock_guard lock(FMutex);
  answer.Body = StatusJsonLocked(PerformanceMicroseconds());
  if (answer.Body.size() > FCutAfter) {
    answer.Body.resize(FCutAfter);
  }
  return answer;
}

}  // namespace standin

#endif
