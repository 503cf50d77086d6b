#pragma once
// Numbers as text the way the settings file holds them: integers in decimal
// or hexadecimal, floats in the general form with the user's decimal
// separator, and the narrowing to single precision that fails on overflow.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/Exception.h"

// The floating-point overflow error: a value too large for its type.
class EOverflow : public Exception {
 public:
  EOverflow();
};

std::string IntToStr(std::int32_t value);

// Decimal, or hexadecimal after "0x", "0X" or "$", each with an optional sign;
// nothing for any other text (blanks included) and for values that are no
// signed 32-bit integer.
std::optional<std::int32_t> TryStrToInt(std::string_view text);

// The user's decimal separator; "." when the system does not tell.
std::string UserDecimalSeparator();

// The general form with at most 15 significant digits: fixed notation from
// 0.00001 up to 15 integer digits, otherwise "1.5E-7" or "1E20".
std::string FloatToStr(double value, std::string_view decimalSeparator);

// Digits with at most one separator and an optional exponent, with an
// optional sign; nothing for any other text. A number beyond the range of a
// double gives an infinity of its sign, one too small gives zero.
std::optional<double> TryStrToFloat(std::string_view text, std::string_view decimalSeparator);

// The nearest single value; EOverflow for a finite value that rounds beyond
// the largest single. Infinities and NaN pass as they are.
float NarrowToSingle(double value);
