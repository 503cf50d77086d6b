/*
 * Keeps a top-level window's settings in FParams, so that they can be set before the native window
 * exists; HandleNeeded builds FImpl from them, and later setter calls pass changes on to it.
 * Controls register through InsertControl, and the resulting list drives their creation, resizing,
 * command dispatch and tab order. Native messages enter at HandleNativeMessage and go through
 * Perform and the replaceable WindowProc to WndProc, which answers some and leaves the rest to
 * FImpl. BeforeDestruction takes this down in order: destroy event, native window, owned
 * components.
 */
#include "framework/Form.h"

#include <algorithm>
#include <stdexcept>

#include "framework/Application.h"
#include "framework/Button.h"
#include "framework/SystemImpl.h"
#include "platform/UniqueHandle.h"

TCustomForm::TCustomForm(TComponent* owner) : TComponent(owner) {
  FParams.Bounds = TRect{0, 0, 300, 200};
  WindowProc = [this](TMessage& message) { WndProc(message); };
}

TCustomForm::~TCustomForm() {
  // Normally BeforeDestruction has done this already.
  FImpl.reset();
  // The owned components go here, while FControls and the other members still exist; after this
  // body those members are gone.
  DestroyComponents();
}

void TCustomForm::SetCaption(const std::string& caption) {
  FParams.Caption = caption;
  if (FImpl != nullptr) {
    FImpl->SetCaption(caption);
  }
}

void TCustomForm::SetLeft(int left) {
  FParams.Bounds.Left = left;
  if (FImpl != nullptr) {
    FImpl->SetBounds(FParams.Bounds);
  }
}

void TCustomForm::SetTop(int top) {
  FParams.Bounds.Top = top;
  if (FImpl != nullptr) {
    FImpl->SetBounds(FParams.Bounds);
  }
}

void TCustomForm::SetClientSize(int width, int height) {
  TRect bounds = FParams.Bounds;
  bounds.Width = width;
  bounds.Height = height;
  // The new size is stored and the controls moved before the native window hears of it, so a
  // report of that same size finds no difference and moves nothing twice.
  NativeBoundsChanged(bounds);
  if (FImpl != nullptr) {
    FImpl->SetBounds(FParams.Bounds);
  }
}

void TCustomForm::NativeBoundsChanged(const TRect& bounds) {
  // Controls get the change, not the new size: going from 300x200 to 320x200 passes 20 and 0. A
  // pure move gives 0 and 0 and leaves them alone.
  const int deltaWidth = bounds.Width - FParams.Bounds.Width;
  const int deltaHeight = bounds.Height - FParams.Bounds.Height;
  FParams.Bounds = bounds;
  if (deltaWidth != 0 || deltaHeight != 0) {
    for (TControl* control : FControls) {
      control->ParentResized(deltaWidth, deltaHeight);
    }
  }
}

void TCustomForm::SetBorderStyle(TFormBorderStyle style) {
  FParams.BorderStyle = style;
  if (FImpl != nullptr) {
    FImpl->SetBorderStyle(style);
  }
}

void TCustomForm::SetFont(const TFont& font) {
  FParams.Font = font;
  if (FImpl != nullptr) {
    FImpl->SetFont(font);
  }
}

void TCustomForm::HandleNeeded() {
  if (FImpl != nullptr) {
    return;
  }
  // Asked here rather than in the constructor, where the virtual call could not reach a derived
  // form's name.
  FParams.ClassName = ClassName();
  FParams.SnapBuffer = FScreenSnap ? kSnapBuffer : 0;
  FImpl = CreateWindowImpl(FParams, *this);
  // Controls inserted before the window existed get their native side now. FImpl must already be
  // set, and the tab order follows once they have all had their turn.
  for (TControl* control : FControls) {
    control->CreateImpl();
  }
  ReorderTabs();
}

HWND TCustomForm::GetHandle() {
  HandleNeeded();
  return FImpl->Handle();
}

