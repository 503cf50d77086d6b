/*
 * Turns the text of a status reply into a poll record or into a reason for refusing it.
 * ParseVlcStatus parses the text and hands the JSON to StatusOf, whose typed field readers throw
 * TBadReply at the first field that does not fit. The record reaches the result only after
 * StatusOf has returned, so a reply that fails halfway leaves Poll empty and Error filled.
 */
#include "player/VlcStatus.h"

#include <cmath>
#include <exception>
#include <nlohmann/json.hpp>

namespace {

using nlohmann::json;

// Carries the reason for a failed read out of the field readers; caught in
// ParseVlcStatus, so it never leaves this unit.
struct TBadReply {
  std::string Reason;
};

// The reference points into the parsed reply, so it is good only while that object lives; the
// readers below copy what they keep.
const json& Field(const json& object, const char* name) {
  const auto found = object.find(name);
  if (found == object.end()) {
    throw TBadReply{std::string("no \"") + name + "\""};
  }
  return *found;
}

// nlohmann keeps 12 and 12.0 as different types, so 12 is taken here and 12.0 is refused.
std::int64_t WholeNumber(const json& object, const char* name) {
  const json& value = Field(object, name);
  if (!value.is_number_integer()) {
    throw TBadReply{std::string("\"") + name + "\" is not a whole number"};
  }
  return value.get<std::int64_t>();
}

// Takes whole numbers too: a rate sent as 1 reads as 1.0. Since NaN is refused here, the range
// checks in StatusOf can rely on plain comparisons.
double Number(const json& object, const char* name) {
  const json& value = Field(object, name);
  if (!value.is_number()) {
    throw TBadReply{std::string("\"") + name + "\" is not a number"};
  }
  const double number = value.get<double>();
  if (!std::isfinite(number)) {
    throw TBadReply{std::string("\"") + name + "\" is not finite"};
  }
  return number;
}

// A missing or non-text state fails the reply, but a word not listed here is still a good reply
// with state Unknown.
TPlayerState StateOf(const json& object) {
  const json& value = Field(object, "state");
  if (!value.is_string()) {
    throw TBadReply{"\"state\" is not a text"};
  }
  const auto& name = value.get_ref<const std::string&>();
  if (name == "playing") {
    return TPlayerState::Playing;
  }
  if (name == "paused") {
    return TPlayerState::Paused;
  }
  if (name == "stopped") {
    return TPlayerState::Stopped;
  }
  return TPlayerState::Unknown;
}

// The title only labels the window: metadata of an odd shape leaves it empty
// rather than making an otherwise good reply unusable for following.
std::string TitleOf(const json& reply) {
  const auto information = reply.find("information");
  if (information == reply.end() || !information->is_object()) {
    return {};
  }
  const auto category = information->find("category");
  if (category == information->end() || !category->is_object()) {
    return {};
  }
  const auto meta = category->find("meta");
  if (meta == category->end() || !meta->is_object()) {
    return {};
  }
  // An empty "title" counts as none, so the file name takes its place.
  for (const char* key : {"title", "filename"}) {
    const auto text = meta->find(key);
    if (text != meta->end() && text->is_string() && !text->get_ref<const std::string&>().empty()) {
      return text->get<std::string>();
    }
  }
  return {};
}

TPlayerPoll StatusOf(const json& reply) {
  if (!reply.is_object()) {
    throw TBadReply{"not a JSON object"};
  }
  TPlayerPoll status;
  status.State = StateOf(reply);
  status.TimeSeconds = WholeNumber(reply, "time");
  status.LengthSeconds = WholeNumber(reply, "length");
  status.Position = Number(reply, "position");
  status.Rate = Number(reply, "rate");
  status.CurrentPlId = WholeNumber(reply, "currentplid");
  if (status.TimeSeconds < 0 || status.LengthSeconds < 0) {
    throw TBadReply{"negative \"time\" or \"length\""};
  }
  if (status.Position < 0.0 || status.Position > 1.0) {
    throw TBadReply{"\"position\" outside 0..1"};
  }
  // A rate of 0 fails the reply even when the state is paused.
  if (status.Rate <= 0.0) {
    throw TBadReply{"\"rate\" not above 0"};
  }
  status.Title = TitleOf(reply);
  return status;
}

}  // namespace

TVlcStatusParse ParseVlcStatus(std::string_view reply) {
  TVlcStatusParse result;
  try {
    result.Poll = StatusOf(json::parse(reply));
  } catch (const TBadReply& bad) {
    result.Error = bad.Reason;
  } catch (const json::exception& e) {
    // nlohmann names the byte where reading stopped, which tells a cut-off
    // reply from a garbled one.
    result.Error = e.what();
  } catch (const std::exception& e) {
    result.Error = e.what();
  }
  return result;
}
