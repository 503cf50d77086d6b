#pragma once
// The INI file object that reads the file once and writes it once: every
// read answers from the text as it was when the object was made, every write
// changes that text, and UpdateFile puts the whole text in the file's place in
// one step (ReplaceFileText). Another process that saves the same file at the
// same moment therefore never leaves it half written, and a load never sees
// another's save half done.
#include <optional>
#include <string>

#include "base/IniFiles.h"
#include "base/IniText.h"

class TMemIniFile final : public TCustomIniFile {
 public:
  // Reads the file now; a file that does not exist reads as empty.
  explicit TMemIniFile(std::string fileName);

  // True when the file holds more than blanks and line ends. A missing file,
  // an empty one and one of blanks only, as a crash can leave it, hold nothing;
  // the first save writes such a file anew.
  bool HoldsText() const { return FHoldsText; }

  // At most TIniFile::MaxValueLength characters, as the profile functions give.
  std::string ReadString(const std::string& section, const std::string& ident,
                         const std::string& defaultValue) override;
  void WriteString(const std::string& section, const std::string& ident,
                   const std::string& value) override;
  // Writes the text when a write has changed it. Fails with EIniFileException
  // when the file cannot be written, also when it exists but could not be read
  // (replacing it would lose what it holds); the old file then stays.
  void UpdateFile() override;

 private:
  // Set while FText is made from the file, so declared before it.
  bool FHoldsText = false;
  bool FUnreadable = false;
  TIniText FText;
  bool FChanged = false;
};
