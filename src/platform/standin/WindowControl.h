#pragma once
// Test control of the stand-in's top-level windows: create them in
// enumeration order with a class and a title, change or destroy them, and read
// the messages each one received.
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "platform/standin/Types.h"

namespace standin {

// Answers a message sent to a window; an empty handler answers 0.
using WindowHandler = std::function<LRESULT(HWND, UINT, WPARAM, LPARAM)>;

struct ReceivedMessage {
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  std::chrono::steady_clock::time_point time;
};

// A new top-level window, last in the enumeration order; nullptr for a class
// that the system refuses.
HWND CreateTopLevelWindow(const std::string& className, const std::string& title,
                          WindowHandler handler = {});
// From now on windows of the class cannot be made, as on a system out of
// window resources; until the next reset.
void RefuseWindowClass(const std::string& className);
void SetWindowTitle(HWND window, const std::string& title);
// A hung window takes no messages: SendMessageTimeoutA gives up on it, while
// SendMessageA would wait for ever (here it still delivers, so that a test
// that forgets the difference does not hang).
void SetWindowHung(HWND window, bool hung);
// After this the handle names no window: reads give nothing, sends do nothing.
void DestroyTopLevelWindow(HWND window);
// Every message that SendMessageA delivered to the window, in order.
std::vector<ReceivedMessage> ReceivedMessages(HWND window);
// Forgets every window and every refused class.
void ResetWindows();

}  // namespace standin
