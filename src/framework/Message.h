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

// The framework's own messages to the application's utility window.
inline constexpr UINT CM_QUEUEDCALL = WM_APP + 0x0A00;
