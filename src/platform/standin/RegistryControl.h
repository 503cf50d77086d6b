#pragma once
// Test control of the stand-in's registry: the values under
// HKEY_LOCAL_MACHINE, each in one of the two views a 64-bit Windows keeps.
#include <string>

#include "platform/standin/Types.h"

namespace standin {

enum class RegistryView { Bits64, Bits32 };

// Makes the key (and those above it) and sets the value; an empty name is
// the key's default value. type is REG_SZ unless a test needs a value of the
// wrong type.
void SetRegistryValue(RegistryView view, const std::wstring& key, const std::wstring& name,
                      const std::wstring& text, DWORD type = 1);
// Keys opened and not closed; a leak shows here.
int OpenRegistryKeyCount();
// An empty registry in both views, no keys open.
void ResetRegistry();

}  // namespace standin
