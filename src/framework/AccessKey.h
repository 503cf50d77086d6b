#pragma once
// Access keys: an ampersand in a caption underlines the character after it,
// and Alt with that character presses the control; "&&" is an ampersand.
#include <string>

// The marked character in lower case, or 0 when the caption marks none.
char AccessKey(const std::string& caption);
