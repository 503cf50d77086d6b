#pragma once
// The headless backend's record of message boxes, shared by the backend that
// shows them and the control header that tests read them through.
#include <mutex>
#include <vector>

#include "framework/headless/HeadlessControl.h"

namespace headless::detail {

class MessageBoxLog {
 public:
  static MessageBoxLog& Instance();
  // Records the box and answers it.
  int Show(const MessageBoxRecord& record);
  std::vector<MessageBoxRecord> Records();
  void Clear();
  void SetHandler(MessageBoxHandler handler);

 private:
  std::mutex mutex_;
  std::vector<MessageBoxRecord> records_;
  MessageBoxHandler handler_;
};

}  // namespace headless::detail
