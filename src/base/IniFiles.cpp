/*
 * Gives INI entries their types and ties them to the file. The integer and float methods only
 * convert text and go through the virtual ReadString and WriteString, so a derived class supplies
 * just those two. TIniFile keeps no text between calls: a read loads and parses the whole file,
 * and a write loads it, changes one entry and writes everything back.
 */
#include "base/IniFiles.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "base/FileUtils.h"
#include "base/IniText.h"
#include "base/NumberText.h"

namespace {

EIniFileException CannotWrite(const std::string& fileName) {
  return EIniFileException("In " + fileName + " kann nicht geschrieben werden");
}

}  // namespace

std::int32_t TCustomIniFile::ReadInteger(const std::string& section, const std::string& ident,
                                         std::int32_t defaultValue) {
  // A missing entry comes back as the empty text, which is no integer, so missing, empty and
  // malformed entries share one path to the default.
  return TryStrToInt(ReadString(section, ident, "")).value_or(defaultValue);
}

void TCustomIniFile::WriteInteger(const std::string& section, const std::string& ident,
                                  std::int32_t value) {
  WriteString(section, ident, IntToStr(value));
}

double TCustomIniFile::ReadFloat(const std::string& section, const std::string& ident,
                                 double defaultValue) {
  std::optional<double> value =
      TryStrToFloat(ReadString(section, ident, ""), UserDecimalSeparator());
  if (!value) {
    return defaultValue;
  }
  // TryStrToFloat gives infinity only for digits beyond the range, such as "1e400"; the word "INF"
  // is no number to it and ends in the default.
  if (std::isinf(*value)) {
    throw EOverflow();
  }
  return *value;
}

void TCustomIniFile::WriteFloat(const std::string& section, const std::string& ident,
                                double value) {
  // Reader and writer must agree on the separator: "1,5" reads as 1.5 only where the user's
  // separator is a comma.
  WriteString(section, ident, FloatToStr(value, UserDecimalSeparator()));
}

std::string TIniFile::ReadString(const std::string& section, const std::string& ident,
                                 const std::string& defaultValue) {
  std::optional<std::string> text = ReadFileText(GetFileName());
  std::optional<std::string> value;
  if (text) {
    value = TIniText(*text).Read(section, ident);
  }
  if (!value) {
    return defaultValue;
  }
  value->resize(std::min(value->size(), MaxValueLength));
  return *value;
}

void TIniFile::WriteString(const std::string& section, const std::string& ident,
                           const std::string& value) {
  std::optional<std::string> text = ReadFileText(GetFileName());
  // A file that is there but cannot be read must not be replaced by the one
  // entry written now.
  if (!text && FileExists(GetFileName())) {
    throw CannotWrite(GetFileName());
  }
  TIniText ini(text.value_or(""));
  ini.Write(section, ident, value);
  if (!WriteFileText(GetFileName(), ini.Text())) {
    throw CannotWrite(GetFileName());
  }
}
