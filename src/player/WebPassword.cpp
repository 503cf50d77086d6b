#include "player/WebPassword.h"

#include <string_view>

#include "platform/SystemRandom.h"

namespace {

constexpr std::string_view kAlphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr std::size_t kLength = 24;
// The largest multiple of the alphabet's 62 below 256: a byte above it is
// drawn again, so that every character is equally likely.
constexpr unsigned kUsableBytes = 256 - 256 % kAlphabet.size();

}  // namespace

std::string NewWebPassword() {
  std::string password;
  while (password.size() < kLength) {
    for (const unsigned char byte : SystemRandomBytes(kLength)) {
      if (byte < kUsableBytes && password.size() < kLength) {
        password += kAlphabet[byte % kAlphabet.size()];
      }
    }
  }
  return password;
}
