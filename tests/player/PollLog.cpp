/*
 * Turns a text log of player polls into TPlayerPoll records, in the order of the lines.
 * ReadPollLogFile opens the file and hands the stream to ReadPollLog, which skips blank and '#'
 * lines and gives the others to ParseLine, where TFields cuts off one field after another. The
 * first malformed line ends the whole read with an Exception, so no partial list comes back.
 * Fields are views into the line being read, so titles are copied into strings.
 */
#include "PollLog.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <string_view>
#include <system_error>

#include "platform/Exception.h"

namespace {

class TFields {
 public:
  explicit TFields(std::string_view line) : FRest(line) {}

  std::string_view Next() {
    const std::size_t start = FRest.find_first_not_of(' ');
    if (start == std::string_view::npos) {
      FRest = {};
      return {};
    }
    FRest.remove_prefix(start);
    // Without a further space find gives npos, which min cuts to the length left, so the last
    // field runs to the line's end.
    const std::size_t end = std::min(FRest.find(' '), FRest.size());
    const std::string_view field = FRest.substr(0, end);
    FRest.remove_prefix(end);
    return field;
  }

  // Everything after the separator that follows the last field read.
  std::string_view Rest() const { return FRest.empty() ? FRest : FRest.substr(1); }

 private:
  std::string_view FRest;
};

template <class Number>
Number Parse(std::string_view field, const char* what) {
  Number value{};
  const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
  // from_chars stops quietly at the first character it can't use: "12x" gives 12 and no error, and
  // only the comparison of end rejects it. An empty field means the line ran out early.
  if (field.empty() || error != std::errc() || end != field.data() + field.size()) {
    throw Exception(std::string("not a ") + what + ": '" + std::string(field) + "'");
  }
  return value;
}

TPlayerState StateNamed(std::string_view name) {
  if (name == "playing") {
    return TPlayerState::Playing;
  }
  if (name == "paused") {
    return TPlayerState::Paused;
  }
  if (name == "stopped") {
    return TPlayerState::Stopped;
  }
  if (name == "unknown") {
    return TPlayerState::Unknown;
  }
  throw Exception("not a state: '" + std::string(name) + "'");
}

TPlayerPoll ParseLine(std::string_view line) {
  TFields fields(line);
  TPlayerPoll poll;
  poll.SentUs = Parse<std::int64_t>(fields.Next(), "time stamp");
  poll.ReceivedUs = Parse<std::int64_t>(fields.Next(), "time stamp");
  const std::string_view state = fields.Next();
  // An error line has no numbers after the state: "10 20 error no reply" puts "no reply" in Title.
  if (state == "error") {
    poll.State = TPlayerState::Unknown;
    poll.Title = std::string(fields.Rest());
    return poll;
  }
  poll.State = StateNamed(state);
  poll.TimeSeconds = Parse<std::int32_t>(fields.Next(), "whole number of seconds");
  poll.LengthSeconds = Parse<std::int32_t>(fields.Next(), "whole number of seconds");
  poll.Position = Parse<double>(fields.Next(), "position");
  poll.Rate = Parse<double>(fields.Next(), "rate");
  poll.Title = std::string(fields.Rest());
  return poll;
}

}  // namespace

std::vector<TPlayerPoll> ReadPollLog(std::istream& in, bool withCommandReplies) {
  constexpr std::string_view kCommand = "# command ";
  constexpr std::string_view kReply = " -> ";
  std::vector<TPlayerPoll> polls;
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    if (!line.empty() && line.back() == '\r') {
      line.pop_back();
    }
    std::string_view text = line;
    // This must come before the '#' test, which would drop the line: "# command x -> 10 20 paused
    // ..." goes on as "10 20 paused ...".
    if (withCommandReplies && text.substr(0, kCommand.size()) == kCommand) {
      const std::size_t reply = text.find(kReply);
      if (reply == std::string_view::npos) {
        throw Exception("line " + std::to_string(number) + ": a command without its reply");
      }
      text.remove_prefix(reply + kReply.size());
    }
    if (text.empty() || text.front() == '#') {
      continue;
    }
    try {
      polls.push_back(ParseLine(text));
    } catch (const Exception& e) {
      // Skipped lines count too, so the number matches the file's.
      throw Exception("line " + std::to_string(number) + ": " + e.Message());
    }
  }
  return polls;
}

std::vector<TPlayerPoll> ReadPollLogFile(const std::string& path, bool withCommandReplies) {
  std::ifstream in(path);
  if (!in) {
    throw Exception("cannot open " + path);
  }
  return ReadPollLog(in, withCommandReplies);
}
