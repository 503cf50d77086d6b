/*
 * Binds a secret to the current Windows user and stores it as base64 text, using the system's data
 * protection calls. Protecting goes from clear text to system blob to string copy to base64, and
 * unprotecting takes the same path backwards. A failure to protect throws, while a failure to
 * unprotect gives an empty optional, which callers can tell from the empty secret.
 */
#include "platform/UserSecret.h"

#include <string>

#include "platform/Api.h"
#include "platform/Base64.h"
#include "platform/Exception.h"
#include "platform/UniqueHandle.h"

namespace {

// The blob only points into the string, which must outlive it and stay unchanged.
DATA_BLOB BlobOf(std::string& bytes) {
  return DATA_BLOB{static_cast<DWORD>(bytes.size()), reinterpret_cast<BYTE*>(bytes.data())};
}

// What the system handed out, copied and given back.
std::string TakeBlob(DATA_BLOB& blob) {
  // The guard runs after the result is built, so the block goes back even when the copy throws.
  ScopeGuard free([&blob] { LocalFree(blob.pbData); });
  return std::string(reinterpret_cast<const char*>(blob.pbData), blob.cbData);
}

}  // namespace

std::string ProtectForUser(const std::string& secret) {
  if (secret.empty()) {
    return {};
  }
  // The input blob takes a non-const pointer, hence a copy of the caller's const string.
  std::string clear = secret;
  DATA_BLOB in = BlobOf(clear);
  DATA_BLOB out{0, nullptr};
  if (!CryptProtectData(&in, nullptr, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out)) {
    throw Exception("Das Passwort konnte nicht gesch\xFCtzt werden (Fehler " +
                    std::to_string(GetLastError()) + ")");
  }
  return EncodeBase64(TakeBlob(out));
}

std::optional<std::string> UnprotectForUser(const std::string& protectedText) {
  if (protectedText.empty()) {
    return std::string{};
  }
  std::optional<std::string> bytes = DecodeBase64(protectedText);
  if (!bytes || bytes->empty()) {
    return std::nullopt;
  }
  DATA_BLOB in = BlobOf(*bytes);
  DATA_BLOB out{0, nullptr};
  if (!CryptUnprotectData(&in, nullptr, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN,
                          &out)) {
    return std::nullopt;
  }
  return TakeBlob(out);
}
