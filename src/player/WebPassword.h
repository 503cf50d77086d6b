#pragma once
// A password for one run of a player that the program starts itself. It
// lives in memory only: it goes to the player on its command line and to the
// web remote, and is never shown, logged or stored.
#include <string>

// 24 letters and digits from the system's generator (about 143 bits):
// nothing in it needs quoting on a command line or escaping in a header.
std::string NewWebPassword();
