#include "wintext/WindowTexts.h"

#include <windows.h>

#include <cstdio>
#include <cwchar>

namespace wintext {
namespace {

// Another program's window that hangs must not hang the test script.
constexpr UINT kAnswerTimeoutMs = 2000;

std::string Utf8(const std::wstring& text) {
  if (text.empty()) {
    return {};
  }
  const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                       nullptr, 0, nullptr, nullptr);
  std::string result(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), result.data(), size,
                      nullptr, nullptr);
  // A tab or line break inside a text would split the line format.
  for (char& c : result) {
    if (c == '\t' || c == '\n' || c == '\r') {
      c = ' ';
    }
  }
  return result;
}

std::string Handle(HWND window) {
  char text[32];
  std::snprintf(text, sizeof text, "%llx",
                static_cast<unsigned long long>(reinterpret_cast<UINT_PTR>(window)));
  return text;
}

// The caption the window system keeps for a window: read without a message to
// the window's thread, so a program that is busy for a moment (a loaded
// machine, a dialog closing) is still found by its title.
std::string StoredCaption(HWND window) {
  const int length = GetWindowTextLengthW(window);
  std::wstring text(static_cast<std::size_t>(length > 0 ? length : 0) + 1, L'\0');
  const int copied = GetWindowTextW(window, text.data(), static_cast<int>(text.size()));
  text.resize(static_cast<std::size_t>(copied > 0 ? copied : 0));
  return Utf8(text);
}

// WM_GETTEXT rather than GetWindowTextW: across processes the latter reads
// only the stored caption, never what an edit field holds. A window that does
// not answer in time is named on stderr (the script's log) and shows its
// stored caption instead.
std::string TextOf(HWND window) {
  DWORD_PTR length = 0;
  if (SendMessageTimeoutW(window, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, kAnswerTimeoutMs,
                          &length) == 0) {
    std::fprintf(stderr, "window_texts: window %s did not answer WM_GETTEXTLENGTH (error %lu)\n",
                 Handle(window).c_str(), GetLastError());
    return StoredCaption(window);
  }
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  DWORD_PTR copied = 0;
  if (SendMessageTimeoutW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()),
                          SMTO_ABORTIFHUNG, kAnswerTimeoutMs, &copied) == 0) {
    std::fprintf(stderr, "window_texts: window %s did not answer WM_GETTEXT (error %lu)\n",
                 Handle(window).c_str(), GetLastError());
    return StoredCaption(window);
  }
  text.resize(static_cast<std::size_t>(copied));
  return Utf8(text);
}

std::string ClassOf(HWND window) {
  wchar_t name[256] = {};
  GetClassNameW(window, name, 256);
  return Utf8(name);
}

std::string Place(const RECT& rect) {
  return std::to_string(rect.left) + '\t' + std::to_string(rect.top) + '\t' +
         std::to_string(rect.right - rect.left) + '\t' + std::to_string(rect.bottom - rect.top);
}

void DescribeItems(HWND list, std::vector<std::string>& lines) {
  const LRESULT count = SendMessageW(list, LB_GETCOUNT, 0, 0);
  const LRESULT selected = SendMessageW(list, LB_GETCURSEL, 0, 0);
  for (LRESULT i = 0; i < count; ++i) {
    const LRESULT length = SendMessageW(list, LB_GETTEXTLEN, i, 0);
    std::wstring text(static_cast<std::size_t>(length > 0 ? length : 0) + 1, L'\0');
    SendMessageW(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text.data()));
    text.resize(std::wcslen(text.c_str()));
    RECT rect{};
    SendMessageW(list, LB_GETITEMRECT, i, reinterpret_cast<LPARAM>(&rect));
    MapWindowPoints(list, nullptr, reinterpret_cast<POINT*>(&rect), 2);
    lines.push_back("item\t" + std::to_string(i) + '\t' + (i == selected ? "1" : "0") + '\t' +
                    Place(rect) + '\t' + Utf8(text));
  }
}

struct Search {
  const Filter* filter;
  std::vector<std::string>* lines;
};

BOOL CALLBACK OnChild(HWND child, LPARAM context) {
  auto& lines = *reinterpret_cast<std::vector<std::string>*>(context);
  RECT rect{};
  GetWindowRect(child, &rect);
  const std::string className = ClassOf(child);
  lines.push_back("child\t" + Handle(child) + '\t' + className + '\t' +
                  std::to_string(GetDlgCtrlID(child)) + '\t' + Place(rect) + '\t' +
                  (IsWindowVisible(child) ? "1" : "0") + '\t' +
                  (IsWindowEnabled(child) ? "1" : "0") + '\t' + TextOf(child));
  if (lstrcmpiA(className.c_str(), "ListBox") == 0) {
    DescribeItems(child, lines);
  }
  return TRUE;
}

BOOL CALLBACK OnTopLevel(HWND window, LPARAM context) {
  const Search& search = *reinterpret_cast<const Search*>(context);
  if (!search.filter->hiddenToo && !IsWindowVisible(window)) {
    return TRUE;
  }
  const std::string className = ClassOf(window);
  if (!search.filter->className.empty() && className != search.filter->className) {
    return TRUE;
  }
  const std::string title = StoredCaption(window);
  if (title.find(search.filter->titleContains) == std::string::npos) {
    return TRUE;
  }
  RECT rect{};
  GetWindowRect(window, &rect);
  POINT client{0, 0};
  ClientToScreen(window, &client);
  search.lines->push_back("window\t" + Handle(window) + '\t' + className + '\t' + Place(rect) +
                          '\t' + std::to_string(client.x) + '\t' + std::to_string(client.y) + '\t' +
                          title);
  EnumChildWindows(window, &OnChild, reinterpret_cast<LPARAM>(search.lines));
  return TRUE;
}

}  // namespace

std::vector<std::string> Describe(const Filter& filter) {
  std::vector<std::string> lines;
  Search search{&filter, &lines};
  EnumWindows(&OnTopLevel, reinterpret_cast<LPARAM>(&search));
  return lines;
}

}  // namespace wintext
