#pragma once
// Reads what windows show, also those of other programs: the top-level
// windows, their child controls and the entries of list boxes, each with its
// place on the screen, so that a test script can read a text and then click
// on it through the X server. Texts come out as UTF-8.
#include <string>
#include <vector>

namespace wintext {

struct Filter {
  std::string titleContains;  // empty: any title
  std::string className;      // empty: any class
  bool hiddenToo = false;
};

// One line per window, child and list entry, tab-separated:
//   window <handle> <class> <left> <top> <width> <height> <client left> <client top> <title>
//   child <handle> <class> <id> <left> <top> <width> <height> <visible> <enabled> <text>
//   item <index> <selected> <left> <top> <width> <height> <text>
// An item line follows the list box child that holds it.
std::vector<std::string> Describe(const Filter& filter);

}  // namespace wintext