void TCustomForm::Show() {
  HandleNeeded();
  if (FVisible) {
    return;
  }
  if (FPosition == poMainFormCenter) {
    CenterOnMainForm();
  }
  // Set before the event, so that a handler calling Show again returns early instead of firing
  // OnShow twice.
  FVisible = true;
  DoShow();
  FImpl->SetVisible(true);
  // A first showing starts at the first tab stop; a later one returns to the control that was
  // active before.
  if (FActiveControl == nullptr) {
    SelectNext(true);
  } else if (FActiveControl->GetImpl() != nullptr) {
    FActiveControl->GetImpl()->SetFocus();
  }
}

void TCustomForm::Hide() {
  FVisible = false;
  if (FImpl != nullptr) {
    FImpl->SetVisible(false);
  }
}

void TCustomForm::Close() {
  if (FModal) {
    // Only records the wish: the loop in ShowModal sees the result and asks the close event
    // through CloseModal.
    FModalResult = mrCancel;
    return;
  }
  const bool isMain = Application != nullptr && Application->GetMainForm() == this;
  TCloseAction action = isMain ? caFree : caHide;
  DoClose(action);
  if (action == caNone) {
    return;
  }
  if (isMain) {
    Application->Terminate();
  } else {
    Hide();
  }
}

void TCustomForm::SetEnabled(bool enabled) {
  FEnabled = enabled;
  if (FImpl != nullptr) {
    FImpl->SetEnabled(enabled);
  }
}

void TCustomForm::CenterOnMainForm() {
  TCustomForm* main = Application != nullptr ? Application->GetMainForm() : nullptr;
  if (main == nullptr || main == this) {
    return;
  }
  // Centred by the client areas: the frames differ by a few pixels at most.
  TRect bounds = FParams.Bounds;
  // With the main form at 100 and 800 wide, a form 300 wide lands at 100 + (800 - 300) / 2 = 350.
  bounds.Left = main->GetLeft() + (main->GetClientWidth() - bounds.Width) / 2;
  bounds.Top = main->GetTop() + (main->GetClientHeight() - bounds.Height) / 2;
  // A main window at the top of the screen would push a taller form's
  // caption off it, and with it the only way to move the form.
  const TRect desktop = DesktopRectImpl();
  // The near edge is applied last and so wins when the form is larger than the desktop: height 800
  // on a desktop from 0 to 768 gives -32 from the inner min, then 0 from the max.
  bounds.Left =
      std::max(std::min(bounds.Left, desktop.Left + desktop.Width - bounds.Width), desktop.Left);
  bounds.Top =
      std::max(std::min(bounds.Top, desktop.Top + desktop.Height - bounds.Height), desktop.Top);
  FParams.Bounds = bounds;
  if (FImpl != nullptr) {
    FImpl->SetBounds(bounds);
  }
}

TModalResult TCustomForm::ShowModal() {
  if (FModal || FVisible) {
    throw std::logic_error("a visible form cannot be made modal");
  }
  TCustomForm* main = Application != nullptr ? Application->GetMainForm() : nullptr;
  TCustomForm* disabled = nullptr;
  // A main form that is already disabled, as by an outer modal run, is left out, so that ending
  // this run does not enable it too early.
  if (main != nullptr && main != this && main->GetVisible() && main->GetEnabled()) {
    disabled = main;
  }
  // Set up before anything is changed, so that an exception from Show or from a message also
  // restores the main form and hides this one.
  ScopeGuard endModal([this, disabled] {
    // The main form is enabled before this one hides, so that the system
    // hands the activation back to it rather than to another program.
    if (disabled != nullptr) {
      disabled->SetEnabled(true);
    }
    Hide();
    FModal = false;
  });
  FModal = true;
  // Cleared before Show, since a result set by the show handler must survive; the loop is then
  // skipped and the close event is not asked.
  FModalResult = mrNone;
  if (disabled != nullptr) {
    disabled->SetEnabled(false);
  }
  Show();
  while (FModalResult == mrNone) {
    Application->HandleMessage();
    // Termination bypasses CloseModal, so a close event cannot hold the application in this loop.
    if (Application->Terminated()) {
      FModalResult = mrCancel;
    } else if (FModalResult != mrNone) {
      // May put the result back to mrNone, in which case the loop carries on.
      CloseModal();
    }
  }
  return FModalResult;
}

