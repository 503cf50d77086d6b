#include "framework/SystemImpl.h"

#include "framework/headless/MessageBoxes.h"

namespace headless::detail {

MessageBoxLog& MessageBoxLog::Instance() {
  static MessageBoxLog log;
  return log;
}

int MessageBoxLog::Show(const MessageBoxRecord& record) {
  MessageBoxHandler handler;
  {
    std::lock_guard lock(mutex_);
    records_.push_back(record);
    handler = handler_;
  }
  // The handler may dispatch messages, which may show further boxes.
  return handler ? handler(record) : IDOK;
}

std::vector<MessageBoxRecord> MessageBoxLog::Records() {
  std::lock_guard lock(mutex_);
  return records_;
}

void MessageBoxLog::Clear() {
  std::lock_guard lock(mutex_);
  records_.clear();
}

void MessageBoxLog::SetHandler(MessageBoxHandler handler) {
  std::lock_guard lock(mutex_);
  handler_ = std::move(handler);
}

}  // namespace headless::detail

int ShowMessageBoxImpl(HWND owner, const std::string& text, const std::string& caption,
                       UINT flags) {
  return headless::detail::MessageBoxLog::Instance().Show(
      headless::MessageBoxRecord{owner, text, caption, flags});
}

void InitializeBackendImpl() {}

bool PreTranslateMessageImpl(MSG&) {
  return false;
}

TRect DesktopRectImpl() {
  // One screen of the size that the forms of this program are made for.
  return TRect{0, 0, 1920, 1080};
}
