#pragma once
// The text of an INI file, read and changed the way the Windows profile
// functions do it, while every line that a change does not concern stays byte
// for byte as it was (its line end included).
//
// Reading: a line "[name]" opens a section (blanks around the name are
// ignored, the last "]" closes it, anything after it is ignored); a line with
// "=" is an entry, its key before the first "=", its value after it, both
// without surrounding blanks and the value without one pair of matching quotes
// around it; a line without "=" is a key without a value. Lines before the
// first section belong to the nameless section. Names match without regard to
// letter case; the first section and the first entry of a name win. Lines end
// with CR LF, CR or LF; a NUL ends a line's text, as it ends a C string.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class TIniText {
 public:
  explicit TIniText(std::string_view text);

  // The value of the entry; nothing when the section or the key is missing or
  // the key has no value.
  std::optional<std::string> Read(std::string_view section, std::string_view key) const;

  // Replaces the value of an existing entry; otherwise appends the entry after
  // the last line of its section that is not blank, or a new section at the
  // end. A value is cut at its first line break, so that it cannot add lines.
  void Write(std::string_view section, std::string_view key, std::string_view value);

  std::string Text() const;

 private:
  struct Range {
    std::size_t begin;
    std::size_t end;
  };

  std::string_view LineText(std::size_t index) const;
  std::optional<Range> FindSection(std::string_view name) const;
  void Terminate(std::size_t index);

  std::string FByteOrderMark;
  std::vector<std::string> FLines;
};
