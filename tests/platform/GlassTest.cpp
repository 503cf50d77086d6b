#if !defined(_WIN32)

#include "platform/standin/Glass.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/standin/GlassControl.h"
#include "platform/standin/System.h"
#include "platform/standin/WindowControl.h"

namespace {

// The records have the layout of the Windows ABI: the program hands their
// sizes to the calls.
static_assert(sizeof(OSVERSIONINFOA) == 148);
// Three 32-bit fields take 12 bytes, two points 16 and one rectangle 16, which makes 44.
static_assert(sizeof(WINDOWPLACEMENT) == 44);

using ExtendFrame = HRESULT (*)(HWND, const MARGINS*);
using SetLayered = BOOL (*)(HWND, COLORREF, BYTE, DWORD);

// Casts the looked-up address to the wanted function type by way of a plain void function pointer,
// the neutral type for such casts. Nothing checks that Entry matches the real signature. A missing
// name stays null, so the result can be compared with nullptr.
template <class Entry>
Entry Find(HMODULE library, const char* name) {
  return reinterpret_cast<Entry>(reinterpret_cast<void (*)()>(GetProcAddress(library, name)));
}

class GlassStandin : public ::testing::Test {
 protected:
  void SetUp() override {
    standin::ResetGlass();
    standin::ResetWindows();
  }
  void TearDown() override {
    standin::ResetGlass();
    standin::ResetWindows();
  }
};

TEST_F(GlassStandin, TheVersionIsReportedOnlyIntoARecordOfTheRightSize) {
  standin::SetSystemVersion({true, VER_PLATFORM_WIN32_NT, 5, 1});
  OSVERSIONINFOA version{};
  // The size field is still zero, and the call refuses a record whose size it does not recognise.
  EXPECT_EQ(GetVersionExA(&version), FALSE);
  version.dwOSVersionInfoSize = 148;
  ASSERT_EQ(GetVersionExA(&version), TRUE);
  EXPECT_EQ(version.dwPlatformId, VER_PLATFORM_WIN32_NT);
  EXPECT_EQ(version.dwMajorVersion, 5u);
  EXPECT_EQ(version.dwMinorVersion, 1u);
  // With the first field false the call fails even for a record of the right size.
  standin::SetSystemVersion({false, VER_PLATFORM_WIN32_NT, 6, 1});
  EXPECT_EQ(GetVersionExA(&version), FALSE);
}

TEST_F(GlassStandin, TheLibraryIsCountedAndItsEntryPointsCanGo) {
  HMODULE first = LoadLibraryA("dwmapi.dll");
  HMODULE second = LoadLibraryA("DWMAPI.DLL");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first, second);
  EXPECT_EQ(standin::DwmLibraryReferences(), 2);
  EXPECT_NE(GetProcAddress(first, "DwmIsCompositionEnabled"), nullptr);
  // An entry point is found only in its own library: this one belongs to user32.dll, as the next
  // lines show.
  EXPECT_EQ(GetProcAddress(first, "SetLayeredWindowAttributes"), nullptr);
  HMODULE user32 = GetModuleHandleA("user32.dll");
  EXPECT_NE(Find<SetLayered>(user32, "SetLayeredWindowAttributes"), nullptr);
  standin::RemoveEntryPoint("DwmExtendFrameIntoClientArea");
  EXPECT_EQ(GetProcAddress(first, "DwmExtendFrameIntoClientArea"), nullptr);
  EXPECT_NE(GetProcAddress(first, "DwmIsCompositionEnabled"), nullptr);
  EXPECT_EQ(FreeLibrary(first), TRUE);
  EXPECT_EQ(FreeLibrary(second), TRUE);
  // Two loads allow two releases; the third finds no reference left and fails.
  EXPECT_EQ(FreeLibrary(first), FALSE);
  EXPECT_EQ(standin::DwmLibraryReferences(), 0);
  EXPECT_EQ(GetModuleHandleA("dwmapi.dll"), nullptr);
  standin::SetDwmLibraryPresent(false);
  EXPECT_EQ(LoadLibraryA("dwmapi.dll"), nullptr);
  // The load refused just above is not counted, so the two successful ones remain.
  EXPECT_EQ(standin::DwmLibraryLoads(), 2);
}

