// window_texts [--title TEXT] [--class NAME] [--hidden]
// Prints the matching top-level windows with their children (see
// WindowTexts.h for the line format). Exit code 0 when at least one window
// matched, 1 when none did, 2 on a bad command line.
#include <windows.h>
#include <fcntl.h>
#include <io.h>
#include <shellapi.h>

#include <cstdio>
#include <string>

#include "wintext/WindowTexts.h"

namespace {

std::string Utf8(const wchar_t* text) {
  const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  std::string result(static_cast<std::size_t>(size > 0 ? size - 1 : 0), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, -1, result.data(), size, nullptr, nullptr);
  return result;
}

}  // namespace

int main() {
  // The arguments as UTF-8, to match the texts, which come out as UTF-8.
  int argc = 0;
  LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  wintext::Filter filter;
  for (int i = 1; i < argc; ++i) {
    const std::wstring arg = argv[i];
    if (arg == L"--title" && i + 1 < argc) {
      filter.titleContains = Utf8(argv[++i]);
    } else if (arg == L"--class" && i + 1 < argc) {
      filter.className = Utf8(argv[++i]);
    } else if (arg == L"--hidden") {
      filter.hiddenToo = true;
    } else {
      std::fprintf(stderr, "usage: window_texts [--title TEXT] [--class NAME] [--hidden]\n");
      LocalFree(argv);
      return 2;
    }
  }
  LocalFree(argv);
  // Plain line feeds: the reader is a shell script.
  _setmode(_fileno(stdout), _O_BINARY);
  const auto lines = wintext::Describe(filter);
  for (const std::string& line : lines) {
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
  }
  return lines.empty() ? 1 : 0;
}
