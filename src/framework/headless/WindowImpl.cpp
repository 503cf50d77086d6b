#include "framework/WindowImpl.h"

#include <map>

#include "framework/headless/HeadlessPaint.h"
#include "platform/Exception.h"
#include "platform/standin/GlassControl.h"
#include "platform/standin/WindowControl.h"

namespace {

// Window records by handle; the window thread only, like the windows.
std::map<HWND, headless::detail::PaintRecord*>& PaintRecords() {
  static std::map<HWND, headless::detail::PaintRecord*> records;
  return records;
}

// Draws nothing and keeps the rectangles, with brush and pen as they were.
class RecordingSurface final : public TCanvasImpl {
 public:
  explicit RecordingSurface(std::vector<headless::PaintedRectangle>& drawn) : drawn_(drawn) {}
  void Rectangle(const TBrush& brush, const TPen& pen, int left, int top, int right,
                 int bottom) override {
    drawn_.push_back(headless::PaintedRectangle{left, top, right, bottom, brush, pen});
  }

 private:
  std::vector<headless::PaintedRectangle>& drawn_;
};

struct Frame {
  int left;
  int top;
  int right;
  int bottom;
};

// The frame around the client area that the system draws for the style, as
// thick as its metrics say.
Frame FrameFor(TFormBorderStyle border) {
  const int caption = GetSystemMetrics(SM_CYCAPTION);
  const int smallCaption = GetSystemMetrics(SM_CYSMCAPTION);
  const int sizeX = GetSystemMetrics(SM_CXFRAME);
  const int sizeY = GetSystemMetrics(SM_CYFRAME);
  const int dialogX = GetSystemMetrics(SM_CXDLGFRAME);
  const int dialogY = GetSystemMetrics(SM_CYDLGFRAME);
  switch (border) {
    case bsNone:
      return {0, 0, 0, 0};
    case bsSingle:
      return {1, caption + 1, 1, 1};
    case bsSizeable:
      return {sizeX, caption + sizeY, sizeX, sizeY};
    case bsDialog:
      return {dialogX, caption + dialogY, dialogX, dialogY};
    case bsToolWindow:
      return {1, smallCaption + 1, 1, 1};
    case bsSizeToolWin:
      return {sizeX, smallCaption + sizeY, sizeX, sizeY};
  }
  return {0, 0, 0, 0};
}

// A form of the headless backend is a top-level window of the stand-in, whose
// handler is the form's window procedure; the stand-in also learns where the
// window and its client area lie on the screen, for hit tests and dragging.
class HeadlessWindow final : public TWindowImpl {
 public:
  HeadlessWindow(const TWindowParams& params, TWindowHost& host)
      : bounds_(params.Bounds), border_(params.BorderStyle) {
    handle_ =
        standin::CreateTopLevelWindow(params.ClassName, params.Caption,
                                      [&host](HWND, UINT message, WPARAM wParam, LPARAM lParam) {
                                        return host.HandleNativeMessage(message, wParam, lParam);
                                      });
    if (handle_ == nullptr) {
      throw Exception("Das Fenster " + params.ClassName + " konnte nicht erstellt werden");
    }
    PaintRecords()[handle_] = &paints_;
    Place();
  }
  ~HeadlessWindow() override {
    PaintRecords().erase(handle_);
    standin::DestroyTopLevelWindow(handle_);
  }

  HWND Handle() const override { return handle_; }
  void SetCaption(const std::string& caption) override {
    standin::SetWindowTitle(handle_, caption);
  }
  void SetBounds(const TRect& bounds) override {
    bounds_ = bounds;
    Place();
  }
  void SetBorderStyle(TFormBorderStyle style) override {
    border_ = style;
    Place();
  }
  void SetFont(const TFont&) override {}
  void SetVisible(bool) override {}
  void SetEnabled(bool) override {}
  void DefaultHandler(TMessage& message) override {
    message.Result = DefWindowProcA(handle_, message.Msg, message.WParam, message.LParam);
  }
  void Paint(const std::function<void(TCanvasImpl&)>& paint) override {
    // What a failing paint drew before it failed stays on the screen too.
    paints_.last.clear();
    ++paints_.count;
    RecordingSurface surface(paints_.last);
    paint(surface);
  }

 private:
  void Place() {
    const Frame frame = FrameFor(border_);
    const LONG left = bounds_.Left;
    const LONG top = bounds_.Top;
    const RECT client{left + frame.left, top + frame.top, left + frame.left + bounds_.Width,
                      top + frame.top + bounds_.Height};
    const RECT window{left, top, client.right + frame.right, client.bottom + frame.bottom};
    standin::SetWindowGeometry(handle_, window, client);
  }

  HWND handle_ = nullptr;
  TRect bounds_;
  TFormBorderStyle border_;
  headless::detail::PaintRecord paints_;
};

}  // namespace

namespace headless {

namespace detail {

PaintRecord* FindPaintRecord(HWND window) {
  const auto found = PaintRecords().find(window);
  return found != PaintRecords().end() ? found->second : nullptr;
}

}  // namespace detail

std::vector<PaintedRectangle> Paint(TCustomForm& form) {
  SendMessageA(form.GetHandle(), WM_PAINT, 0, 0);
  const detail::PaintRecord* record = detail::FindPaintRecord(form.GetHandle());
  return record != nullptr ? record->last : std::vector<PaintedRectangle>{};
}

int PaintCount(TCustomForm& form) {
  const detail::PaintRecord* record = detail::FindPaintRecord(form.GetHandle());
  return record != nullptr ? record->count : 0;
}

}  // namespace headless

std::unique_ptr<TWindowImpl> CreateWindowImpl(const TWindowParams& params, TWindowHost& host) {
  return std::make_unique<HeadlessWindow>(params, host);
}
