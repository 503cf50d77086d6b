// The device dialog on native windows (run under Wine): a real list box,
// track bar and default button, driven by the system's own mouse and keyboard
// messages while the modal run dispatches them.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>

#include "ModalDialogTest.h"
#include "platform/Api.h"
// After the system's base header, which it needs.
#include <commctrl.h>

#include "ui/DeviceSelector.h"

namespace {

// Three fixed devices with names in Windows-1252; \xE4 has to arrive in the native list as U+00E4.
class TDevices : public TFakedInterfacedObject, public IDeviceInformation {
 public:
  TStrArray GetDeviceNames() override {
    return {"Ger\xE4t eins", "Ger\xE4t zwei", "Ger\xE4t drei"};
  }
  // Index 1 is what the list is expected to have selected when the dialog opens.
  std::int32_t GetCurrentDevice() override { return 1; }
};

// Finds the first direct child of the class, whatever its text, or null.
HWND Child(HWND parent, const wchar_t* className) {
  return FindWindowExW(parent, nullptr, className, nullptr);
}

std::wstring Text(HWND window) {
  wchar_t text[64] = {};
  GetWindowTextW(window, text, 64);
  return text;
}

class DeviceDialogWin32 : public ModalDialogTest {
 protected:
  DeviceDialogWin32() : ModalDialogTest(490, 70) {}

  // Opens the dialog modally and lets input act on its window while it is up. The devices can live
  // on the stack because the call returns after the dialog has closed.
  TDeviceSelection Run(std::function<void(HWND dialog)> input) {
    return RunModal(L"TSelectDevice", std::move(input), [this] {
      TDevices devices;
      return TSelectDevice::ExecuteDeviceSelection(&devices, main);
    });
  }

  // The mouse's double-click on an entry, as the list box gets it.
  static void DoubleClick(HWND list, int index) {
    RECT item{};
    // The list is asked for the entry's rectangle, so the click follows its real item height. At
    // 13 pixels an entry, index 2 spans 26 to 39 and is hit at y = 32.
    SendMessageW(list, LB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
    const LPARAM at = MAKELPARAM(item.left + 4, (item.top + item.bottom) / 2);
    // A double-click reaches a window as down, up, double-click, up. The messages are sent, not
    // posted, so the selection has changed when this returns.
    SendMessageW(list, WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessageW(list, WM_LBUTTONUP, 0, at);
    SendMessageW(list, WM_LBUTTONDBLCLK, MK_LBUTTON, at);
    SendMessageW(list, WM_LBUTTONUP, 0, at);
  }
};

TEST_F(DeviceDialogWin32, TheNativeControlsShowTheListAndEnterTakesTheDoubleClickedEntry) {
  // Shows that the callback ran at all; without it, a dialog that never opened would skip the
  // checks inside unnoticed.
  bool looked = false;
  const TDeviceSelection selection = Run([&](HWND dialog) {
    looked = true;
    // The main form is locked while the dialog runs and must be usable again afterwards, which is
    // checked after Run().
    EXPECT_FALSE(IsWindowEnabled(main->GetHandle()));
    EXPECT_EQ(Text(dialog), L"MIDI Ger\u00E4t");
    EXPECT_NE(GetWindowLongW(dialog, GWL_EXSTYLE) & WS_EX_TOOLWINDOW, 0);
    EXPECT_NE(GetWindowLongW(dialog, GWL_STYLE) & WS_THICKFRAME, 0);
    HWND list = Child(dialog, L"ListBox");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(SendMessageW(list, LB_GETCOUNT, 0, 0), 3);
    EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), 1);
    EXPECT_EQ(SendMessageW(list, LB_GETITEMHEIGHT, 0, 0), 13);
    wchar_t entry[32] = {};
    SendMessageW(list, LB_GETTEXT, 2, reinterpret_cast<LPARAM>(entry));
    EXPECT_EQ(std::wstring(entry), L"Ger\u00E4t drei");
    HWND slider = Child(dialog, TRACKBAR_CLASSW);
    ASSERT_NE(slider, nullptr);
    // The track bar exists with its full range but stays hidden in this use of the dialog.
    EXPECT_FALSE(IsWindowVisible(slider));
    EXPECT_EQ(SendMessageW(slider, TBM_GETRANGEMAX, 0, 0), 32768);
    // The ampersand makes N the access key, which the Alt+N test relies on.
    HWND button = FindWindowExW(dialog, nullptr, L"Button", L"\u00DCber&nehmen");
    ASSERT_NE(button, nullptr);
    // The low four bits of a button's style hold its kind; the rest are flags.
    EXPECT_EQ(GetWindowLongW(button, GWL_STYLE) & 0x0F, BS_DEFPUSHBUTTON);
    SetFocus(list);
    DoubleClick(list, 2);
    // The label names the chosen entry.
    EXPECT_NE(FindWindowExW(dialog, nullptr, L"Static", L"Ger\u00E4t drei"), nullptr);
    // Posted so that it passes through the modal message loop, where Enter can be turned into the
    // default button. A sent message would go straight to the list box.
    PostMessageW(list, WM_KEYDOWN, VK_RETURN, 0);
  });
  EXPECT_TRUE(looked);
  EXPECT_EQ(selection.DeviceIndex, 2);
  EXPECT_TRUE(IsWindowEnabled(main->GetHandle()));
  EXPECT_EQ(FindWindowW(L"TSelectDevice", nullptr), nullptr);
}

TEST_F(DeviceDialogWin32, AltNPressesTheButtonAndTheCloseButtonReturnsNothing) {
  EXPECT_EQ(Run([](HWND dialog) {
              HWND list = Child(dialog, L"ListBox");
              DoubleClick(list, 0);
              // Bit 29 of the message's lParam says that Alt is held down, as with a real Alt+N.
              PostMessageW(list, WM_SYSCHAR, L'n', 1 << 29);
            }).DeviceIndex,
            0);
  // Entry 0 is chosen before closing, so -1 shows that the choice is discarded and not merely
  // absent.
  EXPECT_EQ(Run([](HWND dialog) {
              DoubleClick(Child(dialog, L"ListBox"), 0);
              PostMessageW(dialog, WM_SYSCOMMAND, SC_CLOSE, 0);
            }).DeviceIndex,
            -1);
}

TEST_F(DeviceDialogWin32, EscapeInTheListClosesTheDialogWithNothingChosen) {
  EXPECT_EQ(Run([](HWND dialog) {
              HWND list = Child(dialog, L"ListBox");
              SetFocus(list);
              DoubleClick(list, 2);
              // Entry 2 was double-clicked before, and Escape still has to give -1.
              PostMessageW(list, WM_KEYDOWN, VK_ESCAPE, 0);
            }).DeviceIndex,
            -1);
  EXPECT_EQ(FindWindowW(L"TSelectDevice", nullptr), nullptr);
}

}  // namespace
