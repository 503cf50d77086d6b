/*
 * Keeps a control's state in portable fields and mirrors it to a native control while one exists.
 * SetParent registers the control with the form, and CreateImpl builds the native part from
 * FillParams once the form has a window; until then the setters only store. Text is read back from
 * the native control, while bounds and flags come from the fields. Focus changes are passed on to
 * the form, which keeps the active control.
 */
#include "framework/Control.h"

#include "framework/Form.h"

TControl::TControl(TComponent* owner) : TComponent(owner) {}

TControl::~TControl() {
  FImpl.reset();
  // BeforeDestruction clears FParent, so this removal only serves a control that is destroyed
  // without that call.
  if (FParent != nullptr) {
    FParent->RemoveControl(*this);
  }
}

void TControl::BeforeDestruction() {
  TComponent::BeforeDestruction();
  if (FParent != nullptr) {
    FParent->RemoveControl(*this);
    FParent = nullptr;
  }
  FImpl.reset();
}

void TControl::SetParent(TCustomForm* parent) {
  if (parent == FParent) {
    return;
  }
  if (FParent != nullptr) {
    // The native control goes while the old form still lists this control; CreateImpl would
    // otherwise see it and make none for the new parent.
    FImpl.reset();
    FParent->RemoveControl(*this);
  }
  FParent = parent;
  if (FParent != nullptr) {
    // The id must be set before CreateImpl, because FillParams copies it into the native control.
    FId = FParent->InsertControl(*this);
    CreateImpl();
  }
}

void TControl::FillParams(TControlParams& params) const {
  params.Kind = Kind();
  params.Id = FId;
  params.Text = FText;
  params.Bounds = FBounds;
  params.Enabled = FEnabled;
  params.Visible = FVisible;
  params.TabStop = false;
}

void TControl::CreateImpl() {
  // Repeated calls do no harm, and a form without a window leaves the creation to a later call.
  if (FImpl != nullptr || FParent == nullptr || FParent->WindowImpl() == nullptr) {
    return;
  }
  TControlParams params;
  FillParams(params);
  FImpl = MakeImpl(params, *FParent->WindowImpl());
  ImplCreated();
  AdjustAutoSize();
}

std::unique_ptr<TControlImpl> TControl::MakeImpl(const TControlParams& params,
                                                 TWindowImpl& parent) {
  return CreateControlImpl(params, parent, *this);
}

void TControl::SetBounds(int left, int top, int width, int height) {
  FBounds = TRect{left, top, width, height};
  if (FImpl != nullptr) {
    FImpl->SetBounds(FBounds);
  }
}

std::string TControl::GetText() const {
  return FImpl != nullptr ? FImpl->GetText() : FText;
}

void TControl::SetText(const std::string& text) {
  FText = text;
  if (FImpl != nullptr) {
    FImpl->SetText(text);
  }
  AdjustAutoSize();
}

void TControl::SetEnabled(bool enabled) {
  FEnabled = enabled;
  if (FImpl != nullptr) {
    FImpl->SetEnabled(enabled);
  }
}

void TControl::SetVisible(bool visible) {
  FVisible = visible;
  if (FImpl != nullptr) {
    FImpl->SetVisible(visible);
  }
}

void TControl::SetAutoSize(bool autoSize) {
  FAutoSize = autoSize;
  AdjustAutoSize();
}

void TControl::AdjustAutoSize() {
  if (!FAutoSize || FImpl == nullptr) {
    return;
  }
  const int width = FImpl->MeasureTextWidth(GetText());
  // A negative width means the backend cannot measure, so the old width stays.
  if (width >= 0 && width != FBounds.Width) {
    FBounds.Width = width;
    FImpl->SetBounds(FBounds);
  }
}

// Being anchored to both opposite edges stretches the control, to the right or bottom alone moves
// it. With a deltaWidth of 20, Left 50 and Width 100 become Width 120 with both side anchors, but
// Left 70 with akRight alone.
void TControl::ParentResized(int deltaWidth, int deltaHeight) {
  TRect bounds = FBounds;
  if ((FAnchors & akRight) != 0) {
    if ((FAnchors & akLeft) != 0) {
      bounds.Width += deltaWidth;
    } else {
      bounds.Left += deltaWidth;
    }
  }
  if ((FAnchors & akBottom) != 0) {
    if ((FAnchors & akTop) != 0) {
      bounds.Height += deltaHeight;
    } else {
      bounds.Top += deltaHeight;
    }
  }
  if (!(bounds == FBounds)) {
    SetBounds(bounds.Left, bounds.Top, bounds.Width, bounds.Height);
  }
}

void TWinControl::SetTabOrder(int tabOrder) {
  FTabOrder = tabOrder;
  if (GetParent() != nullptr) {
    GetParent()->ReorderTabs();
  }
}

void TWinControl::FillParams(TControlParams& params) const {
  TControl::FillParams(params);
  params.TabStop = FTabStop;
}

bool TWinControl::CanFocus() const {
  return GetParent() != nullptr && GetParent()->GetEnabled() && GetEnabled() && GetVisible();
}

bool TWinControl::Focused() const {
  return GetParent() != nullptr && GetParent()->GetActiveControl() == this;
}

void TWinControl::SetFocus() {
  TCustomForm* form = GetParent();
  if (form == nullptr || !CanFocus()) {
    return;
  }
  if (GetImpl() != nullptr) {
    GetImpl()->SetFocus();
  }
  // A hidden window does not take the native focus, yet the form remembers
  // where the focus goes once it shows.
  if (form->GetActiveControl() != this) {
    // Skipped when the native call has already made this the active control by way of
    // NativeFocusReceived.
    form->ActiveControlChanged(*this);
  }
}

void TWinControl::NativeFocusReceived() {
  if (GetParent() != nullptr) {
    GetParent()->ActiveControlChanged(*this);
  }
}

void TWinControl::DoEnter() {
  if (OnEnter) {
    OnEnter(this);
  }
}

void TWinControl::DoExit() {
  if (OnExit) {
    OnExit(this);
  }
}

TCustomForm* GetParentForm(const TControl& control) {
  return control.GetParent();
}
