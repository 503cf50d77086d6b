/*
 * Answers the decimal separator from one mutex-guarded string that the control functions replace.
 * The checks run in a fixed order: setting, size query, bad arguments, short buffer, then the
 * copy.
 */
#include "platform/standin/Locale.h"

#include <cstring>
#include <mutex>
#include <string>

#include "platform/standin/LocaleControl.h"

namespace {

struct Locale {
  std::mutex mutex;
  std::string separator = ".";  // guarded by mutex
};

Locale& UserLocale() {
  static Locale locale;
  return locale;
}

}  // namespace

int WINAPI GetLocaleInfoA(LCID, LCTYPE LCType, LPSTR lpLCData, int cchData) {
  Locale& locale = UserLocale();
  std::lock_guard lock(locale.mutex);
  if (LCType != LOCALE_SDECIMAL) {
    SetLastError(ERROR_INVALID_FLAGS);
    return 0;
  }
  // The count includes the terminating null, so "." needs 2.
  const int needed = static_cast<int>(locale.separator.size()) + 1;
  // A size query is answered before the buffer is checked, so a null buffer is fine here.
  if (cchData == 0) {
    return needed;
  }
  if (cchData < 0 || lpLCData == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  if (cchData < needed) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  std::memcpy(lpLCData, locale.separator.c_str(), static_cast<std::size_t>(needed));
  return needed;
}

namespace standin {

void SetDecimalSeparator(const std::string& separator) {
  Locale& locale = UserLocale();
  std::lock_guard lock(locale.mutex);
  locale.separator = separator;
}

void ResetLocale() {
  // Takes no lock itself, since SetDecimalSeparator locks the same non-recursive mutex.
  SetDecimalSeparator(".");
}

}  // namespace standin
