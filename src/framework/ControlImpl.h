#pragma once
// The backend seam of a control inside a form: its native child window,
// where the backend has one.
#include <memory>
#include <string>

#include "framework/Types.h"
#include "framework/WindowImpl.h"

enum class TControlKind {
  Button,
  Label,
  StaticText,
  Edit,
  MaskEdit,
  ListBox,
  ComboBox,
  TrackBar,
  CheckBox
};

class TControlImpl;

// What the native control talks back to.
class TControlHost {
 public:
  // The control has received the input focus (from a click, a key or code).
  virtual void NativeFocusReceived() = 0;
  // A typed character; true when the control has dealt with it itself.
  virtual bool NativeKeyPress(char key) = 0;

 protected:
  ~TControlHost() = default;
};

struct TControlParams {
  TControlKind Kind = TControlKind::Button;
  int Id = 0;
  std::string Text;
  TRect Bounds;
  bool Enabled = true;
  bool Visible = true;
  bool TabStop = true;
  int MaxLength = 0;
  // An edit field that shows this character in place of each typed one; 0
  // shows the text.
  char PasswordChar = 0;
  bool Default = false;
};

class TControlImpl {
 public:
  virtual ~TControlImpl() = default;
  virtual void SetText(const std::string& text) = 0;
  virtual std::string GetText() const = 0;
  virtual void SetBounds(const TRect& bounds) = 0;
  virtual void SetEnabled(bool enabled) = 0;
  virtual void SetVisible(bool visible) = 0;
  virtual void SetFocus() = 0;
  virtual TSelection GetSelection() const = 0;
  virtual void SetSelection(const TSelection& selection) = 0;
  virtual void SetMaxLength(int length) = 0;
  // Tab order: puts this control right behind the given one (or first).
  virtual void PlaceAfter(TControlImpl* previous) = 0;
  // The text that an auto-sizing label needs: its width in pixels, or -1
  // where the backend cannot measure.
  virtual int MeasureTextWidth(const std::string& text) const = 0;
};

// Throws Exception when the system cannot make the control.
std::unique_ptr<TControlImpl> CreateControlImpl(const TControlParams& params, TWindowImpl& parent,
                                                TControlHost& host);
