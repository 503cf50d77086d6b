#pragma once
// Test control of the headless backend: input as a user gives it (clicks,
// focus moves, typing, Tab, closing a window), input that arrives later while
// some loop is dispatching, running the message loop for a while, and the
// message boxes that were shown, each answered at once.
#include <functional>
#include <string>
#include <vector>

#include "framework/Button.h"
#include "framework/CheckBox.h"
#include "framework/ComboBox.h"
#include "framework/Control.h"
#include "framework/Form.h"
#include "framework/ListBox.h"
#include "platform/Api.h"

namespace headless {

struct MessageBoxRecord {
  HWND Owner;
  std::string Text;
  std::string Caption;
  UINT Flags;
};

// Every message box shown since the last reset, in order.
std::vector<MessageBoxRecord> MessageBoxes();
void ClearMessageBoxes();
// Answers each message box while it is "open"; it may dispatch messages, as
// the box's own modal loop would. Empty: the box is answered with OK at once.
using MessageBoxHandler = std::function<int(const MessageBoxRecord&)>;
void SetMessageBoxHandler(MessageBoxHandler handler);

// A mouse click: the button takes the focus (the control that had it gets
// its exit event), then the click goes through the form's window procedure.
// A disabled or hidden button ignores it.
void Click(TButton& button);
// A click on a check box: it takes the focus, toggles, and notifies its form.
void Click(TCheckBox& box);
void Focus(TWinControl& control);
// Focuses the edit field and types the characters; '\b' is Backspace.
void Type(TWinControl& control, const std::string& keys);
void PressTab(TCustomForm& form, bool forward = true);
// The window's close button: WM_CLOSE through the form's window procedure.
void CloseForm(TCustomForm& form);
// Enter in a form: the command that the dialog keys give, which the form's
// default button answers.
void PressEnter(TCustomForm& form);
// Escape in a form: the cancel command, which the form's cancel button
// answers, or which closes a modal form without one.
void PressEscape(TCustomForm& form);
// Alt with a key: clicks the button whose caption marks that key.
void PressAccessKey(TCustomForm& form, char key);
// A click on an entry of a list (-1: below the last one, which selects
// nothing new): the list takes the focus and the selection moves.
void ClickItem(TListBox& list, int index);
// A double-click on an entry: the click's selection, then the double-click.
void DoubleClickItem(TListBox& list, int index);
// Opens the drop-down list and chooses an entry, as a user does; nothing for
// a control that cannot take the focus or an index outside the entries.
void ChooseItem(TComboBox& combo, int index);

// Runs the input once the clock has moved on by delay ms, inside whichever
// message loop dispatches at that moment (a pumping wait, a message box, Run).
void After(DWORD delay, std::function<void()> input);
// Dispatches messages for that many milliseconds, or until the application
// terminates.
void RunFor(DWORD milliseconds);

// Forgets the message boxes and the handler.
void Reset();

}  // namespace headless
