#pragma once
// Controls placed on a form: position, text, state, anchors; and the
// windowed ones that take the input focus, with tab order and exit event.
#include <memory>
#include <string>

#include "framework/Component.h"
#include "framework/ControlImpl.h"
#include "framework/Types.h"

class TCustomForm;

class TControl : public TComponent, protected TControlHost {
 public:
  explicit TControl(TComponent* owner);
  ~TControl() override;

  TCustomForm* GetParent() const { return FParent; }
  void SetParent(TCustomForm* parent);

  TRect GetBoundsRect() const { return FBounds; }
  void SetBounds(int left, int top, int width, int height);

  // Caption and text are the same store, as they are in the window itself.
  std::string GetCaption() const { return GetText(); }
  void SetCaption(const std::string& caption) { SetText(caption); }
  virtual std::string GetText() const;
  virtual void SetText(const std::string& text);

  bool GetEnabled() const { return FEnabled; }
  void SetEnabled(bool enabled);
  bool GetVisible() const { return FVisible; }
  void SetVisible(bool visible);
  TAnchors GetAnchors() const { return FAnchors; }
  void SetAnchors(TAnchors anchors) { FAnchors = anchors; }
  void SetAutoSize(bool autoSize);

  // Keeps the distances to the anchored edges when the parent's client area
  // grows or shrinks by the given amounts.
  void ParentResized(int deltaWidth, int deltaHeight);

  int ControlId() const { return FId; }
  // A WM_COMMAND notification for this control.
  virtual void Command(WORD /*code*/) {}
  // The native control, once the parent has its window.
  TControlImpl* GetImpl() const { return FImpl.get(); }
  void CreateImpl();
  void BeforeDestruction() override;

 protected:
  virtual TControlKind Kind() const = 0;
  virtual void FillParams(TControlParams& params) const;
  // The native control; a control with operations of its own (a list, a
  // slider) asks its backend for an implementation that has them.
  virtual std::unique_ptr<TControlImpl> MakeImpl(const TControlParams& params, TWindowImpl& parent);
  // The native control exists now: hand it what the portable class keeps.
  virtual void ImplCreated() {}
  void AdjustAutoSize();

  void NativeFocusReceived() override {}
  bool NativeKeyPress(char) override { return false; }

 private:
  TCustomForm* FParent = nullptr;
  int FId = 0;
  TRect FBounds;
  std::string FText;
  bool FEnabled = true;
  bool FVisible = true;
  bool FAutoSize = false;
  TAnchors FAnchors = kDefaultAnchors;
  std::unique_ptr<TControlImpl> FImpl;
};

class TWinControl : public TControl {
 public:
  explicit TWinControl(TComponent* owner) : TControl(owner) {}

  int GetTabOrder() const { return FTabOrder; }
  void SetTabOrder(int tabOrder);
  bool GetTabStop() const { return FTabStop; }
  void SetTabStop(bool tabStop) { FTabStop = tabStop; }
  bool CanFocus() const;
  bool Focused() const;
  // Moves the input focus here; the control that had it gets its exit event.
  void SetFocus();

  TNotifyEvent OnEnter;
  TNotifyEvent OnExit;

  // Focus bookkeeping of the form, which fires these.
  virtual void DoEnter();
  virtual void DoExit();

 protected:
  void NativeFocusReceived() override;
  void FillParams(TControlParams& params) const override;

 private:
  int FTabOrder = -1;
  bool FTabStop = true;
};

// The form that a control sits on, or nullptr.
TCustomForm* GetParentForm(const TControl& control);
