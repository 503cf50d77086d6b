#pragma once
// A secret kept for the current user only (CryptProtectData), as base64 text
// that a settings file can hold. The clear text is never written anywhere.
#include <optional>
#include <string>

// The protected secret as base64; the empty secret stays empty, so that "no
// password" needs no protection. Throws Exception when the system refuses.
std::string ProtectForUser(const std::string& secret);
// The secret again; nothing when the text is not base64 or the system cannot
// unprotect it (another user's, another machine's, or damaged data). Empty
// text is the empty secret.
std::optional<std::string> UnprotectForUser(const std::string& protectedText);
