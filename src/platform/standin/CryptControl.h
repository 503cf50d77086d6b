#pragma once
// Test control of the stand-in's data protection: who the current user is,
// how many protected blobs are still waiting for LocalFree, and random
// numbers that a test chooses.
#include <cstdint>
#include <string>
#include <vector>

namespace standin {

// The user whose secrets CryptProtectData makes and CryptUnprotectData reads.
void SetCurrentUser(const std::string& name);
// Blobs handed out and not yet given back with LocalFree; a leak shows here.
int OutstandingCryptBlobs();
// The next random bytes are these, in this order; the host's come after them.
void ScriptRandomBytes(const std::vector<std::uint8_t>& bytes);
// Every random call fails from now on, as a broken generator would.
void FailRandom(bool fail);
// Back to the start: the default user, no blobs counted, the host's random
// numbers.
void ResetCrypt();

}  // namespace standin
