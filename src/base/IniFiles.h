#pragma once
// The INI file object: typed entries by section and key in a text file of
// 8-bit characters. One implementation for every build, in the format that the
// Windows profile functions read and write (see IniText.h for the rules).
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

#include "platform/Exception.h"

// A write that the file does not take.
class EIniFileException : public Exception {
 public:
  using Exception::Exception;
};

class TCustomIniFile {
 public:
  explicit TCustomIniFile(std::string fileName) : FFileName(std::move(fileName)) {}
  TCustomIniFile(const TCustomIniFile&) = delete;
  TCustomIniFile& operator=(const TCustomIniFile&) = delete;
  virtual ~TCustomIniFile() = default;

  const std::string& GetFileName() const { return FFileName; }

  // The default when the file, the section or the key is missing.
  virtual std::string ReadString(const std::string& section, const std::string& ident,
                                 const std::string& defaultValue) = 0;
  // Creates the file, the section and the key as needed. Fails with
  // EIniFileException when the file cannot be written.
  virtual void WriteString(const std::string& section, const std::string& ident,
                           const std::string& value) = 0;
  // Writes anything still pending to the file.
  virtual void UpdateFile() = 0;

  // Decimal, or hexadecimal after "0x" or "$"; the default for anything that
  // is no signed 32-bit integer.
  std::int32_t ReadInteger(const std::string& section, const std::string& ident,
                           std::int32_t defaultValue);
  void WriteInteger(const std::string& section, const std::string& ident, std::int32_t value);

  // In the user's number format; the default when the entry is missing, empty
  // or no number. A number beyond the range of a double fails with EOverflow.
  double ReadFloat(const std::string& section, const std::string& ident, double defaultValue);
  void WriteFloat(const std::string& section, const std::string& ident, double value);

 private:
  std::string FFileName;
};

// Reads and writes straight through to the file: every read sees the file as
// it is, and every write is on disk when it returns, so nothing is pending.
class TIniFile final : public TCustomIniFile {
 public:
  // The profile functions return at most this many characters of a value.
  static constexpr std::size_t MaxValueLength = 2047;

  // Does not touch the file; a file that does not exist reads as empty.
  explicit TIniFile(std::string fileName) : TCustomIniFile(std::move(fileName)) {}

  std::string ReadString(const std::string& section, const std::string& ident,
                         const std::string& defaultValue) override;
  void WriteString(const std::string& section, const std::string& ident,
                   const std::string& value) override;
  void UpdateFile() override {}
};
