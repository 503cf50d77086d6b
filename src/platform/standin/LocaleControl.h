#pragma once
// Test control of the stand-in's locale.
#include <string>

namespace standin {

// What GetLocaleInfoA answers for the user's decimal separator; "." at start.
void SetDecimalSeparator(const std::string& separator);
// Back to ".".
void ResetLocale();

}  // namespace standin
