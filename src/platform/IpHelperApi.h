#pragma once
// The IP helper's calls, apart from platform/Api.h: the real header brings
// the COM declarations with it, whose GUID_NULL the interface base of the
// program declares as well. Only the units that ask for the TCP table
// include it.
#include "platform/Api.h"
#if defined(_WIN32)
#include <iphlpapi.h>
#else
#include "platform/standin/IpHelper.h"
#endif
