#pragma once
// Random numbers that no one can guess, from the system's generator
// (BCryptGenRandom), for secrets such as a password made for one run.
#include <cstddef>
#include <vector>

// Throws Exception when the system's generator fails: a secret is never
// made from a weaker source.
std::vector<unsigned char> SystemRandomBytes(std::size_t count);
