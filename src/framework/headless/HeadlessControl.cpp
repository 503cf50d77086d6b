/*
 * Plays user input against forms without a screen. Button clicks, Enter, Escape and closing travel
 * as messages to the form's window, while focus, typing and Tab call the form or control directly
 * inside RunGuarded. Delayed input is posted as a queued call and runs when some loop dispatches
 * it, such as the one in RunFor. The message box functions forward to one shared log.
 */
#include "framework/headless/HeadlessControl.h"

#include <mutex>

#include "framework/AccessKey.h"
#include "framework/Application.h"
#include "framework/Edit.h"
#include "framework/headless/MessageBoxes.h"
#include "platform/standin/MessageControl.h"

namespace headless {

std::vector<MessageBoxRecord> MessageBoxes() {
  return detail::MessageBoxLog::Instance().Records();
}

void ClearMessageBoxes() {
  detail::MessageBoxLog::Instance().Clear();
}

void SetMessageBoxHandler(MessageBoxHandler handler) {
  detail::MessageBoxLog::Instance().SetHandler(std::move(handler));
}

void Focus(TWinControl& control) {
  RunGuarded([&control] { control.SetFocus(); });
}

void Click(TButton& button) {
  TCustomForm* form = button.GetParent();
  if (form == nullptr || !button.CanFocus()) {
    return;
  }
  Focus(button);
  // The exit event may have closed or disabled things; the click still comes,
  // as it does on a real screen, but only to a button that takes it.
  if (!button.CanFocus()) {
    return;
  }
  // WM_COMMAND carries the control's id in the low word and the notification code in the high
  // word.
  SendMessageA(form->GetHandle(), WM_COMMAND,
               static_cast<WPARAM>(button.ControlId()) | (static_cast<WPARAM>(BN_CLICKED) << 16),
               0);
}

void Type(TWinControl& control, const std::string& keys) {
  Focus(control);
  auto* edit = dynamic_cast<TCustomEdit*>(&control);
  // A control that is no edit field keeps the focus it was just given but gets no keys.
  if (edit == nullptr) {
    return;
  }
  for (char key : keys) {
    RunGuarded([edit, key] { edit->KeyPress(key); });
  }
}

void PressTab(TCustomForm& form, bool forward) {
  RunGuarded([&form, forward] { form.SelectNext(forward); });
}

void CloseForm(TCustomForm& form) {
  SendMessageA(form.GetHandle(), WM_CLOSE, 0, 0);
}

void PressEnter(TCustomForm& form) {
  // SendMessageA would reach a disabled form too, so the check that keeps user input from it has
  // to be made here.
  if (!form.GetEnabled()) {
    return;
  }
  SendMessageA(form.GetHandle(), WM_COMMAND,
               static_cast<WPARAM>(IDOK) | (static_cast<WPARAM>(BN_CLICKED) << 16), 0);
}

void PressEscape(TCustomForm& form) {
  if (!form.GetEnabled()) {
    return;
  }
  SendMessageA(form.GetHandle(), WM_COMMAND,
               static_cast<WPARAM>(IDCANCEL) | (static_cast<WPARAM>(BN_CLICKED) << 16), 0);
}

void PressAccessKey(TCustomForm& form, char key) {
  // The key is read as a caption that marks it, so it is compared in the same form as the buttons'
  // keys; 0 matches nothing.
  const char wanted = AccessKey(std::string{'&', key});
  for (int i = 0; i < form.GetControlCount(); ++i) {
    auto* button = dynamic_cast<TButton*>(form.GetControl(i));
    if (button != nullptr && wanted != 0 && button->GetAccessKey() == wanted) {
      // The search ends at the first match, even if that button then ignores the click.
      Click(*button);
      return;
    }
  }
}

namespace {

void NotifyList(TListBox& list, WORD code) {
  SendMessageA(list.GetParent()->GetHandle(), WM_COMMAND,
               static_cast<WPARAM>(list.ControlId()) | (static_cast<WPARAM>(code) << 16), 0);
}

}  // namespace

void ClickItem(TListBox& list, int index) {
  if (list.GetParent() == nullptr || !list.CanFocus()) {
    return;
  }
  Focus(list);
  // A click below the last entry has moved the focus by now, but changes and reports no selection.
  if (index < 0 || index >= list.GetCount()) {
    return;
  }
  // The index is set before the notification, so the form's handler finds the new selection.
  RunGuarded([&list, index] { list.SetItemIndex(index); });
  NotifyList(list, LBN_SELCHANGE);
}

void DoubleClickItem(TListBox& list, int index) {
  if (list.GetParent() == nullptr || !list.CanFocus()) {
    return;
  }
  ClickItem(list, index);
  NotifyList(list, LBN_DBLCLK);
}

void After(DWORD delay, std::function<void()> input) {
  // Only the call's id travels in the message; the call itself stays registered with the
  // application until then.
  const auto id = Application->RegisterCall(std::move(input));
  standin::PostMessageAfter(Application->UtilityWindow(), CM_QUEUEDCALL, static_cast<WPARAM>(id), 0,
                            delay);
}

void RunFor(DWORD milliseconds) {
  const DWORD deadline = GetTickCount() + milliseconds;
  for (;;) {
    // The signed difference survives the wrap of the tick count: a deadline of 5 seen from
    // 0xFFFFFFFB leaves 10.
    const auto remaining = static_cast<std::int32_t>(deadline - GetTickCount());
    if (remaining <= 0 || Application->Terminated()) {
      return;
    }
    if (MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(remaining), QS_ALLINPUT) ==
        WAIT_TIMEOUT) {
      return;
    }
    Application->ProcessMessages();
  }
}

void Reset() {
  ClearMessageBoxes();
  SetMessageBoxHandler({});
}

}  // namespace headless
