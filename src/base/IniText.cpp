/*
 * Keeps the file as a list of raw lines, each with its own line end, and parses them afresh on
 * every lookup. Read and Write both find the section's range of lines first and then search it for
 * the key. Write replaces or inserts single lines, and Text joins the list again behind the byte
 * order mark, so untouched lines come out unchanged.
 */
#include "base/IniText.h"

#include "platform/Windows1252.h"

namespace {

constexpr std::string_view Utf8ByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view LineEnd = "\r\n";

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\v' || c == '\f';
}

std::string_view TrimLeft(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) {
    text.remove_prefix(1);
  }
  return text;
}

std::string_view TrimRight(std::string_view text) {
  while (!text.empty() && IsBlank(text.back())) {
    text.remove_suffix(1);
  }
  return text;
}

std::string_view Trim(std::string_view text) {
  return TrimRight(TrimLeft(text));
}

// The views point into the parsed line and are valid only until that line is changed.
struct ParsedLine {
  enum Kind { Blank, Section, Entry } kind = Blank;
  std::string_view name;  // the section's name or the entry's key
  std::optional<std::string_view> value;
};

ParsedLine Parse(std::string_view text) {
  text = TrimLeft(text);
  if (text.empty()) {
    return {};
  }
  if (text.front() == '[') {
    // The last bracket counts, so "[a]b] x" names the section "a]b". Without a closing bracket the
    // line falls through and is parsed as an entry: "[a=1" has the key "[a".
    std::size_t close = text.rfind(']');
    if (close != std::string_view::npos) {
      return {ParsedLine::Section, Trim(text.substr(1, close - 1)), std::nullopt};
    }
  }
  std::size_t equals = text.find('=');
  if (equals == std::string_view::npos) {
    return {ParsedLine::Entry, TrimRight(text), std::nullopt};
  }
  return {ParsedLine::Entry, TrimRight(text.substr(0, equals)), text.substr(equals + 1)};
}

std::string Line(std::string_view a, std::string_view b, std::string_view c, std::string_view d) {
  std::string line;
  line.reserve(a.size() + b.size() + c.size() + d.size());
  line.append(a).append(b).append(c).append(d);
  return line;
}

// Empty for a last line without a line end, so replacing that line does not add one.
std::string LineEndOf(std::string_view line) {
  std::size_t end = line.find_first_of("\r\n");
  return std::string(end == std::string_view::npos ? std::string_view() : line.substr(end));
}

// Blanks go before the quotes are looked at, so those inside the quotes survive. Just one pair is
// removed, and a single quote character alone stays because the size must be at least two.
std::string Unquote(std::string_view value) {
  value = Trim(value);
  if (value.size() >= 2 && value.front() == value.back() &&
      (value.front() == '"' || value.front() == '\'')) {
    value = value.substr(1, value.size() - 2);
  }
  return std::string(value);
}

}  // namespace

TIniText::TIniText(std::string_view text) {
  // A UTF-8 mark at the start would otherwise hide the first section; the
  // bytes after it are taken as they are.
  if (text.substr(0, Utf8ByteOrderMark.size()) == Utf8ByteOrderMark) {
    FByteOrderMark = Utf8ByteOrderMark;
    text.remove_prefix(Utf8ByteOrderMark.size());
  }
  while (!text.empty()) {
    std::size_t end = text.find_first_of("\r\n");
    if (end == std::string_view::npos) {
      // CR LF must be taken as one end; split at the CR, it would leave an extra line holding only
      // the LF.
      end = text.size();
    } else if (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') {
      end += 2;
    } else {
      end += 1;
    }
    FLines.emplace_back(text.substr(0, end));
    text.remove_prefix(end);
  }
}

std::string_view TIniText::LineText(std::size_t index) const {
  std::string_view line = FLines[index];
  // The explicit length 3 keeps the NUL in the search set; a plain literal would end before it.
  return line.substr(0, line.find_first_of(std::string_view("\r\n\0", 3)));
}

// The range starts after the section's header and ends before the next header or at the end of the
// list. The nameless section is found from the start, so the first header closes it; it exists
// even in an empty text, and its range may then be empty.
std::optional<TIniText::Range> TIniText::FindSection(std::string_view name) const {
  name = Trim(name);
  std::optional<Range> found;
  if (name.empty()) {
    found = Range{0, FLines.size()};
  }
  for (std::size_t i = 0; i < FLines.size(); ++i) {
    ParsedLine line = Parse(LineText(i));
    if (line.kind != ParsedLine::Section) {
      continue;
    }
    if (found) {
      found->end = i;
      return found;
    }
    if (SameName1252(line.name, name)) {
      found = Range{i + 1, FLines.size()};
    }
  }
  return found;
}

std::optional<std::string> TIniText::Read(std::string_view section, std::string_view key) const {
  std::optional<Range> range = FindSection(section);
  if (!range) {
    return std::nullopt;
  }
  key = Trim(key);
  for (std::size_t i = range->begin; i < range->end; ++i) {
    ParsedLine line = Parse(LineText(i));
    if (line.kind == ParsedLine::Entry && SameName1252(line.name, key)) {
      if (!line.value) {
        // The search ends at the first matching key even if it has no value; a later duplicate
        // with one is not consulted.
        return std::nullopt;
      }
      return Unquote(*line.value);
    }
  }
  return std::nullopt;
}

// Only the last line of a text can lack a line end. It needs one before another line follows, or
// the two would merge when Text joins them.
void TIniText::Terminate(std::size_t index) {
  std::string& line = FLines[index];
  if (line.empty() || (line.back() != '\n' && line.back() != '\r')) {
    line += LineEnd;
  }
}

void TIniText::Write(std::string_view section, std::string_view key, std::string_view value) {
  section = Trim(section);
  key = Trim(key);
  value = value.substr(0, value.find_first_of(std::string_view("\r\n\0", 3)));

  std::optional<Range> range = FindSection(section);
  if (!range) {
    if (!FLines.empty()) {
      Terminate(FLines.size() - 1);
    }
    FLines.push_back(Line("[", section, "]", LineEnd));
    FLines.push_back(Line(key, "=", value, LineEnd));
    return;
  }
  // Blank lines do not move the insertion point. With the lines "[A]", "x=1", "" and "[B]", the
  // range is 1 to 3 and a new key goes in at index 2, ahead of the blank line.
  std::size_t insertAt = range->begin;
  for (std::size_t i = range->begin; i < range->end; ++i) {
    ParsedLine line = Parse(LineText(i));
    if (line.kind == ParsedLine::Blank) {
      continue;
    }
    if (SameName1252(line.name, key)) {
      // The key keeps its spelling; the line keeps its own line end.
      std::string lineEnd = LineEndOf(FLines[i]);
      // Line builds the new string completely before the assignment replaces the old one, which
      // line.name still points into.
      FLines[i] = Line(line.name, "=", value, lineEnd);
      return;
    }
    insertAt = i + 1;
  }
  // The line before may be the last of the file, perhaps just the header. At index 0, in the
  // nameless section, there is none to terminate.
  if (insertAt > 0) {
    Terminate(insertAt - 1);
  }
  FLines.insert(FLines.begin() + static_cast<std::ptrdiff_t>(insertAt),
                Line(key, "=", value, LineEnd));
}

std::string TIniText::Text() const {
  std::string text = FByteOrderMark;
  for (const std::string& line : FLines) {
    text += line;
  }
  return text;
}
