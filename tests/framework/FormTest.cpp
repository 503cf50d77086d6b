/*
 * Checks a form's life from its create event to its destruction: window title and class, anchors,
 * focus and tab order, closing, and a replaced window procedure. A probe form with four controls
 * logs its own events, and simulated input drives it. Closing the main form ends the application
 * only after the messages have been processed, so those tests call ProcessMessages before they
 * check the result. Exceptions from a close handler end up in a message box that the headless
 * backend records.
 */
#if !defined(_WIN32)

#include "framework/Form.h"

#include <string>
#include <vector>

#include "HeadlessApp.h"
#include "framework/Button.h"
#include "framework/Edit.h"
#include "framework/StaticText.h"
#include "platform/Exception.h"

namespace {

// The tab order differs from the order of creation: right, first, edit, text. A test that follows
// the focus can thus tell the two apart.
class TProbeForm : public TForm {
 public:
  explicit TProbeForm(TComponent* owner) : TForm(owner) {
    SetCaption("Probe");
    SetClientSize(200, 100);
    first = &Create<TButton>();
    first->SetParent(this);
    first->SetBounds(8, 8, 75, 25);
    first->SetTabOrder(1);
    right = &Create<TButton>();
    right->SetParent(this);
    // The button ends at 117 + 75 = 192, which leaves 8 to the right edge of the 200 wide form.
    right->SetBounds(117, 8, 75, 25);
    right->SetAnchors(akTop | akRight);
    right->SetTabOrder(0);
    edit = &Create<TEdit>();
    edit->SetParent(this);
    edit->SetTabOrder(2);
    text = &Create<TStaticText>();
    text->SetParent(this);
    text->SetTabOrder(3);
    // Set in the constructor body, so the event can log only if it fires after the constructor has
    // got this far.
    OnCreate = [this](TObject*) { log.push_back("create " + marker); };
    OnShow = [this](TObject*) { log.push_back("show"); };
    OnDestroy = [this](TObject*) {
      log.push_back("destroy with " + std::to_string(GetComponentCount()) + " components");
    };
  }
  // The window class takes this name, as the window test reads back.
  const char* ClassName() const override { return "TProbeForm"; }

