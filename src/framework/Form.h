#pragma once
// Forms: top-level windows with their controls, events, focus bookkeeping
// and a window procedure that others may replace and chain to.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/Canvas.h"
#include "framework/Component.h"
#include "framework/Control.h"
#include "framework/Graphics.h"
#include "framework/Message.h"
#include "framework/ModalResult.h"
#include "framework/WindowImpl.h"

class TButton;

enum TCloseAction { caNone, caHide, caFree };
using TCloseEvent = std::function<void(TObject* sender, TCloseAction& action)>;
using TWndMethod = std::function<void(TMessage& message)>;

enum TPosition { poDesigned, poMainFormCenter };

// The distance at which a dragged form snaps to the screen's edges.
inline constexpr int kSnapBuffer = 10;

class TCustomForm : public TComponent, public TWindowHost {
 public:
  explicit TCustomForm(TComponent* owner);
  ~TCustomForm() override;

  virtual const char* ClassName() const { return "TForm"; }

  std::string GetCaption() const { return FParams.Caption; }
  void SetCaption(const std::string& caption);
  int GetLeft() const { return FParams.Bounds.Left; }
  int GetTop() const { return FParams.Bounds.Top; }
  void SetLeft(int left);
  void SetTop(int top);
  int GetClientWidth() const { return FParams.Bounds.Width; }
  int GetClientHeight() const { return FParams.Bounds.Height; }
  void SetClientSize(int width, int height);
  TFormBorderStyle GetBorderStyle() const { return FParams.BorderStyle; }
  void SetBorderStyle(TFormBorderStyle style);
  const TFont& GetFont() const { return FParams.Font; }
  void SetFont(const TFont& font);
  TColor GetColor() const { return FParams.Color; }
  void SetColor(TColor color) { FParams.Color = color; }
  TPosition GetPosition() const { return FPosition; }
  void SetPosition(TPosition position) { FPosition = position; }
  bool GetScreenSnap() const { return FScreenSnap; }
  void SetScreenSnap(bool snap) { FScreenSnap = snap; }

  bool GetVisible() const { return FVisible; }
  void Show();
  void Hide();
  // Asks the form to close: its close event decides; the main form's close
  // ends the application, a modal form's close ends its modal run.
  void Close();

  // Shows the form and dispatches messages until its modal result is set
  // (a button with a modal result, or closing: mrCancel) or the application
  // terminates (mrCancel); the main form takes no input meanwhile, while its
  // timers and everything queued to the window thread go on. The form is
  // hidden again when this returns, also when showing it fails.
  TModalResult ShowModal();
  TModalResult GetModalResult() const { return FModalResult; }
  void SetModalResult(TModalResult result) { FModalResult = result; }
  bool IsModal() const { return FModal; }
  // A disabled form takes no input: its controls refuse the focus and clicks.
  bool GetEnabled() const { return FEnabled; }
  void SetEnabled(bool enabled);

  HWND GetHandle();
  bool HandleAllocated() const { return FImpl != nullptr; }
  void HandleNeeded();

  TWinControl* GetActiveControl() const { return FActiveControl; }
  // Moves the focus to the next (or previous) control in tab order that can
  // take it, as the Tab key does.
  void SelectNext(bool forward);
  int GetControlCount() const { return static_cast<int>(FControls.size()); }
  TControl* GetControl(int index) const { return FControls.at(index); }

  TNotifyEvent OnCreate;
  TNotifyEvent OnShow;
  TNotifyEvent OnDestroy;
  TCloseEvent OnClose;
  // Runs whenever the window paints, with the canvas on the window's surface.
  TNotifyEvent OnPaint;
  TCanvas& GetCanvas() { return FCanvas; }
  // Every message of the form's window passes here first; whoever replaces
  // it keeps the old value and calls it (or WndProc) for what it leaves.
  TWndMethod WindowProc;
  void WndProc(TMessage& message);
  // Sends a message through WindowProc at once.
  LRESULT Perform(UINT message, WPARAM wParam, LPARAM lParam);

  void AfterConstruction() override;
  void BeforeDestruction() override;

  // Bookkeeping that the controls call.
  int InsertControl(TControl& control);
  void RemoveControl(TControl& control);
  void ActiveControlChanged(TWinControl& control);
  void ReorderTabs();
  TWindowImpl* WindowImpl() const { return FImpl.get(); }

  LRESULT HandleNativeMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

 protected:
  virtual void DoCreate();
  virtual void DoDestroy();
  virtual void DoShow();
  virtual void DoClose(TCloseAction& action);
  void NativeBoundsChanged(const TRect& bounds) override;

 private:
  std::vector<TWinControl*> TabList() const;
  void CenterOnMainForm();
  // Asks the close event whether the modal run may end with its result.
  void CloseModal();
  TButton* DefaultButton() const;
  TButton* CancelButton() const;
  // Whether any button is the cancel button, pressable or not.
  bool HasCancelButton() const;

  TWindowParams FParams;
  TPosition FPosition = poDesigned;
  bool FScreenSnap = false;
  bool FVisible = false;
  bool FEnabled = true;
  bool FModal = false;
  TModalResult FModalResult = mrNone;
  bool FDestroyed = false;
  int FNextId = 100;
  TWinControl* FActiveControl = nullptr;
  std::vector<TControl*> FControls;
  std::unique_ptr<TWindowImpl> FImpl;
  TCanvas FCanvas;
};

class TForm : public TCustomForm {
 public:
  explicit TForm(TComponent* owner) : TCustomForm(owner) {}
};
