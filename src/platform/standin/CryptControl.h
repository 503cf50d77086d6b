#pragma once
// Test control of the stand-in's data protection: who the current user is,
// and how many protected blobs are still waiting for LocalFree.
#include <string>

namespace standin {

// The user whose secrets CryptProtectData makes and CryptUnprotectData reads.
void SetCurrentUser(const std::string& name);
// Blobs handed out and not yet given back with LocalFree; a leak shows here.
int OutstandingCryptBlobs();
// Back to the start: the default user, no blobs counted.
void ResetCrypt();

}  // namespace standin
