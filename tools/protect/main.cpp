// protect_secret: reads a secret from its standard input (one line, so that it
// never shows in a process list) and prints it protected for the current
// user, as the program stores the password of VLC's web interface. The demo
// uses it to write a settings file that follows a real VLC.
#include <cstdio>
#include <exception>
#include <iostream>
#include <string>

#include "platform/UserSecret.h"

int main() {
  std::string secret;
  std::getline(std::cin, secret);
  if (!secret.empty() && secret.back() == '\r') {
    secret.pop_back();
  }
  try {
    std::printf("%s\n", ProtectForUser(secret).c_str());
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "protect_secret: %s\n", failure.what());
    return 1;
  }
  return 0;
}
