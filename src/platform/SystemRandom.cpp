/*
 * Fills a buffer of the requested length from the system's generator, or throws.
 */
#include "platform/SystemRandom.h"

#include "platform/Api.h"
#include "platform/Exception.h"

std::vector<unsigned char> SystemRandomBytes(std::size_t count) {
  std::vector<unsigned char> bytes(count);
  if (count == 0) {
    return bytes;
  }
  // The null algorithm handle is valid only together with the flag for the system's preferred
  // generator.
  const NTSTATUS status = BCryptGenRandom(nullptr, bytes.data(), static_cast<ULONG>(count),
                                          BCRYPT_USE_SYSTEM_PREFERRED_RNG);
  if (!BCRYPT_SUCCESS(status)) {
    throw Exception("Der Zufallsgenerator des Systems versagt");
  }
  return bytes;
}
