#pragma once
// A fixture for a modal dialog on native windows (run under Wine): a shown
// main form as its owner, and one runner that gives the dialog its input from
// a window timer once it is open, while a second timer closes a dialog that
// the input failed to end.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <utility>

#include "framework/Application.h"
#include "framework/Form.h"
#include "framework/Timer.h"
#include "platform/Api.h"

class ModalDialogTest : public ::testing::Test {
 protected:
  ModalDialogTest(int clientWidth, int clientHeight)
      : FClientWidth(clientWidth), FClientHeight(clientHeight) {}

  void SetUp() override {
    app = std::make_unique<TApplication>();
    app->Initialize();
    main = &app->CreateForm<TForm>();
    main->SetClientSize(FClientWidth, FClientHeight);
    main->Show();
    app->ProcessMessages();
  }
  void TearDown() override { app.reset(); }

  // Runs the dialog of that window class by `execute`, which returns its
  // result; `input` gets the dialog's window once it is open.
  template <typename TExecute>
  auto RunModal(const wchar_t* dialogClass, std::function<void(HWND dialog)> input,
                TExecute execute) {
    auto& once = app->Create<TTimer>();
    once.SetInterval(50);
    once.OnTimer = [&once, dialogClass, input = std::move(input)](TObject*) {
      once.SetEnabled(false);
      HWND dialog = FindWindowW(dialogClass, nullptr);
      ASSERT_NE(dialog, nullptr);
      input(dialog);
    };
    once.Update();
    auto& guard = app->Create<TTimer>();
    guard.SetInterval(5000);
    guard.OnTimer = [&guard, dialogClass](TObject*) {
      guard.SetEnabled(false);
      ADD_FAILURE() << "the dialog stayed open";
      PostMessageW(FindWindowW(dialogClass, nullptr), WM_CLOSE, 0, 0);
    };
    guard.Update();
    auto result = execute();
    app->FreeComponent(guard);
    app->FreeComponent(once);
    return result;
  }

  std::unique_ptr<TApplication> app;
  TForm* main = nullptr;

 private:
  int FClientWidth;
  int FClientHeight;
};
