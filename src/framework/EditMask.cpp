/*
 * Parses a mask into a row of literal and digit positions and edits text against it. Format turns
 * a stored value into the shown text and Value turns it back; the shown text has one character for
 * each position, so an index means the same in both. Type and Erase change nothing themselves but
 * return the new text, the caret and whether the key was taken.
 */
#include "framework/EditMask.h"

#include <algorithm>

namespace {

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

}  // namespace

TEditMask::TEditMask(const std::string& mask) {
  // The two fields after the mask are counted from the end, so a ';' that is
  // part of the mask itself (escaped) stays there.
  std::string body = mask;
  std::vector<std::string> tail;
  // "00/00;1;_" gives the body "00/00" and the tail "1", "_": literals are saved and the blank is
  // '_'. With one field only, it is the literals flag.
  for (int i = 0; i < 2; ++i) {
    const auto cut = body.rfind(';');
    if (cut == std::string::npos || (cut > 0 && body[cut - 1] == '\\')) {
      break;
    }
    tail.insert(tail.begin(), body.substr(cut + 1));
    body.erase(cut);
  }
  if (tail.size() == 2) {
    FSaveLiterals = tail[0] != "0";
    if (!tail[1].empty()) {
      FBlank = tail[1][0];
    }
  } else if (tail.size() == 1) {
    FSaveLiterals = tail[0] != "0";
  }
  for (std::size_t i = 0; i < body.size(); ++i) {
    const char c = body[i];
    switch (c) {
      case '!':
        break;  // where blanks go changes no position
      case '\\':
        if (i + 1 < body.size()) {
          FPositions.push_back({Kind::Literal, body[++i]});
        }
        break;
      case '0':
        FPositions.push_back({Kind::Digit, 0});
        break;
      case '9':
        FPositions.push_back({Kind::DigitOrBlank, 0});
        break;
      default:
        FPositions.push_back({Kind::Literal, c});
        break;
    }
  }
}

bool TEditMask::IsLiteral(int position) const {
  // False outside the mask, which is what ends the loops that step over literals.
  return position >= 0 && position < Length() && FPositions[position].kind == Kind::Literal;
}

bool TEditMask::Accepts(int position, char key) const {
  if (position < 0 || position >= Length()) {
    return false;
  }
  switch (FPositions[position].kind) {
    case Kind::Literal:
      return false;
    case Kind::Digit:
    case Kind::DigitOrBlank:
      return IsDigit(key);
  }
  return false;
}

std::string TEditMask::Format(const std::string& text) const {
  std::string shown;
  std::size_t next = 0;
  for (int i = 0; i < Length(); ++i) {
    if (FPositions[i].kind == Kind::Literal) {
      shown += FPositions[i].literal;
      // The value contains the literals only when they are saved; otherwise next must stay put.
      // Unsaved, "12" in the mask 00/00 with blank '_' shows as "12/__".
      if (FSaveLiterals) {
        ++next;
      }
      continue;
    }
    const char c = next < text.size() ? text[next] : ' ';
    ++next;
    shown += Accepts(i, c) ? c : FBlank;
  }
  return shown;
}

std::string TEditMask::Value(const std::string& shown) const {
  std::string value;
  for (int i = 0; i < Length() && i < static_cast<int>(shown.size()); ++i) {
    if (FPositions[i].kind == Kind::Literal) {
      if (FSaveLiterals) {
        value += shown[i];
      }
    } else {
      // Blanks become spaces, which Format turns into blanks again, so later digits keep their
      // positions.
      value += shown[i] == FBlank ? ' ' : shown[i];
    }
  }
  return value;
}

std::string TEditMask::BlankSelection(std::string shown, const TSelection& selection) const {
  const int end = std::min<int>(selection.Start + selection.Length, Length());
  for (int i = std::max(selection.Start, 0); i < end && i < static_cast<int>(shown.size()); ++i) {
    if (!IsLiteral(i)) {
      shown[i] = FBlank;
    }
  }
  return shown;
}

TEditMask::TEditResult TEditMask::Type(const std::string& shown, const TSelection& selection,
                                       char key) const {
  // The round trip restores the literals and brings the text to the full mask length, so any place
  // that Accepts allows is a valid index below.
  TEditResult result{Format(Value(shown)), selection.Start, false};
  int place = selection.Start;
  while (IsLiteral(place)) {
    ++place;
  }
  if (!Accepts(place, key)) {
    return result;
  }
  if (selection.Length > 0) {
    // Blanking comes before the key is written, or it could wipe the new character.
    result.Text = BlankSelection(result.Text, selection);
  }
  result.Text[place] = key;
  result.Caret = place + 1;
  // Typing 2 at position 1 of "1_/__" moves the caret past the slash to 3.
  while (IsLiteral(result.Caret)) {
    ++result.Caret;
  }
  result.Accepted = true;
  return result;
}

TEditMask::TEditResult TEditMask::Erase(const std::string& shown,
                                        const TSelection& selection) const {
  TEditResult result{Format(Value(shown)), selection.Start, true};
  if (selection.Length > 0) {
    // The caret stays at the start of the selection, and literals inside it survive.
    result.Text = BlankSelection(result.Text, selection);
    return result;
  }
  int place = selection.Start - 1;
  // From caret 3 in "12/__" this passes the slash and blanks the 2, giving "1_/__" with the caret
  // at 1.
  while (place >= 0 && IsLiteral(place)) {
    --place;
  }
  if (place < 0) {
    // Nothing but literals, or nothing at all, lies before the caret.
    result.Accepted = false;
    return result;
  }
  result.Text[place] = FBlank;
  result.Caret = place;
  return result;
}
