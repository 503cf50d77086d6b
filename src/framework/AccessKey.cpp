/*
 * Finds a caption's marked character and folds its case by Windows-1252.
 */
#include "framework/AccessKey.h"

#include "platform/Windows1252.h"

char AccessKey(const std::string& caption) {
  for (std::size_t i = 0; i + 1 < caption.size(); ++i) {
    if (caption[i] != '&') {
      continue;
    }
    if (caption[i + 1] == '&') {
      // Steps over the whole pair, so "&&&x" still marks x.
      ++i;
      continue;
    }
    return static_cast<char>(FoldCase1252(static_cast<unsigned char>(caption[i + 1])));
  }
  return 0;
}
