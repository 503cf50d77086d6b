#include "base/MemIniFile.h"

#include <algorithm>

#include "base/FileUtils.h"

namespace {

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

std::string TextOf(const std::string& fileName, bool& holdsText, bool& unreadable) {
  std::optional<std::string> text = ReadFileText(fileName);
  unreadable = false;
  if (!text && FileExists(fileName)) {
    // Another instance may have made the file between the two looks: a save
    // only ever replaces the file whole and never removes it, so a second
    // read finds it complete, and only a file that stays unreadable is one.
    // One look whether it exists decides: a second look could find a file
    // made just after the first and take it for an unreadable one.
    text = ReadFileText(fileName);
    unreadable = !text;
  }
  holdsText = unreadable || (text && !std::all_of(text->begin(), text->end(), IsBlank));
  // Blanks alone start the new file from nothing, not below a few empty lines.
  return holdsText && text ? *text : std::string();
}

}  // namespace

TMemIniFile::TMemIniFile(std::string fileName)
    : TCustomIniFile(std::move(fileName)), FText(TextOf(GetFileName(), FHoldsText, FUnreadable)) {}

std::string TMemIniFile::ReadString(const std::string& section, const std::string& ident,
                                    const std::string& defaultValue) {
  std::optional<std::string> value = FText.Read(section, ident);
  if (!value) {
    return defaultValue;
  }
  value->resize(std::min(value->size(), TIniFile::MaxValueLength));
  return *value;
}

void TMemIniFile::WriteString(const std::string& section, const std::string& ident,
                              const std::string& value) {
  FText.Write(section, ident, value);
  FChanged = true;
}

void TMemIniFile::UpdateFile() {
  if (!FChanged) {
    return;
  }
  if (FUnreadable || !ReplaceFileText(GetFileName(), FText.Text())) {
    throw EIniFileException("In " + GetFileName() + " kann nicht geschrieben werden");
  }
  FChanged = false;
  FHoldsText = true;
}
