#pragma once
// The root of the framework's classes and the shape of its plainest event.
#include <functional>

class TObject {
 public:
  TObject() = default;
  TObject(const TObject&) = delete;
  TObject& operator=(const TObject&) = delete;
  virtual ~TObject() = default;
};

// Events are members that may be empty; the sender is the object that fires.
using TNotifyEvent = std::function<void(TObject* sender)>;
