// The framework's win32 backend on real windows (run under Wine): forms and
// controls are native windows with the texts in UTF-16 made from
// Windows-1252, clicks, focus moves and typing reach the portable controls,
// and window timers tick through the message loop.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/Application.h"
#include "framework/Button.h"
#include "framework/Edit.h"
#include "framework/Label.h"
#include "framework/MaskEdit.h"
#include "framework/Timer.h"
#include "platform/Api.h"
#include "platform/Exception.h"

namespace {

// A small form with one control of each kind under test. The edit is created before the mask field
// but comes after it in the tab order, so creation order and tab order can be told apart.
class TWin32Form : public TForm {
 public:
  explicit TWin32Form(TComponent* owner) : TForm(owner) {
    SetCaption("DoviVoveVidi");
    SetBorderStyle(bsSingle);
    SetClientSize(490, 70);
    button = &Create<TButton>();
    button->SetParent(this);
    button->SetBounds(8, 8, 75, 25);
    button->SetCaption("Play");
    button->SetTabOrder(0);
    label = &Create<TLabel>();
    label->SetParent(this);
    label->SetBounds(258, 42, 61, 13);
    label->SetCaption("Verz\xF6gerung");
    edit = &Create<TEdit>();
    edit->SetParent(this);
    edit->SetBounds(325, 39, 47, 21);
    edit->SetText("0");
    edit->SetTabOrder(2);
    mask = &Create<TMaskEdit>();
    mask->SetParent(this);
    mask->SetBounds(8, 41, 72, 21);
    // The second part, 1, keeps the colons in the text; the third is the character shown for an
    // empty place. The window therefore shows "__:__:__:__" while GetText() gives blanks between
    // the colons.
    mask->SetEditMask("!90:00:00:00;1;_");
    mask->SetText("  :  :  :  ");
    mask->SetTabOrder(1);
  }
  // The controls belong to the form that created them; these pointers are valid as long as it
  // lives.
  TButton* button;
  TLabel* label;
  TEdit* edit;
  TMaskEdit* mask;
};

std::wstring WindowText(HWND window) {
  wchar_t text[64] = {};
  GetWindowTextW(window, text, 64);
  return text;
}

// Compares the exact text of the direct children and returns the first match or null. Tests have
// to look a control up before they change its text.
HWND ChildWithText(HWND parent, const std::wstring& text) {
  for (HWND child = GetWindow(parent, GW_CHILD); child != nullptr;
       child = GetWindow(child, GW_HWNDNEXT)) {
    if (WindowText(child) == text) {
      return child;
    }
  }
  return nullptr;
}

class FrameworkWin32 : public ::testing::Test {
 protected:
  void SetUp() override {
    app = std::make_unique<TApplication>();
    app->Initialize();
    form = &app->CreateForm<TWin32Form>();
    form->Show();
    // Handles what showing the form has left in the queue, so a test starts with a settled window.
    app->ProcessMessages();
  }
  void TearDown() override { app.reset(); }

