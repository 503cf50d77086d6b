/*
 * Converts integers and doubles to text and back, with the decimal separator passed in by the
 * caller; UserDecimalSeparator fetches the one from the user's settings. The two Try functions
 * accept the whole text or nothing and do not skip blanks. A number that is too large gives
 * nothing as an integer but infinity as a double, so that the caller can tell it from malformed
 * text.
 */
#include "base/NumberText.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

#include "platform/Api.h"

namespace {

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

int HexDigit(char c) {
  if (IsDigit(c)) {
    return c - '0';
  }
  if (c >= 'a' && c <= 'f') {
    return c - 'a' + 10;
  }
  if (c >= 'A' && c <= 'F') {
    return c - 'A' + 10;
  }
  return -1;
}

// Half a unit in the last place above the largest single: from here on the
// nearest single is infinity.
constexpr double SingleOverflowBound = 0x1.ffffffp127;

}  // namespace

// The literal is split because a hexadecimal escape takes in every hex digit after it, and the "b"
// that follows is one.
EOverflow::EOverflow()
    : Exception(
          "Gleitkomma\xFC"
          "berlauf") {}

std::string IntToStr(std::int32_t value) {
  return std::to_string(value);
}

// The sign comes before the base prefix: "-$10" is -16, while "$-10" is refused. A sign or prefix
// without digits gives nothing.
std::optional<std::int32_t> TryStrToInt(std::string_view text) {
  bool negative = false;
  if (!text.empty() && (text[0] == '-' || text[0] == '+')) {
    negative = text[0] == '-';
    text.remove_prefix(1);
  }
  int base = 10;
  if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    base = 16;
    text.remove_prefix(2);
  } else if (!text.empty() && text[0] == '$') {
    base = 16;
    text.remove_prefix(1);
  }
  if (text.empty()) {
    return std::nullopt;
  }
  // The limit is 2147483648, the magnitude of the smallest 32-bit integer. Checking it after each
  // digit keeps the 64-bit sum from overflowing however long the text is; the limit itself passes
  // only with a minus sign.
  constexpr std::int64_t limit = std::int64_t{1} << 31;
  std::int64_t magnitude = 0;
  for (char c : text) {
    int digit = base == 16 ? HexDigit(c) : (IsDigit(c) ? c - '0' : -1);
    if (digit < 0) {
      return std::nullopt;
    }
    magnitude = magnitude * base + digit;
    if (magnitude > limit) {
      return std::nullopt;
    }
  }
  if (!negative && magnitude == limit) {
    return std::nullopt;
  }
  return static_cast<std::int32_t>(negative ? -magnitude : magnitude);
}

std::string UserDecimalSeparator() {
  char separator[8] = {};
  // The returned count includes the terminating NUL, so 0 is a failure and 1 an empty separator;
  // both fall back to the point.
  if (GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, separator, sizeof separator) <= 1) {
    return ".";
  }
  return separator;
}

std::string FloatToStr(double value, std::string_view decimalSeparator) {
  if (std::isnan(value)) {
    return "NAN";
  }
  if (std::isinf(value)) {
    return value < 0 ? "-INF" : "INF";
  }
  if (value == 0) {
    return "0";
  }
  // Fifteen significant digits, correctly rounded, as d.dddddddddddddde+x.
  char buffer[64];
  // The sign is added separately later. The exponent is read back from this text, so it already
  // reflects a rounding that carries into a new leading digit.
  auto result = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value),
                              std::chars_format::scientific, 14);
  std::string_view scientific(buffer, static_cast<std::size_t>(result.ptr - buffer));
  std::size_t e = scientific.find('e');
  std::string digits(1, scientific[0]);
  digits.append(scientific.substr(2, e - 2));
  int exponent = 0;
  std::string_view exponentText = scientific.substr(e + 1);
  // from_chars accepts a minus sign but no plus sign.
  if (exponentText[0] == '+') {
    exponentText.remove_prefix(1);
  }
  std::from_chars(exponentText.data(), exponentText.data() + exponentText.size(), exponent);
  while (digits.size() > 1 && digits.back() == '0') {
    digits.pop_back();
  }

  std::string text = value < 0 ? "-" : "";
  // Plain notation covers 0.00001 up to just below 1E15. The value 1234.5 has the digits "12345"
  // and exponent 3, so four digits stand before the separator; 1E14 has the single digit "1" and
  // is filled up with zeros.
  if (exponent >= -5 && exponent < 15) {
    if (exponent >= 0) {
      std::size_t whole = static_cast<std::size_t>(exponent) + 1;
      if (digits.size() < whole) {
        digits.append(whole - digits.size(), '0');
      }
      text += digits.substr(0, whole);
      if (digits.size() > whole) {
        text += decimalSeparator;
        text += digits.substr(whole);
      }
    } else {
      text += "0";
      text += decimalSeparator;
      // For 0.00125 the exponent is -3, which puts two zeros between the separator and "125".
      text.append(static_cast<std::size_t>(-exponent - 1), '0');
      text += digits;
    }
    return text;
  }
  text += digits[0];
  if (digits.size() > 1) {
    text += decimalSeparator;
    text += digits.substr(1);
  }
  text += 'E';
  text += std::to_string(exponent);
  return text;
}