TEST_F(GlassStandin, OnlyALayeredWindowTakesAColourKeyAndKeepsItWhileLayered) {
  HWND window = standin::CreateTopLevelWindow("TForm", "Glas");
  auto setLayered = Find<SetLayered>(GetModuleHandleA("user32.dll"), "SetLayeredWindowAttributes");
  // The new window lacks WS_EX_LAYERED, so the colour key is refused and nothing is stored.
  EXPECT_EQ(setLayered(window, 0x123456, 0, LWA_COLORKEY), FALSE);
  EXPECT_FALSE(standin::LayeredAttributes(window).has_value());
  // SetWindowLongA returns the previous value, here 0 for a fresh window. The extra bit 0x100
  // shows below that the style is kept as a whole.
  EXPECT_EQ(SetWindowLongA(window, GWL_EXSTYLE, WS_EX_LAYERED | 0x100), 0);
  EXPECT_EQ(setLayered(window, 0x123456, 0, LWA_COLORKEY), TRUE);
  ASSERT_TRUE(standin::LayeredAttributes(window).has_value());
  EXPECT_EQ(standin::LayeredAttributes(window)->key, 0x123456u);
  // Taking the layered bit away discards the colour key, so a program that sets the bit again must
  // set the key again too.
  EXPECT_EQ(SetWindowLongA(window, GWL_EXSTYLE, 0x100), WS_EX_LAYERED | 0x100);
  EXPECT_FALSE(standin::LayeredAttributes(window).has_value());
  EXPECT_EQ(standin::ExtendedStyleWrites(window),
            (std::vector<LONG>{WS_EX_LAYERED | 0x100, 0x100}));
}

TEST_F(GlassStandin, ACompositionChangeIsAnnouncedToEveryWindowAndStopsTheExtension) {
  HWND first = standin::CreateTopLevelWindow("A", "a");
  HWND second = standin::CreateTopLevelWindow("B", "b");
  HMODULE dwm = LoadLibraryA("dwmapi.dll");
  auto extend = Find<ExtendFrame>(dwm, "DwmExtendFrameIntoClientArea");
  // Margins of -1 extend the frame over the whole client area.
  const MARGINS sheet{-1, -1, -1, -1};
  EXPECT_EQ(extend(first, &sheet), S_OK);
  standin::SetComposition(true);  // no change, no message
  standin::SetComposition(false);
  for (HWND window : {first, second}) {
    // Exactly two messages: setting composition to the state it already had was not announced, and
    // switching it off sent one pair to each window.
    const auto received = standin::ReceivedMessages(window);
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[0].message, WM_DWMCOMPOSITIONCHANGED);
    EXPECT_EQ(received[1].message, WM_DWMNCRENDERINGCHANGED);
    EXPECT_EQ(received[1].wParam, static_cast<WPARAM>(FALSE));
  }
  EXPECT_EQ(extend(first, &sheet), DWM_E_COMPOSITIONDISABLED);
  // Only the extension made while composition was on is recorded; the refused one leaves no entry.
  EXPECT_EQ(standin::FrameExtensions(first),
            (std::vector<standin::FrameMargins>{{-1, -1, -1, -1}}));
  standin::ChangeTheme();
  EXPECT_EQ(standin::ReceivedMessages(second).back().message, WM_THEMECHANGED);
  FreeLibrary(dwm);
}

TEST_F(GlassStandin, TheDefaultProcedureAnswersHitTestsFromTheGeometryAndNotesCommands) {
  HWND window = standin::CreateTopLevelWindow("TForm", "Glas");
  // The client area covers x 101 to 300 and y 73 to 172, since right and bottom edges are
  // exclusive. Thus 300,172 is its last pixel, 301,173 is already border, 150,60 above it is
  // caption, and 99,100 lies outside the window.
  standin::SetWindowGeometry(window, RECT{100, 50, 302, 174}, RECT{101, 73, 301, 173});
  struct Case {
    int x;
    int y;
    LRESULT hit;
  };
  for (const Case& c :
       {Case{101, 73, HTCLIENT}, Case{300, 172, HTCLIENT}, Case{150, 60, HTCAPTION},
        Case{100, 100, HTBORDER}, Case{301, 173, HTBORDER}, Case{99, 100, HTNOWHERE}}) {
    // The y coordinate goes into the high word and x into the low one: 101,73 becomes 0x00490065.
    const auto lParam = static_cast<LPARAM>((c.y << 16) | c.x);
    EXPECT_EQ(DefWindowProcA(window, WM_NCHITTEST, 0, lParam), c.hit) << c.x << "," << c.y;
  }
  DefWindowProcA(window, WM_SYSCOMMAND, 0xF012, 0);
  EXPECT_EQ(standin::SystemCommands(window), std::vector<WPARAM>{0xF012});
  RECT client{};
  GetClientRect(window, &client);
  // Client coordinates start at 0,0, so the right edge is 301 - 101 = 200 and the bottom 173 - 73
  // = 100.
  EXPECT_EQ(client.right, 200);
  EXPECT_EQ(client.bottom, 100);
  WINDOWPLACEMENT placement{};
  // The length field is still zero; it must hold the record's size before the call.
  EXPECT_EQ(GetWindowPlacement(window, &placement), FALSE);
  placement.length = sizeof placement;
  standin::SetWindowShowState(window, true, SW_SHOWMINIMIZED);
  EXPECT_EQ(GetWindowPlacement(window, &placement), TRUE);
  EXPECT_EQ(placement.showCmd, SW_SHOWMINIMIZED);
  EXPECT_EQ(IsIconic(window), TRUE);
}

}  // namespace

#endif
