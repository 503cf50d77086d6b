#include "platform/CommandLine.h"

#include "platform/Exception.h"

namespace {

bool NeedsQuotes(std::wstring_view argument) {
  return argument.empty() || argument.find_first_of(L" \t\n\v\"") != std::wstring_view::npos;
}

}  // namespace

std::wstring QuoteArgument(std::wstring_view argument) {
  if (!NeedsQuotes(argument)) {
    return std::wstring(argument);
  }
  std::wstring quoted = L"\"";
  std::size_t backslashes = 0;
  for (const wchar_t c : argument) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    // Backslashes mean themselves unless a quote follows them: then each
    // stands for half of what is written, and an odd one escapes the quote.
    quoted.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
    backslashes = 0;
    quoted += c;
  }
  // The closing quote must not be escaped by the argument's own backslashes.
  quoted.append(2 * backslashes, L'\\');
  quoted += L'"';
  return quoted;
}

std::wstring CommandLineOf(std::wstring_view program, const std::vector<std::wstring>& arguments) {
  if (program.find(L'"') != std::wstring_view::npos) {
    throw Exception("Ung\xFCltiger Programmpfad");
  }
  std::wstring line = L"\"" + std::wstring(program) + L"\"";
  for (const std::wstring& argument : arguments) {
    line += L' ';
    line += QuoteArgument(argument);
  }
  return line;
}