// Checks the syntax itself while copying the number into plain, then leaves the exact value to
// from_chars. Digits may be missing on one side of the separator but not on both, and an exponent
// mark needs at least one digit after it.
std::optional<double> TryStrToFloat(std::string_view text, std::string_view decimalSeparator) {
  std::string plain;  // the same number with a point, as from_chars reads it
  bool negative = false;
  if (!text.empty() && (text[0] == '-' || text[0] == '+')) {
    negative = text[0] == '-';
    text.remove_prefix(1);
  }
  // The decimal exponent of the first significant digit, to tell overflow
  // from underflow when the number is beyond the range of a double.
  long magnitude = 0;
  bool significant = false;
  std::size_t digits = 0;
  while (!text.empty() && IsDigit(text[0])) {
    significant = significant || text[0] != '0';
    magnitude += significant ? 1 : 0;
    plain += text[0];
    text.remove_prefix(1);
    ++digits;
  }
  if (!decimalSeparator.empty() && text.substr(0, decimalSeparator.size()) == decimalSeparator) {
    text.remove_prefix(decimalSeparator.size());
    plain += '.';
    while (!text.empty() && IsDigit(text[0])) {
      // Zeros right after the separator count down until a significant digit appears: "0.001" ends
      // at -2, "123" at 3.
      if (!significant) {
        significant = text[0] != '0';
        magnitude -= significant ? 0 : 1;
      }
      plain += text[0];
      text.remove_prefix(1);
      ++digits;
    }
  }
  if (digits == 0) {
    return std::nullopt;
  }
  if (!text.empty() && (text[0] == 'e' || text[0] == 'E')) {
    text.remove_prefix(1);
    plain += 'e';
    bool negativeExponent = false;
    if (!text.empty() && (text[0] == '-' || text[0] == '+')) {
      negativeExponent = text[0] == '-';
      plain += text[0] == '-' ? "-" : "";
      text.remove_prefix(1);
    }
    long exponent = 0;
    std::size_t exponentDigits = 0;
    while (!text.empty() && IsDigit(text[0])) {
      // The cap prevents overflow of the sum and is far beyond the range of a double; plain still
      // receives every digit.
      exponent = std::min(exponent * 10 + (text[0] - '0'), 1000000L);
      plain += text[0];
      text.remove_prefix(1);
      ++exponentDigits;
    }
    if (exponentDigits == 0) {
      return std::nullopt;
    }
    magnitude += negativeExponent ? -exponent : exponent;
  }
  if (!text.empty()) {
    return std::nullopt;
  }
  double value = 0;
  auto result = std::from_chars(plain.data(), plain.data() + plain.size(), value);
  // The same error code stands for too large and too small. "1e400" has magnitude 401 and becomes
  // infinity, "1e-400" has -399 and becomes zero.
  if (result.ec == std::errc::result_out_of_range) {
    value = magnitude > 0 ? std::numeric_limits<double>::infinity() : 0.0;
  } else if (result.ec != std::errc() || result.ptr != plain.data() + plain.size()) {
    return std::nullopt;
  }
  return negative ? -value : value;
}

// Finite values slightly above the largest single still round down to it and pass. Infinity and
// NaN are handed on without an exception.
float NarrowToSingle(double value) {
  if (std::isfinite(value) && std::fabs(value) >= SingleOverflowBound) {
    throw EOverflow();
  }
  return static_cast<float>(value);
}
