/*
 * Feeds ParseVlcStatus captured and hand-made replies and checks both outcomes: a filled Poll with
 * an empty Error, or no Poll and an Error that names the cause. Captured replies are read from
 * disk and compared field by field. Most hand-made ones start from the single object in GoodReply
 * and change one thing in it, so that a failing case points at that change. A separate test shows
 * that this object parses untouched, which gives the spoilt cases their meaning. The title cases
 * swap only the metadata and expect the rest to stay readable.
 */
#include "player/VlcStatus.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

namespace {

using nlohmann::json;

// Replies captured from VLC 3.0.24's web interface (tests/player/status).
std::string Fixture(const std::string& name) {
  // Binary mode hands the parser the bytes as they lie on disk, raw UTF-8 and line ends included.
  // A file that cannot be opened gives an empty string and no error, so a caller has to check for
  // that.
  std::ifstream file(std::string(MTC_TEST_DATA) + "/player/status/" + name, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

// The cases fill this by position, so the order of the fields must match the initialisers below.
struct RealReply {
  const char* file;
  TPlayerState state;
  std::int64_t time;
  std::int64_t length;
  double position;
  double rate;
  const char* title;
  std::int64_t currentPlId;
};

class RealReplyTest : public ::testing::TestWithParam<RealReply> {};

TEST_P(RealReplyTest, ReadsWhatThePlayerSaid) {
  const RealReply& c = GetParam();
  const std::string reply = Fixture(c.file);
  // Stops here for a missing file, which would otherwise show up as a misleading parse error.
  ASSERT_FALSE(reply.empty()) << "fixture " << c.file << " missing";
  const TVlcStatusParse parsed = ParseVlcStatus(reply);
  // Has to be an ASSERT: the code below dereferences Poll, which is empty after a failed parse.
  ASSERT_TRUE(parsed.Poll) << parsed.Error;
  EXPECT_TRUE(parsed.Error.empty());
  const TPlayerPoll& s = *parsed.Poll;
  EXPECT_EQ(s.State, c.state);
  EXPECT_EQ(s.TimeSeconds, c.time);
  EXPECT_EQ(s.LengthSeconds, c.length);
  // Needs the fraction at full double precision and not one worked out from the whole seconds: in
  // playing.json 0.020733591169119 * 600 is about 12.44 s, while the time field says 12, which
  // would give 0.02.
  EXPECT_DOUBLE_EQ(s.Position, c.position);
  EXPECT_DOUBLE_EQ(s.Rate, c.rate);
  EXPECT_EQ(s.Title, c.title);
  EXPECT_EQ(s.CurrentPlId, c.currentPlId);
}

// The values are those of the captured files: a stopped player with nothing
// current, a WAV file at rate 1.001 named by its file name, the same paused,
// and a FLAC file whose metadata title (raw UTF-8) wins over its file name.
INSTANTIATE_TEST_SUITE_P(
    VlcStatusCaptured, RealReplyTest,
    ::testing::Values(RealReply{"stopped.json", TPlayerState::Stopped, 0, 0, 0.0, 1.0, "", -1},
                      RealReply{"playing.json", TPlayerState::Playing, 12, 600, 0.020733591169119,
                                1.0010010004044, "tone.wav", 4},
                      RealReply{"paused.json", TPlayerState::Paused, 121, 600, 0.20249903202057,
                                1.0010010004044, "tone.wav", 4},
                      RealReply{"titled.json", TPlayerState::Playing, 1, 300, 0.0051745879463851,
                                1.0,
                                "Zweiter Titel: Gr\xC3\xBC\xC3\x9F"
                                "e",
                                3}),
    [](const auto& info) {
      // GoogleTest allows only letters, digits and underscores in these names, so "playing.json"
      // is cut at the dot to "playing".
      std::string name = info.param.file;
      return name.substr(0, name.find('.'));
    });

// A small good reply that each broken case below spoils in one way.
json GoodReply() {
  // The values agree with each other: 12 / 600 is 0.02. The rate is written as an integer, which
  // must count as a number too, and with no "title" in the metadata the file name has to serve.
  return json::parse(R"({"state":"playing","time":12,"length":600,"position":0.02,"rate":1,
    "currentplid":3,"information":{"category":{"meta":{"filename":"tone.wav"}}}})");
}

// The reply is a function so that its text is built only when its test runs: fixtures are read and
// the 200000 brackets allocated then, not while the table is set up.
struct BrokenReply {
  const char* name;
  std::function<std::string()> reply;
  // A part of the error text that tells a reader what was wrong.
  const char* reason;
};

// Each call spoils its own fresh object, so cases cannot affect one another. What dump writes is
// well-formed JSON again, so these cases get past the syntax and reach the checks of the single
// fields.
std::string Spoilt(const std::function<void(json&)>& spoil) {
  json reply = GoodReply();
  spoil(reply);
  return reply.dump();
}

// Runs from texts that are not JSON, through JSON that is no object, to single fields missing, of
// the wrong type or out of range. CutShort needs a fixture longer than 700 bytes, or nothing would
// be cut. The byte FF never occurs in UTF-8. 1e999 is valid syntax but exceeds the largest double,
// about 1.8e308, hence a reason other than "parse error".
const std::vector<BrokenReply> kBrokenReplies{
    {"Empty", [] { return std::string(); }, "parse error"},
    {"Html", [] { return std::string("<html><title>Unauthorized</title></html>"); }, "parse error"},
    {"CutShort", [] { return Fixture("playing.json").substr(0, 700); }, "parse error"},
    {"CutInAString", [] { return std::string(R"({"state":"play)"); }, "parse error"},
    {"TrailingGarbage", [] { return GoodReply().dump() + "x"; }, "parse error"},
    {"NotUtf8", [] { return std::string("{\"state\":\"pl\xFF\"}"); }, "parse error"},
    {"Null", [] { return std::string("null"); }, "not a JSON object"},
    {"Array", [] { return std::string("[1,2]"); }, "not a JSON object"},
    {"NoState", [] { return Spoilt([](json& r) { r.erase("state"); }); }, "no \"state\""},
    {"StateNumber", [] { return Spoilt([](json& r) { r["state"] = 1; }); },
     "\"state\" is not a text"},
    {"NoTime", [] { return Spoilt([](json& r) { r.erase("time"); }); }, "no \"time\""},
    {"TimeText", [] { return Spoilt([](json& r) { r["time"] = "12"; }); },
     "\"time\" is not a whole number"},
    {"TimeFraction", [] { return Spoilt([](json& r) { r["time"] = 12.5; }); },
     "\"time\" is not a whole number"},
    {"TimeNegative", [] { return Spoilt([](json& r) { r["time"] = -1; }); }, "negative"},
    {"NoLength", [] { return Spoilt([](json& r) { r.erase("length"); }); }, "no \"length\""},
    {"LengthNull", [] { return Spoilt([](json& r) { r["length"] = nullptr; }); },
     "\"length\" is not a whole number"},
    {"NoPosition", [] { return Spoilt([](json& r) { r.erase("position"); }); }, "no \"position\""},
    {"PositionText", [] { return Spoilt([](json& r) { r["position"] = "0.5"; }); },
     "\"position\" is not a number"},
    {"PositionAboveOne", [] { return Spoilt([](json& r) { r["position"] = 1.5; }); },
     "\"position\" outside 0..1"},
    {"PositionBelowZero", [] { return Spoilt([](json& r) { r["position"] = -0.1; }); },
     "\"position\" outside 0..1"},
    {"NoRate", [] { return Spoilt([](json& r) { r.erase("rate"); }); }, "no \"rate\""},
    {"RateZero", [] { return Spoilt([](json& r) { r["rate"] = 0; }); }, "\"rate\" not above 0"},
    {"RateBool", [] { return Spoilt([](json& r) { r["rate"] = true; }); },
     "\"rate\" is not a number"},
    {"NoCurrentPlId", [] { return Spoilt([](json& r) { r.erase("currentplid"); }); },
     "no \"currentplid\""},
    {"HugeNumber", [] { return std::string(R"({"state":"playing","time":1e999})"); },
     "number overflow"},
    // Nesting far deeper than any reply: read without recursion, so no
    // stack overflow.
    {"DeepNesting", [] { return std::string(200000, '['); }, "parse error"},
};

class BrokenReplyTest : public ::testing::TestWithParam<BrokenReply> {};

TEST_P(BrokenReplyTest, FailsWithAReason) {
  const BrokenReply& c = GetParam();
  const TVlcStatusParse parsed = ParseVlcStatus(c.reply());
  EXPECT_FALSE(parsed.Poll);
  // Looks for a part of the text only, so the wording around it may change without breaking the
  // case.
  EXPECT_NE(parsed.Error.find(c.reason), std::string::npos) << parsed.Error;
}

// The name field becomes the end of the test's name, so it must be unique in the table and free of
// spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(VlcStatusSpoilt, BrokenReplyTest, ::testing::ValuesIn(kBrokenReplies),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(VlcStatusTest, GoodReplyOfTheBrokenCasesIsGood) {
  const TVlcStatusParse parsed = ParseVlcStatus(GoodReply().dump());
  ASSERT_TRUE(parsed.Poll) << parsed.Error;
  EXPECT_EQ(parsed.Poll->Title, "tone.wav");
}

// A state text that is not known differs from a missing or non-text state: those fail the parse,
// this one maps to Unknown and keeps the other fields.
TEST(VlcStatusTest, AStateOfALaterVlcIsUnknownButTheRestIsRead) {
  json reply = GoodReply();
  reply["state"] = "buffering";
  const TVlcStatusParse parsed = ParseVlcStatus(reply.dump());
  ASSERT_TRUE(parsed.Poll) << parsed.Error;
  EXPECT_EQ(parsed.Poll->State, TPlayerState::Unknown);
  EXPECT_EQ(parsed.Poll->TimeSeconds, 12);
}

struct TitleCase {
  const char* name;
  const char* information;
  const char* title;
};

class TitleTest : public ::testing::TestWithParam<TitleCase> {};

// The title only labels the window: metadata of any shape leave the rest of
// the reply usable.
TEST_P(TitleTest, TitleComesFromTheMetadata) {
  json reply = GoodReply();
  // Removed first, so that the "tone.wav" of the good reply cannot pass for a title in the case
  // without metadata.
  reply.erase("information");
  // An empty text is not valid JSON and would make json::parse throw, so it marks the case that
  // leaves the key out.
  if (*GetParam().information != '\0') {
    reply["information"] = json::parse(GetParam().information);
  }
  const TVlcStatusParse parsed = ParseVlcStatus(reply.dump());
  ASSERT_TRUE(parsed.Poll) << parsed.Error;
  EXPECT_EQ(parsed.Poll->Title, GetParam().title);
}

// The order of choice: a non-empty text title, else the file name, else an empty title. A title of
// 7 or "" therefore gives "a.mp4". The literal is split before its last "e" because a hex escape
// takes every hex digit that follows, and "e" is one.
INSTANTIATE_TEST_SUITE_P(
    VlcStatusTitles, TitleTest,
    ::testing::Values(
        TitleCase{"TitleBeforeFileName",
                  R"({"category":{"meta":{"filename":"a.mp4","title":"Konzert"}}})", "Konzert"},
        TitleCase{"FileNameAlone", R"({"category":{"meta":{"filename":"a.mp4"}}})", "a.mp4"},
        TitleCase{"EmptyTitleGivesTheFileName",
                  R"({"category":{"meta":{"filename":"a.mp4","title":""}}})", "a.mp4"},
        TitleCase{"TitleNotATextGivesTheFileName",
                  R"({"category":{"meta":{"filename":"a.mp4","title":7}}})", "a.mp4"},
        TitleCase{"NoInformation", "", ""}, TitleCase{"InformationNotAnObject", R"([1])", ""},
        TitleCase{"NoMeta", R"({"category":{"Stream 0":{"Type":"Audio"}}})", ""},
        TitleCase{"MetaNotAnObject", R"({"category":{"meta":"a.mp4"}})", ""},
        TitleCase{"EscapedUnicode", R"({"category":{"meta":{"title":"Gr\u00fc\u00dfe"}}})",
                  "Gr\xC3\xBC\xC3\x9F"
                  "e"}),
    [](const auto& info) { return std::string(info.param.name); });

// STREQ compares the characters; EXPECT_EQ on C strings would compare the pointers.
TEST(VlcStatusTest, StateNamesAreVlcs) {
  EXPECT_STREQ(PlayerStateName(TPlayerState::Playing), "playing");
  EXPECT_STREQ(PlayerStateName(TPlayerState::Paused), "paused");
  EXPECT_STREQ(PlayerStateName(TPlayerState::Stopped), "stopped");
  EXPECT_STREQ(PlayerStateName(TPlayerState::Unknown), "unknown");
}

}  // namespace
