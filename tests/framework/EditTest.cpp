/*
 * Checks typing, focus and the exit event of an edit field that shares a form with one button.
 * Simulated keys go to the edit, and moving the focus away fires its OnExit, which the form logs
 * next to the button's clicks. The order of the log entries therefore shows whether an edit is
 * finished before the click that follows it.
 */
#if !defined(_WIN32)

#include "framework/Edit.h"

#include <string>
#include <vector>

#include "HeadlessApp.h"
#include "framework/Button.h"

namespace {

// The button comes first in tab order and the edit last, so a Tab from the edit wraps round to the
// button.
class TEditForm : public TForm {
 public:
  explicit TEditForm(TComponent* owner) : TForm(owner) {
    button = &Create<TButton>();
    button->SetParent(this);
    button->SetTabOrder(0);
    edit = &Create<TEdit>();
    edit->SetParent(this);
    edit->SetTabOrder(1);
    edit->SetText("0");
    // Logs the text as it stands at the moment of leaving, which shows that typed input has
    // already arrived.
    edit->OnExit = [this](TObject*) { log.push_back("exit " + edit->GetText()); };
    button->OnClick = [this](TObject*) { log.push_back("click"); };
  }
  TButton* button;
  TEdit* edit;
  std::vector<std::string> log;
};

using EditTest = HeadlessApp;

TEST_F(EditTest, TypingAfterFocusReplacesTheWholeText) {
  auto& form = app->CreateForm<TEditForm>();
  // The field starts with 0; focusing selects it, so the first key replaces it.
  headless::Type(*form.edit, "-250");
  EXPECT_EQ(form.edit->GetText(), "-250");
  headless::Focus(*form.button);
  headless::Type(*form.edit, "\b1");
  // Entering again selects everything, so the Backspace takes it all.
  EXPECT_EQ(form.edit->GetText(), "1");
}

TEST_F(EditTest, BackspaceTakesTheCharacterBeforeTheCaret) {
  auto& form = app->CreateForm<TEditForm>();
  // The Backspace removes the 3, and the 4 goes in its place.
  headless::Type(*form.edit, "123\b4");
  EXPECT_EQ(form.edit->GetText(), "124");
}

TEST_F(EditTest, TheMaximumLengthStopsTyping) {
  auto& form = app->CreateForm<TEditForm>();
  form.edit->SetMaxLength(3);
  headless::Type(*form.edit, "12345");
  EXPECT_EQ(form.edit->GetText(), "123");
}

TEST_F(EditTest, ClickingAButtonEndsTheEditBeforeTheClick) {
  auto& form = app->CreateForm<TEditForm>();
  headless::Type(*form.edit, "+40");
  // The click moves the focus first, so the exit entry precedes the click entry.
  headless::Click(*form.button);
  EXPECT_EQ(form.log, (std::vector<std::string>{"exit +40", "click"}));
}

TEST_F(EditTest, TabAwayEndsTheEditAndReturningDoesNotEndItAgain) {
  auto& form = app->CreateForm<TEditForm>();
  headless::Focus(*form.edit);
  // Focusing the control that already has the focus is no exit, so the log stays empty.
  headless::Focus(*form.edit);
  EXPECT_TRUE(form.log.empty());
  headless::PressTab(form);
  EXPECT_EQ(form.GetActiveControl(), form.button);
  EXPECT_EQ(form.log, std::vector<std::string>{"exit 0"});
}

TEST_F(EditTest, ADisabledButtonTakesNeitherFocusNorClick) {
  auto& form = app->CreateForm<TEditForm>();
  headless::Focus(*form.edit);
  form.button->SetEnabled(false);
  // The disabled button does not take the focus, so the edit is not left and logs no exit.
  headless::Click(*form.button);
  EXPECT_TRUE(form.log.empty());
  EXPECT_EQ(form.GetActiveControl(), form.edit);
}

}  // namespace

#endif