void TCustomForm::CloseModal() {
  TCloseAction action = caHide;
  DoClose(action);
  if (action == caNone) {
    FModalResult = mrNone;
  }
}

TButton* TCustomForm::DefaultButton() const {
  for (TControl* control : FControls) {
    auto* button = dynamic_cast<TButton*>(control);
    // If several buttons qualify, the one inserted first wins.
    if (button != nullptr && button->GetDefault() && button->CanFocus()) {
      return button;
    }
  }
  return nullptr;
}

TButton* TCustomForm::CancelButton() const {
  for (TControl* control : FControls) {
    auto* button = dynamic_cast<TButton*>(control);
    if (button != nullptr && button->GetCancel() && button->CanFocus()) {
      return button;
    }
  }
  return nullptr;
}

// Ignores CanFocus, unlike CancelButton, so that Escape does nothing in a dialog whose cancel
// button merely cannot be pressed at the moment.
bool TCustomForm::HasCancelButton() const {
  for (TControl* control : FControls) {
    auto* button = dynamic_cast<TButton*>(control);
    if (button != nullptr && button->GetCancel()) {
      return true;
    }
  }
  return false;
}

void TCustomForm::DoClose(TCloseAction& action) {
  if (OnClose) {
    OnClose(this, action);
  }
}

void TCustomForm::DoShow() {
  if (OnShow) {
    OnShow(this);
  }
}

void TCustomForm::DoCreate() {
  if (OnCreate) {
    RunGuarded([this] { OnCreate(this); });
  }
}

void TCustomForm::DoDestroy() {
  if (OnDestroy) {
    RunGuarded([this] { OnDestroy(this); });
  }
}

void TCustomForm::AfterConstruction() {
  HandleNeeded();
  DoCreate();
}

void TCustomForm::BeforeDestruction() {
  // Makes a second call harmless, so OnDestroy fires at most once. The event comes before the
  // teardown because its handler may still use the window and the controls.
  if (FDestroyed) {
    return;
  }
  FDestroyed = true;
  TComponent::BeforeDestruction();
  DoDestroy();
  // The native window takes its children with it, so no control sees the
  // focus move around while the form comes apart.
  FImpl.reset();
  DestroyComponents();
}

int TCustomForm::InsertControl(TControl& control) {
  FControls.push_back(&control);
  // Ids start at 100, clear of IDOK (1) and IDCANCEL (2), which WndProc treats separately, and are
  // not reused after a removal.
  return FNextId++;
}

void TCustomForm::RemoveControl(TControl& control) {
  FControls.erase(std::remove(FControls.begin(), FControls.end(), &control), FControls.end());
  // Show, SelectNext and WM_SETFOCUS use this pointer later, so it must not outlive the control.
  if (FActiveControl == &control) {
    FActiveControl = nullptr;
  }
}

void TCustomForm::ActiveControlChanged(TWinControl& control) {
  if (IsDestroying() || FActiveControl == &control) {
    return;
  }
  TWinControl* previous = FActiveControl;
  // Switched before the events fire, so that an exit handler already sees the new control as
  // active.
  FActiveControl = &control;
  if (previous != nullptr) {
    previous->DoExit();
  }
  control.DoEnter();
}

std::vector<TWinControl*> TCustomForm::TabList() const {
  std::vector<TWinControl*> list;
  for (TControl* control : FControls) {
    if (auto* windowed = dynamic_cast<TWinControl*>(control)) {
      list.push_back(windowed);
    }
  }
  // The sort is stable: controls with equal tab orders keep the order in which they were inserted.
  std::stable_sort(list.begin(), list.end(), [](const TWinControl* a, const TWinControl* b) {
    return a->GetTabOrder() < b->GetTabOrder();
  });
  return list;
}

void TCustomForm::ReorderTabs() {
  if (FImpl == nullptr) {
    return;
  }
  TControlImpl* previous = nullptr;
  for (TWinControl* control : TabList()) {
    if (control->GetImpl() != nullptr) {
      control->GetImpl()->PlaceAfter(previous);
      previous = control->GetImpl();
    }
  }
}

