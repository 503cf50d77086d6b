#pragma once
// The entry points that the stand-in's libraries offer by name, shared by the
// library loader and the window calls that implement them.
#include <string>

#include "platform/standin/System.h"

namespace standin::detail {

// The stand-in's function of that name in the library, or nullptr.
FARPROC EntryPoint(const std::string& library, const std::string& name);

}  // namespace standin::detail

namespace standin::detail {

// Back to the default system: Windows 7, the library present, every entry point.
void ResetLibraries();

}  // namespace standin::detail
