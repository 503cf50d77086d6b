#pragma once
// Stand-in of the constants of the system's controls and dialogs that the
// user-interface framework names: notification codes of WM_COMMAND, the
// dialog manager's default button, and the message box's flags and answer.
// The stand-in has no controls, dialogs or message boxes of its own; the
// framework's headless backend plays them.
#include "platform/standin/Messages.h"
#include "platform/standin/Types.h"

inline constexpr WORD BN_CLICKED = 0;
inline constexpr WORD LBN_SELCHANGE = 1;
inline constexpr WORD LBN_DBLCLK = 2;
inline constexpr WORD CBN_SELCHANGE = 1;

// The commands of Enter and Escape in a window with dialog keys, and the
// answers of a message box's buttons.
inline constexpr int IDOK = 1;
// The command of Escape in a window with dialog keys.
inline constexpr int IDCANCEL = 2;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;

// How a window names its default button to the dialog keys.
inline constexpr UINT DM_GETDEFID = WM_USER + 0;
inline constexpr WORD DC_HASDEFID = 0x534B;

inline constexpr UINT MB_OK = 0x0000;
inline constexpr UINT MB_YESNO = 0x0004;
inline constexpr UINT MB_ICONERROR = 0x0010;
inline constexpr UINT MB_ICONQUESTION = 0x0020;
