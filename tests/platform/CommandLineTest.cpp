// The command line is pure text: the same tests run in every build. Under
// Wine, tests/win32 starts a program with it and reads back its arguments.
#include "platform/CommandLine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Exception.h"

namespace {

struct Quoting {
  std::wstring argument;
  std::wstring quoted;
};

// Splits one argument back by the runtime's rules, as the started program
// does: 2n backslashes before a quote are n and the quote opens or closes,
// 2n+1 are n and a quote of the text; other backslashes are themselves.
std::vector<std::wstring> SplitArguments(const std::wstring& line) {
  std::vector<std::wstring> arguments;
  std::size_t at = 0;
  while (at < line.size()) {
    while (at < line.size() && (line[at] == L' ' || line[at] == L'\t')) {
      ++at;
    }
    if (at == line.size()) {
      break;
    }
    std::wstring argument;
    bool quoted = false;
    for (; at < line.size() && (quoted || (line[at] != L' ' && line[at] != L'\t')); ++at) {
      std::size_t backslashes = 0;
      while (at < line.size() && line[at] == L'\\') {
        ++backslashes;
        ++at;
      }
      if (at < line.size() && line[at] == L'"') {
        argument.append(backslashes / 2, L'\\');
        if (backslashes % 2 == 1) {
          argument += L'"';
        } else {
          quoted = !quoted;
        }
      } else {
        argument.append(backslashes, L'\\');
        if (at == line.size()) {
          break;
        }
        if (!quoted && (line[at] == L' ' || line[at] == L'\t')) {
          break;
        }
        argument += line[at];
      }
    }
    arguments.push_back(argument);
  }
  return arguments;
}

const std::vector<Quoting> kQuotings = {
    {L"plain", L"plain"},
    {L"C:\\Media\\show.mp4", L"C:\\Media\\show.mp4"},
    {L"", L"\"\""},
    {L"two words", L"\"two words\""},
    {L"tab\there", L"\"tab\there\""},
    {L"say \"hi\"", L"\"say \\\"hi\\\"\""},
    {L"a\"b", L"\"a\\\"b\""},
    // Backslashes before a quote are doubled, and one more escapes it.
    {L"a\\\"b", L"\"a\\\\\\\"b\""},
    // Backslashes at the end of a quoted argument are doubled before the
    // closing quote; elsewhere they stay as they are.
    {L"C:\\My Media\\", L"\"C:\\My Media\\\\\""},
    {L"C:\\My Media\\\\", L"\"C:\\My Media\\\\\\\\\""},
    {L"a\\\\b c", L"\"a\\\\b c\""},
    {L"no\\end\\", L"no\\end\\"},
    {L"Konzert \u00E9t\u00E9 \u266B.mp4", L"\"Konzert \u00E9t\u00E9 \u266B.mp4\""},
};

TEST(CommandLineTest, QuotesEachArgumentByTheRuntimesRules) {
  for (const Quoting& quoting : kQuotings) {
    EXPECT_EQ(QuoteArgument(quoting.argument), quoting.quoted);
  }
}

TEST(CommandLineTest, TheStartedProgramSplitsItBackIntoTheSameArguments) {
  std::vector<std::wstring> arguments;
  for (const Quoting& quoting : kQuotings) {
    arguments.push_back(quoting.argument);
  }
  const std::wstring line = CommandLineOf(L"C:\\Program Files\\VideoLAN\\VLC\\vlc.exe", arguments);
  ASSERT_EQ(line.rfind(L"\"C:\\Program Files\\VideoLAN\\VLC\\vlc.exe\" ", 0), 0u);
  const std::wstring rest = line.substr(line.find(L"\" ") + 2);
  EXPECT_EQ(SplitArguments(rest), arguments);
}

TEST(CommandLineTest, AProgramPathWithAQuoteIsRefused) {
  EXPECT_THROW(CommandLineOf(L"C:\\a\"b\\vlc.exe", {}), Exception);
  EXPECT_EQ(CommandLineOf(L"C:\\VLC\\vlc.exe", {}), L"\"C:\\VLC\\vlc.exe\"");
}

}  // namespace
