#include "framework/WindowImpl.h"

#include "platform/standin/WindowControl.h"

namespace {

// A form of the headless backend is a top-level window of the stand-in, whose
// handler is the form's window procedure; everything else is bookkeeping.
class HeadlessWindow final : public TWindowImpl {
 public:
  HeadlessWindow(const TWindowParams& params, TWindowHost& host) {
    handle_ =
        standin::CreateTopLevelWindow(params.ClassName, params.Caption,
                                      [&host](HWND, UINT message, WPARAM wParam, LPARAM lParam) {
                                        return host.HandleNativeMessage(message, wParam, lParam);
                                      });
  }
  ~HeadlessWindow() override { standin::DestroyTopLevelWindow(handle_); }

  HWND Handle() const override { return handle_; }
  void SetCaption(const std::string& caption) override {
    standin::SetWindowTitle(handle_, caption);
  }
  void SetBounds(const TRect&) override {}
  void SetBorderStyle(TFormBorderStyle) override {}
  void SetFont(const TFont&) override {}
  void SetVisible(bool) override {}
  void SetEnabled(bool) override {}
  void DefaultHandler(TMessage& message) override { message.Result = 0; }

 private:
  HWND handle_ = nullptr;
};

}  // namespace

std::unique_ptr<TWindowImpl> CreateWindowImpl(const TWindowParams& params, TWindowHost& host) {
  return std::make_unique<HeadlessWindow>(params, host);
}
