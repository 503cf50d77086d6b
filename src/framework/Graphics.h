#pragma once
// Fonts and colours as the forms describe them.
#include <cstdint>
#include <string>

using TColor = std::int32_t;
// A system colour is marked by the top byte, as the forms' designer stores it.
inline constexpr TColor clBtnFace = static_cast<TColor>(0xFF00000F);
inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clWhite = 0xFFFFFF;

struct TFont {
  std::string Name = "Tahoma";
  // Negative: the character height in pixels at 96 dots per inch.
  int Height = -11;

  friend bool operator==(const TFont&, const TFont&) = default;
};
