// The dialog of following the player on native windows (run under Wine): a
// real automatic check box, a password field that hides what is typed, and
// Enter and Escape through the system's dialog keys.
#include "ui/VlcSettingsDialog.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "ModalDialogTest.h"
#include "platform/Api.h"

namespace {

// The edit fields in tab order: host, port, password.
HWND Edit(HWND dialog, int index) {
  // Each search goes on behind the field found last, and null starts at the first child; index 2
  // takes three searches and ends at the password.
  HWND edit = nullptr;
  for (int i = 0; i <= index; ++i) {
    edit = FindWindowExW(dialog, edit, L"Edit", nullptr);
  }
  return edit;
}

class VlcSettingsDialogWin32 : public ModalDialogTest {
 protected:
  VlcSettingsDialogWin32() : ModalDialogTest(490, 118) {}

  // The dialog starts with following off, port 8080 and the password "alt", so what a test enters
  // differs from what was there before.
  std::optional<TVlcFollowSettings> Run(std::function<void(HWND dialog)> input) {
    return RunModal(L"TVlcSettingsDialog", std::move(input), [this] {
      return TVlcSettingsDialog::ExecuteVlcSettings(
          TVlcFollowSettings{false, "127.0.0.1", 8080, "alt", ""}, main);
    });
  }
};

TEST_F(VlcSettingsDialogWin32, TheNativeBoxChecksItselfThePasswordIsHiddenAndEnterTakesIt) {
  // A failed ASSERT inside the lambda leaves only the lambda; this flag shows that the input ran
  // to its end.
  bool looked = false;
  const auto result = Run([&looked](HWND dialog) {
    HWND box = FindWindowExW(dialog, nullptr, L"Button", L"VLC folgen");
    ASSERT_NE(box, nullptr);
    // The kind of a button is a number in the low style bits, not a flag of its own, so it is
    // masked out and compared whole.
    EXPECT_EQ(GetWindowLongW(box, GWL_STYLE) & BS_TYPEMASK, BS_AUTOCHECKBOX);
    SendMessageW(box, BM_CLICK, 0, 0);
    EXPECT_EQ(SendMessageW(box, BM_GETCHECK, 0, 0), BST_CHECKED);
    HWND password = Edit(dialog, 2);
    ASSERT_NE(password, nullptr);
    EXPECT_NE(GetWindowLongW(password, GWL_STYLE) & ES_PASSWORD, 0);
    EXPECT_EQ(SendMessageW(password, EM_GETPASSWORDCHAR, 0, 0), L'*');
    EXPECT_EQ(GetWindowLongW(Edit(dialog, 0), GWL_STYLE) & ES_PASSWORD, 0);
    // The help keeps its lines: the system wraps it in its place.
    HWND help = nullptr;
    for (HWND child = FindWindowExW(dialog, nullptr, L"Static", nullptr); child != nullptr;
         child = FindWindowExW(dialog, child, L"Static", nullptr)) {
      // Room for 31 characters and the terminator, enough for the 18 that are compared; longer
      // text is cut.
      wchar_t text[32] = {};
      GetWindowTextW(child, text, 32);
      if (std::wstring(text).rfind(L"VLC folgen braucht", 0) == 0) {
        help = child;
      }
    }
    ASSERT_NE(help, nullptr);
    RECT place{};
    GetWindowRect(help, &place);
    EXPECT_EQ(place.right - place.left, 296);
    EXPECT_EQ(place.bottom - place.top, 104);
    SetWindowTextW(Edit(dialog, 1), L"9090");
    SetWindowTextW(password, L"geheim");
    SetFocus(password);
    // Posted, not sent: the dialog keys are handled when a message is taken from the queue, and a
    // sent one would go straight to the field.
    PostMessageW(password, WM_KEYDOWN, VK_RETURN, 0);
    looked = true;
  });
  EXPECT_TRUE(looked);
  ASSERT_TRUE(result.has_value());
  EXPECT_TRUE(result->FollowVlc);
  EXPECT_EQ(result->Port, 9090);
  EXPECT_EQ(result->Password, "geheim");
  // The dialog's window must be gone once the call has returned.
  EXPECT_EQ(FindWindowW(L"TVlcSettingsDialog", nullptr), nullptr);
}

TEST_F(VlcSettingsDialogWin32, EscapeLeavesTheDialogWithNothing) {
  // The host is changed first, so an empty result shows that Escape drops an edit already made.
  const auto result = Run([](HWND dialog) {
    HWND host = Edit(dialog, 0);
    SetWindowTextW(host, L"localhost");
    SetFocus(host);
    PostMessageW(host, WM_KEYDOWN, VK_ESCAPE, 0);
  });
  EXPECT_FALSE(result.has_value());
  // A modal dialog disables its owner, which would stay dead to input if it were not enabled
  // again.
  EXPECT_TRUE(IsWindowEnabled(main->GetHandle()));
}

}  // namespace
