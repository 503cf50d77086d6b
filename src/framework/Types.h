#pragma once
// Small value types of the controls.
#include <cstdint>

struct TRect {
  int Left = 0;
  int Top = 0;
  int Width = 0;
  int Height = 0;

  friend bool operator==(const TRect&, const TRect&) = default;
};

// The edges of its parent that a control keeps its distance to when the
// parent's client area changes size.
enum TAnchorKind : std::uint8_t { akLeft = 1, akTop = 2, akRight = 4, akBottom = 8 };
using TAnchors = std::uint8_t;
inline constexpr TAnchors kDefaultAnchors = akLeft | akTop;

struct TSelection {
  int Start = 0;
  int Length = 0;

  friend bool operator==(const TSelection&, const TSelection&) = default;
};
