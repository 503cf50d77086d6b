#pragma once
// A command line for CreateProcessW that the started program splits back into
// exactly the arguments given, by the rules of the Microsoft C runtime and of
// CommandLineToArgvW (which agree for everything this quoting makes). No shell
// ever reads it, so nothing but quotes and backslashes is special.
#include <string>
#include <string_view>
#include <vector>

// One argument as the command line carries it: as it is when it has no
// blank and no quote, else in quotes, with the backslashes before a quote
// (and before the closing quote) doubled and each quote escaped.
std::wstring QuoteArgument(std::wstring_view argument);

// The program's path in quotes (the runtime reads the program name without
// escapes; a Windows path holds no quote), then each argument quoted, blanks
// between them. Throws Exception for a program path with a quote in it.
std::wstring CommandLineOf(std::wstring_view program, const std::vector<std::wstring>& arguments);
