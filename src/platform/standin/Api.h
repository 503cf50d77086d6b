#pragma once
// Our stand-in of the Windows calls that the program makes, one header per
// family. Tests drive it through the matching *Control.h headers.
#include "platform/standin/Crypt.h"
#include "platform/standin/Dialogs.h"
#include "platform/standin/Files.h"
#include "platform/standin/Glass.h"
#include "platform/standin/Kernel.h"
#include "platform/standin/Locale.h"
#include "platform/standin/Messages.h"
#include "platform/standin/Mmsystem.h"
#include "platform/standin/Monitors.h"
#include "platform/standin/Processes.h"
#include "platform/standin/Registry.h"
#include "platform/standin/System.h"
#include "platform/standin/Types.h"
#include "platform/standin/WinHttp.h"
#include "platform/standin/Windowing.h"
#include "platform/standin/Winsock.h"
