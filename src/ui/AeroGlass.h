#pragma once
// The glass frame: makes a form's window one sheet of glass, or bands of glass
// along its edges, through the desktop window manager; keys the glass areas
// out with a colour, follows changes of theme and composition, and lets the
// user move the window by dragging its glass. Inert where the system has no
// desktop window manager.
#include <cstdint>
#include <memory>
#include <utility>

#include "framework/Component.h"
#include "framework/Form.h"
#include "framework/Graphics.h"
#include "framework/Message.h"
#include "framework/Thread.h"
#include "platform/Api.h"
#include "platform/UniqueHandle.h"

enum TDragGlassMode : std::uint8_t { dgNone, dgGlass, dgForm };

// Hands the component's activation to the window thread, once, and ends.
class TDoBlurThread : public TThread {
 public:
  TDoBlurThread() = default;
  ~TDoBlurThread() override;

  // Set before the thread starts; it is handed the thread itself as sender.
  void SetDoBlur(TNotifyEvent doBlur) { FDoBlur = std::move(doBlur); }

 protected:
  void Execute() override;

 private:
  TNotifyEvent FDoBlur;
};

class TAeroGlass : public TComponent {
 public:
  // The owner is the form, or a control placed on it.
  explicit TAeroGlass(TComponent* owner);
  ~TAeroGlass() override;

  TColor GetBlurColorKey() const { return FBlurColorKey; }
  void SetBlurColorKey(TColor color);
  std::int32_t GetMarginLeft() const { return FMarginLeft; }
  void SetMarginLeft(std::int32_t pixels);
  std::int32_t GetMarginTop() const { return FMarginTop; }
  void SetMarginTop(std::int32_t pixels);
  std::int32_t GetMarginRight() const { return FMarginRight; }
  void SetMarginRight(std::int32_t pixels);
  std::int32_t GetMarginBottom() const { return FMarginBottom; }
  void SetMarginBottom(std::int32_t pixels);
  bool GetSheetOfGlass() const { return FSheetOfGlass; }
  void SetSheetOfGlass(bool sheet);
  TDragGlassMode GetDragGlass() const { return FDragGlass; }
  void SetDragGlass(TDragGlassMode mode) { FDragGlass = mode; }

  // True once the activation has put the hooks on the form.
  bool GetGlassActive() const { return FGlassActive; }
  TCustomForm* GetTargetForm() const { return FTargetForm; }

 private:
  void DoBlur();
  void ExtendFrame(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom);
  void ExtendFrameAsSet();
  void ApplyColorKey(TColor color);
  void RedrawForm();
  void GlassPaint(TObject* sender);
  void GlassWindowProc(TMessage& message);
  void DragCheck(const TMessage& hitTest);
  bool CursorOverGlass();
  void MarginChanged();

  TCustomForm* FTargetForm = nullptr;
  std::unique_ptr<TDoBlurThread> FBlurThread;
  // The reference to the desktop window manager's library that this
  // component's construction took; given back once the hooks are off.
  UniqueLibrary FDwmReference;
  bool FGlassActive = false;
  std::int32_t FSavedExStyle = 0;
  TNotifyEvent FOldOnPaint;
  TWndMethod FOldWindowProc;
  TColor FBlurColorKey = 0x00DCDBDA;
  std::int32_t FMarginLeft = 0;
  std::int32_t FMarginTop = 32;
  std::int32_t FMarginRight = 0;
  std::int32_t FMarginBottom = 0;
  bool FSheetOfGlass = false;
  TDragGlassMode FDragGlass = dgNone;
};
