#pragma once
// A window message as the framework's window procedures see it.
#include "platform/Api.h"

struct TMessage {
  UINT Msg;
  WPARAM WParam;
  LPARAM LParam;
  LRESULT Result;
};

inline WORD LoWord(WPARAM value) {
  return static_cast<WORD>(value & 0xFFFF);
}
inline WORD HiWord(WPARAM value) {
  return static_cast<WORD>((value >> 16) & 0xFFFF);
}

// The notification code of WM_COMMAND that the framework acts on (the value
// of BN_CLICKED).
inline constexpr WORD kNotifyClicked = 0;

// The command that Enter gives a window with dialog keys (the value of IDOK),
// and how a form names its default button to the dialog keys (DM_GETDEFID,
// DC_HASDEFID).
inline constexpr WORD kCommandOk = 1;
inline constexpr UINT kDialogGetDefId = WM_USER + 0;
inline constexpr WORD kDialogHasDefId = 0x534B;

// The framework's own messages to the application's utility window.
inline constexpr UINT CM_QUEUEDCALL = WM_APP + 0x0A00;