  std::unique_ptr<TApplication> app;
  TWin32Form* form = nullptr;
};

TEST_F(FrameworkWin32, TheFormIsANativeWindowOfTheDescribedSizeAndBorder) {
  HWND window = form->GetHandle();
  EXPECT_EQ(WindowText(window), L"DoviVoveVidi");
  RECT client{};
  GetClientRect(window, &client);
  // A client rectangle starts at 0, 0, so right and bottom are its width and height.
  EXPECT_EQ(client.right, 490);
  EXPECT_EQ(client.bottom, 70);
  const LONG style = GetWindowLongW(window, GWL_STYLE);
  EXPECT_EQ(style & WS_THICKFRAME, 0);
  EXPECT_NE(style & WS_CAPTION, 0);
}

TEST_F(FrameworkWin32, GermanTextsReachTheWindowAsTheirUnicodeLetters) {
  EXPECT_NE(ChildWithText(form->GetHandle(), L"Verz\u00F6gerung"), nullptr);
  form->SetCaption("Gew\xE4hltes Device:");
  EXPECT_EQ(WindowText(form->GetHandle()), L"Gew\u00E4hltes Device:");
  // The portable side keeps its Windows-1252 bytes; the conversion applies to the native window
  // alone.
  EXPECT_EQ(form->label->GetCaption(), "Verz\xF6gerung");
}

TEST_F(FrameworkWin32, ANativeClickReachesTheButtonsEvent) {
  int clicks = 0;
  form->button->OnClick = [&clicks](TObject*) { ++clicks; };
  HWND button = ChildWithText(form->GetHandle(), L"Play");
  ASSERT_NE(button, nullptr);
  // BM_CLICK makes the native button go through press and release and notify its parent, the path
  // a mouse click takes.
  SendMessageW(button, BM_CLICK, 0, 0);
  app->ProcessMessages();
  EXPECT_EQ(clicks, 1);
}

TEST_F(FrameworkWin32, MovingTheNativeFocusEndsTheEdit) {
  std::vector<std::string> exits;
  form->edit->OnExit = [&](TObject*) { exits.push_back(form->edit->GetText()); };
  form->edit->SetFocus();
  // The text is changed in the window, past the control, so OnExit sees "+40" if GetText() reads
  // the native field.
  SetWindowTextW(ChildWithText(form->GetHandle(), L"0"), L"+40");
  form->button->SetFocus();
  EXPECT_EQ(form->GetActiveControl(), form->button);
  EXPECT_EQ(exits, std::vector<std::string>{"+40"});
}

TEST_F(FrameworkWin32, TypedCharactersFollowTheMaskInTheNativeField) {
  form->mask->SetFocus();
  // The focus has just moved to the mask field, so this is its native window.
  HWND field = GetFocus();
  ASSERT_NE(field, nullptr);
  // Puts the caret in front of the first place; typing starts there.
  SendMessageW(field, EM_SETSEL, 0, 0);
  // 1 and 2 fill the first pair, x fits no digit place and is dropped, and 3 skips the colon into
  // the second pair: "12:3_".
  for (wchar_t key : std::wstring(L"12x3")) {
    SendMessageW(field, WM_CHAR, key, 0);
  }
  EXPECT_EQ(WindowText(field), L"12:3_:__:__");
  EXPECT_EQ(form->mask->GetText(), "12:3 :  :  ");
}

TEST_F(FrameworkWin32, APostedCharacterReachesTheFieldAsTheUnicodeLetterItIs) {
  // Omega is no letter of Windows-1252: a loop that took the message through
  // an 8-bit code page would hand the field another character.
  form->edit->SetFocus();
  HWND field = GetFocus();
  ASSERT_NE(field, nullptr);
  // Emptied first, so the text read back is the posted character alone.
  SetWindowTextW(field, L"");
  PostMessageW(field, WM_CHAR, 0x03A9, 0);
  app->ProcessMessages();
  EXPECT_EQ(WindowText(field), L"\u03A9");
}

TEST_F(FrameworkWin32, TheTabOrderIsTheNativeDialogOrder) {
  HWND window = form->GetHandle();
  // A null start asks for the first tab stop. The expected order follows the tab order numbers 0,
  // 1, 2, and the label is passed over.
  HWND first = GetNextDlgTabItem(window, nullptr, FALSE);
  HWND second = GetNextDlgTabItem(window, first, FALSE);
  HWND third = GetNextDlgTabItem(window, second, FALSE);
  EXPECT_EQ(WindowText(first), L"Play");
  EXPECT_EQ(WindowText(second), L"__:__:__:__");
  EXPECT_EQ(WindowText(third), L"0");
}

TEST_F(FrameworkWin32, AWindowTimerTicksThroughTheMessageLoop) {
  auto& timer = app->Create<TTimer>();
  int ticks = 0;
  timer.OnTimer = [&](TObject*) {
    // Stopping at the second tick shows that the timer repeats and doesn't fire just once.
    if (++ticks == 2) {
      app->Terminate();
    }
  };
  timer.SetInterval(10);
  // A stuck timer ends the test through the second timer instead of hanging.
  auto& guard = app->Create<TTimer>();
  guard.OnTimer = [&](TObject*) { app->Terminate(); };
  // Ten seconds is far beyond the two ticks of 10 ms; if this timer has to end the loop, the count
  // below isn't 2 and the test fails.
  guard.SetInterval(10000);
  app->Run();
  EXPECT_EQ(ticks, 2);
}

TEST_F(FrameworkWin32, AControlWhoseWindowCannotBeMadeThrows) {
  // A form of its own, so the one from SetUp() stays intact for the teardown.
  TForm& other = app->Create<TForm>();
  // The form's window goes behind the form's back: no child can be made in it.
  DestroyWindow(other.GetHandle());
  TButton& button = other.Create<TButton>();
  // The native child is made when the parent is set, so the failure shows here and not at
  // Create().
  EXPECT_THROW(button.SetParent(&other), Exception);
}

TEST_F(FrameworkWin32, AFailingClickGoesToTheDefaultHandlerAndTheLoopGoesOn) {
  std::vector<std::string> handled;
  app->OnException = [&](const std::string& message) { handled.push_back(message); };
  form->button->OnClick = [](TObject*) { throw std::runtime_error("Kein Fenster gefunden"); };
  // The click handler runs inside the window procedure, so its exception has to be caught there
  // and passed to OnException as text; SendMessageW returns normally.
  SendMessageW(ChildWithText(form->GetHandle(), L"Play"), BM_CLICK, 0, 0);
  app->ProcessMessages();
  EXPECT_EQ(handled, std::vector<std::string>{"Kein Fenster gefunden"});
}

}  // namespace