void TCustomForm::SelectNext(bool forward) {
  std::vector<TWinControl*> stops;
  for (TWinControl* control : TabList()) {
    if (control->GetTabStop() && control->CanFocus()) {
      stops.push_back(control);
    }
  }
  if (stops.empty()) {
    return;
  }
  const auto count = static_cast<long>(stops.size());
  const auto found = std::find(stops.begin(), stops.end(), FActiveControl);
  // Used when the active control is not among the stops: start at the first one, or at the last
  // when going backward.
  long next = forward ? 0 : count - 1;
  if (found != stops.end()) {
    const long current = found - stops.begin();
    // Wraps at both ends; adding count keeps the remainder from going negative: backward from 0 of
    // 3 gives (0 + 3 - 1) % 3 = 2.
    next = forward ? (current + 1) % count : (current + count - 1) % count;
  }
  stops[next]->SetFocus();
}

LRESULT TCustomForm::Perform(UINT message, WPARAM wParam, LPARAM lParam) {
  TMessage m{message, wParam, lParam, 0};
  // Calling an empty std::function would throw, so a cleared WindowProc falls back to WndProc.
  if (WindowProc) {
    WindowProc(m);
  } else {
    WndProc(m);
  }
  return m.Result;
}

LRESULT TCustomForm::HandleNativeMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  RunGuarded([&] { result = Perform(message, wParam, lParam); });
  return result;
}

void TCustomForm::WndProc(TMessage& message) {
  if (!IsDestroying()) {
    switch (message.Msg) {
      case WM_COMMAND:
        for (TControl* control : FControls) {
          if (control->ControlId() == LoWord(message.WParam)) {
            control->Command(HiWord(message.WParam));
            message.Result = 0;
            // Leaves the loop at once, since the command's handler may have added or removed
            // controls and invalidated the iteration.
            return;
          }
        }
        // Enter, where no button answered for the default one.
        if (LoWord(message.WParam) == IDOK) {
          if (TButton* button = DefaultButton()) {
            button->Click();
          }
          message.Result = 0;
          return;
        }
        // Escape, which the dialog keys send as the cancel command: the
        // form's cancel button answers it; a dialog without one closes as by
        // its close button.
        if (LoWord(message.WParam) == IDCANCEL) {
          if (TButton* button = CancelButton()) {
            button->Click();
          } else if (FModal && !HasCancelButton()) {
            Close();
          }
          message.Result = 0;
          return;
        }
        break;
      case DM_GETDEFID:
        if (TButton* button = DefaultButton()) {
          // The reply packs the id in the low word and the DC_HASDEFID mark in the high one: id
          // 101 gives 0x534B0065.
          message.Result = static_cast<LRESULT>(static_cast<DWORD>(button->ControlId()) |
                                                (static_cast<DWORD>(DC_HASDEFID) << 16));
          return;
        }
        break;
      case WM_CLOSE:
        // Answered here in full, because the system's default handling of WM_CLOSE destroys the
        // window without asking the close event.
        Close();
        message.Result = 0;
        return;
      case WM_PAINT:
        if (FImpl != nullptr) {
          FImpl->Paint([this](TCanvasImpl& surface) {
            FCanvas.SetSurface(&surface);
            // The surface is the paint's alone: the canvas lets go of it
            // even when the handler fails.
            ScopeGuard release([this] { FCanvas.SetSurface(nullptr); });
            if (OnPaint) {
              OnPaint(this);
            }
          });
          message.Result = 0;
          return;
        }
        break;
      case WM_SETFOCUS:
        // Back to the control that had the focus when the form was left.
        if (FActiveControl != nullptr && FActiveControl->GetImpl() != nullptr) {
          FActiveControl->GetImpl()->SetFocus();
          message.Result = 0;
          return;
        }
        break;
      default:
        break;
    }
  }
  if (FImpl != nullptr) {
    FImpl->DefaultHandler(message);
  }
}