  std::string marker = "derived part ready";
  std::vector<std::string> log;
  TButton* first;
  TButton* right;
  TEdit* edit;
  TStaticText* text;
};

using FormTest = HeadlessApp;

TEST_F(FormTest, TheCreateEventRunsOnceTheDerivedFormIsComplete) {
  auto& form = app->CreateForm<TProbeForm>();
  EXPECT_EQ(form.log, std::vector<std::string>{"create derived part ready"});
  EXPECT_EQ(app->GetMainForm(), &form);
}

TEST_F(FormTest, TheFormIsAStandInWindowWithItsCaptionAsTitle) {
  auto& form = app->CreateForm<TProbeForm>();
  char title[32] = {};
  char className[32] = {};
  GetWindowTextA(form.GetHandle(), title, sizeof title);
  GetClassNameA(form.GetHandle(), className, sizeof className);
  EXPECT_STREQ(title, "Probe");
  EXPECT_STREQ(className, "TProbeForm");
  form.SetCaption("Verz\xF6gerung");
  GetWindowTextA(form.GetHandle(), title, sizeof title);
  EXPECT_STREQ(title, "Verz\xF6gerung");
}

TEST_F(FormTest, AControlAnchoredRightKeepsItsDistanceToTheRightEdge) {
  auto& form = app->CreateForm<TProbeForm>();
  form.SetClientSize(260, 100);
  // The form grew by 60, so the left edge moves from 117 to 177 and the width stays.
  EXPECT_EQ(form.right->GetBoundsRect().Left, 177);
  EXPECT_EQ(form.right->GetBoundsRect().Width, 75);
  EXPECT_EQ(form.first->GetBoundsRect().Left, 8);
}

TEST_F(FormTest, ShowingFocusesTheFirstControlInTabOrder) {
  auto& form = app->CreateForm<TProbeForm>();
  form.Show();
  EXPECT_EQ(form.log.back(), "show");
  // Tab order 0 belongs to the second button made, not the first.
  EXPECT_EQ(form.GetActiveControl(), form.right);
}

TEST_F(FormTest, TabFollowsTheTabOrderSkipsWhatCannotTakeTheFocusAndWraps) {
  auto& form = app->CreateForm<TProbeForm>();
  form.Show();
  // This takes tab order 1 out, so from right the next stop is edit; the static text is passed
  // over and the focus wraps to right.
  form.first->SetEnabled(false);
  std::vector<TWinControl*> visited;
  for (int i = 0; i < 3; ++i) {
    headless::PressTab(form);
    visited.push_back(form.GetActiveControl());
  }
  // The static text has a tab order but no tab stop.
  EXPECT_EQ(visited, (std::vector<TWinControl*>{form.edit, form.right, form.edit}));
  headless::PressTab(form, false);
  EXPECT_EQ(form.GetActiveControl(), form.right);
}

TEST_F(FormTest, ClosingTheMainFormRunsTheCloseEventAndEndsTheApplication) {
  auto& form = app->CreateForm<TProbeForm>();
  int closes = 0;
  form.OnClose = [&closes](TObject*, TCloseAction&) { ++closes; };
  headless::CloseForm(form);
  EXPECT_EQ(closes, 1);
  // The close event has already run, but the application ends only when the queue is processed.
  EXPECT_FALSE(app->Terminated());
  app->ProcessMessages();
  EXPECT_TRUE(app->Terminated());
}

TEST_F(FormTest, AFailingCloseEventIsShownAndTheFormStaysOpen) {
  auto& form = app->CreateForm<TProbeForm>();
  form.OnClose = [](TObject*, TCloseAction&) { throw Exception("kann nicht speichern"); };
  headless::CloseForm(form);
  app->ProcessMessages();
  EXPECT_FALSE(app->Terminated());
  // The exception does not leave CloseForm; its text is shown, and the failed close counts as
  // refused.
  ASSERT_EQ(headless::MessageBoxes().size(), 1u);
  EXPECT_EQ(headless::MessageBoxes()[0].Text, "kann nicht speichern");
}

TEST_F(FormTest, ACloseEventThatAnswersNoneKeepsTheApplicationRunning) {
  auto& form = app->CreateForm<TProbeForm>();
  form.OnClose = [](TObject*, TCloseAction& action) { action = caNone; };
  headless::CloseForm(form);
  app->ProcessMessages();
  EXPECT_FALSE(app->Terminated());
}

TEST_F(FormTest, TheDestroyEventRunsBeforeTheComponentsGo) {
  // Kept outside the form, whose own log is destroyed with it.
  std::vector<std::string> log;
  {
    auto& form = app->CreateForm<TProbeForm>();
    // Replaces the handler from the constructor.
    form.OnDestroy = [&form, &log](TObject*) {
      log.push_back(std::to_string(form.GetComponentCount()));
    };
    // Destroys the form with the application, so the form reference must not be used after this.
    // TearDown resets the now empty pointer again, which does nothing.
    app.reset();
  }
  // Two buttons, the edit and the static text are still owned when the event runs.
  EXPECT_EQ(log, std::vector<std::string>{"4"});
}

TEST_F(FormTest, AReplacedWindowProcedureSeesEveryMessageAndChainsToTheSavedOne) {
  auto& form = app->CreateForm<TProbeForm>();
  std::vector<UINT> seen;
  // A copy of the original procedure, needed both to pass messages on and to put it back later.
  TWndMethod saved = form.WindowProc;
  form.WindowProc = [&seen, saved](TMessage& message) {
    // Without this call the form would not handle the message and the button's click event would
    // not fire.
    saved(message);
    seen.push_back(message.Msg);
  };
  int clicks = 0;
  form.first->OnClick = [&clicks](TObject*) { ++clicks; };
  headless::Click(*form.first);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(seen, std::vector<UINT>{WM_COMMAND});
  // The wrapper refers to the local vector, while the form lives until TearDown, so it must not
  // stay installed.
  form.WindowProc = saved;
  headless::Click(*form.first);
  EXPECT_EQ(clicks, 2);
  EXPECT_EQ(seen.size(), 1u);
}

}  // namespace

#endif
