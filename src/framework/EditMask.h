#pragma once
// The edit mask of a masked edit field, in the form "mask;save literals;blank"
// ("!90:00:00:00;1;_": one optional and one required digit, then required
// digit pairs, ':' separators kept in the text, '_' for an unfilled place).
#include <string>
#include <vector>

#include "framework/Types.h"

class TEditMask {
 public:
  explicit TEditMask(const std::string& mask = "");

  bool IsEmpty() const { return FPositions.empty(); }
  int Length() const { return static_cast<int>(FPositions.size()); }
  char BlankChar() const { return FBlank; }
  bool SavesLiterals() const { return FSaveLiterals; }
  bool IsLiteral(int position) const;
  // Whether the character may stand at that position.
  bool Accepts(int position, char key) const;

  // The text that the field shows for a text assigned to it: literals in
  // place, every place that the text leaves open (or fills with a character
  // that does not fit) blank.
  std::string Format(const std::string& text) const;
  // The field's value from the shown text: blanks as spaces, and without the
  // literals when the mask does not keep them.
  std::string Value(const std::string& shown) const;

  struct TEditResult {
    std::string Text;
    int Caret = 0;
    bool Accepted = false;
  };
  // A typed character at the caret (or over the selection).
  TEditResult Type(const std::string& shown, const TSelection& selection, char key) const;
  // Backspace: blanks the selection or the place before the caret.
  TEditResult Erase(const std::string& shown, const TSelection& selection) const;

 private:
  // What the mask's characters make of a place: '0' a required digit, '9' an
  // optional one, '\\' the next character a literal, any other character
  // itself a literal; '!' makes none. The program's one mask needs no more.
  enum class Kind { Literal, Digit, DigitOrBlank };
  struct Position {
    Kind kind;
    char literal;
  };

  std::string BlankSelection(std::string shown, const TSelection& selection) const;

  std::vector<Position> FPositions;
  bool FSaveLiterals = true;
  char FBlank = '_';
};
