/*
 * Runs a dialog modally over a main form on simulated time and checks how the run ends and what
 * state it leaves behind. ShowModal does not return until the run is over, so input is scheduled
 * beforehand and arrives from inside the loop. While the run lasts the main form is disabled but
 * its timer goes on ticking; afterwards the dialog is hidden and the main form enabled again. Runs
 * that fail, through a stall or a throwing show event, must restore the same state.
 */
#if !defined(_WIN32)

#include <stdexcept>
#include <string>
#include <vector>

#include "HeadlessApp.h"
#include "framework/Button.h"
#include "framework/Form.h"
#include "framework/Timer.h"
#include "platform/standin/KernelControl.h"

namespace {

// Supplies what the dialog is measured against: a place and size to centre on, a button that must
// not react during a run, and a timer that must go on.
class TMainProbe : public TForm {
 public:
  explicit TMainProbe(TComponent* owner) : TForm(owner) {
    SetLeft(100);
    SetTop(200);
    SetClientSize(490, 70);
    button = &Create<TButton>();
    button->SetParent(this);
    button->OnClick = [this](TObject*) { ++clicks; };
    timer = &Create<TTimer>();
    timer->SetInterval(100);
    timer->OnTimer = [this](TObject*) { ++ticks; };
    timer->Update();
  }
  TButton* button;
  TTimer* timer;
  int clicks = 0;
  int ticks = 0;
};

// Has one button for each way of leaving: a default one with mrOk, a cancel one with mrCancel, and
// one without a result, which leaves the run open.
class TDialogProbe : public TForm {
 public:
  explicit TDialogProbe(TComponent* owner) : TForm(owner) {
    SetClientSize(272, 284);
    SetPosition(poMainFormCenter);
    ok = &Create<TButton>();
    ok->SetParent(this);
    // The literal is split because a hex escape takes in every hex digit after it, and the b and e
    // would join \xDC. The ampersand makes N the access key.
    ok->SetCaption(
        "\xDC"
        "ber&nehmen");
    ok->SetDefault(true);
    ok->SetModalResult(mrOk);
    ok->SetTabOrder(1);
    other = &Create<TButton>();
    other->SetParent(this);
    other->SetCaption("&Anders");
    other->SetTabOrder(0);
    other->OnClick = [this](TObject*) { ++otherClicks; };
    cancel = &Create<TButton>();
    cancel->SetParent(this);
    cancel->SetCaption("Abbrechen");
    cancel->SetCancel(true);
    cancel->SetModalResult(mrCancel);
    cancel->SetTabOrder(2);
    cancel->OnClick = [this](TObject*) { ++cancelClicks; };
  }
  TButton* ok;
  TButton* other;
  TButton* cancel;
  int otherClicks = 0;
  int cancelClicks = 0;
};

// Shows the main form before making the dialog, which the main form owns. One dialog serves all
// runs of a test, so ShowModal has to work repeatedly on the same object.
class FormModalTest : public HeadlessApp {
 protected:
  void SetUp() override {
    HeadlessApp::SetUp();
    main = &app->CreateForm<TMainProbe>();
    main->Show();
    dialog = &main->Create<TDialogProbe>();
  }

  // Runs the dialog modally with the input arriving 50 ms into the run.
  TModalResult RunWith(std::function<void()> input) {
    // This must be scheduled before ShowModal, which blocks until something ends the run. The
    // checks inside it are the ones that see the modal state.
    headless::After(50, [this, input] {
      EXPECT_TRUE(dialog->GetVisible());
      EXPECT_TRUE(dialog->IsModal());
      EXPECT_FALSE(main->GetEnabled());
      input();
    });
    return dialog->ShowModal();
  }

  TMainProbe* main = nullptr;
  TDialogProbe* dialog = nullptr;
};

// One way of leaving the dialog and the result ShowModal should return for it; the name also
// decides which click counts are expected.
struct EndCase {
  const char* name;
  std::function<void(TDialogProbe&)> input;
  TModalResult result;
};

TEST_F(FormModalTest, TheRunEndsWithTheResultOfHowTheFormWasLeft) {
  const EndCase cases[] = {
      {"the OK button", [](TDialogProbe& d) { headless::Click(*d.ok); }, mrOk},
      {"Enter presses the default button", [](TDialogProbe& d) { headless::PressEnter(d); }, mrOk},
      {"Alt+N", [](TDialogProbe& d) { headless::PressAccessKey(d, 'N'); }, mrOk},
      {"Alt+n", [](TDialogProbe& d) { headless::PressAccessKey(d, 'n'); }, mrOk},
      {"the close button", [](TDialogProbe& d) { headless::CloseForm(d); }, mrCancel},
      {"Escape presses the cancel button", [](TDialogProbe& d) { headless::PressEscape(d); },
       mrCancel},
      {"another button, then the close button",
       [](TDialogProbe& d) {
         // This button has no modal result, so the dialog is still open for the close that
         // follows.
         headless::PressAccessKey(d, 'a');
         headless::CloseForm(d);
       },
       mrCancel},
  };
  for (const EndCase& c : cases) {
    // The counters add up over all cases on the same dialog, so only the difference belongs to
    // this one.
    const int otherBefore = dialog->otherClicks;
    const int cancelBefore = dialog->cancelClicks;
    EXPECT_EQ(RunWith([&] { c.input(*dialog); }), c.result) << c.name;
    EXPECT_FALSE(dialog->GetVisible()) << c.name;
    EXPECT_FALSE(dialog->IsModal()) << c.name;
    EXPECT_TRUE(main->GetEnabled()) << c.name;
    // Only the case whose name starts with another presses that button; renaming a case changes
    // what is expected here.
    EXPECT_EQ(dialog->otherClicks - otherBefore, std::string(c.name).find("another") == 0 ? 1 : 0)
        << c.name;
    // The close button also gives mrCancel, but without pressing the cancel button; only Escape
    // fires its click event.
    EXPECT_EQ(dialog->cancelClicks - cancelBefore, std::string(c.name).find("Escape") == 0 ? 1 : 0)
        << c.name;
  }
}

TEST_F(FormModalTest, ARunThatNoInputCanEverEndFailsAndLeavesTheFormsAsTheyWere) {
  // The main form's timer would tick for ever: with it stopped nothing is
  // scheduled, and the test would wait for a click it never gave.
  main->timer->SetEnabled(false);
  standin::SetSimulatedStallLimit(20);
  // The failure must reach the caller as an exception and still hide the dialog and enable the
  // main form.
  EXPECT_THROW(dialog->ShowModal(), std::logic_error);
  EXPECT_FALSE(dialog->GetVisible());
  EXPECT_FALSE(dialog->IsModal());
  EXPECT_TRUE(main->GetEnabled());
}

TEST_F(FormModalTest, ThePartsOfTheProgramOutsideTheDialogGoOnButTakeNoInput) {
  const int ticksBefore = main->ticks;
  const TModalResult result = RunWith([this] {
    // The main form is disabled during the run, so this click is lost and not delivered later.
    headless::Click(*main->button);
    // Counted from the input at 50 ms, so the OK click comes at 1050 ms.
    headless::After(1000, [this] { headless::Click(*dialog->ok); });
  });
  EXPECT_EQ(result, mrOk);
  EXPECT_EQ(main->clicks, 0);
  // 1050 ms of the run at one tick every 100 ms.
  EXPECT_EQ(main->ticks - ticksBefore, 10);
  // The same click counts once the run is over, so it was the run that blocked it.
  headless::Click(*main->button);
  EXPECT_EQ(main->clicks, 1);
}

TEST_F(FormModalTest, EnterDoesNothingWithoutADefaultButtonThatCanBePressed) {
  dialog->ok->SetEnabled(false);
  EXPECT_EQ(RunWith([this] {
              headless::PressEnter(*dialog);
              EXPECT_TRUE(dialog->GetVisible());
              // No caption marks X as its access key, so nothing is pressed and the dialog stays
              // open.
              headless::PressAccessKey(*dialog, 'x');
              EXPECT_TRUE(dialog->GetVisible());
              headless::CloseForm(*dialog);
            }),
            mrCancel);
}

TEST_F(FormModalTest, EscapeDoesNothingWithoutACancelButtonThatCanBePressed) {
  dialog->cancel->SetEnabled(false);
  EXPECT_EQ(RunWith([this] {
              headless::PressEscape(*dialog);
              EXPECT_TRUE(dialog->GetVisible());
              // Escape has no effect here, so the run needs another way to end.
              headless::Click(*dialog->ok);
            }),
            mrOk);
  EXPECT_EQ(dialog->cancelClicks, 0);
}

TEST_F(FormModalTest, EscapeLeavesAFormThatRunsWithoutAModalLoopOpen) {
  // The main form was opened with Show and has no cancel button, so Escape neither closes it nor
  // ends the application.
  headless::PressEscape(*main);
  EXPECT_TRUE(main->GetVisible());
  EXPECT_FALSE(app->Terminated());
}

TEST_F(FormModalTest, ACloseEventThatSaysNoKeepsTheRunGoing) {
  int asked = 0;
  // The action is passed by reference, and caNone refuses the close. Only the first request is
  // refused, or the run could not end.
  dialog->OnClose = [&](TObject*, TCloseAction& action) {
    if (++asked == 1) {
      action = caNone;
    }
  };
  EXPECT_EQ(RunWith([this] {
              headless::CloseForm(*dialog);
              // Scheduled later, so that the loop has dealt with the refused close before the
              // dialog is checked.
              headless::After(10, [this] {
                EXPECT_TRUE(dialog->GetVisible());
                headless::Click(*dialog->ok);
              });
            }),
            mrOk);
  // The OK button's end of the run asks the close event too: one refused close and one accepted
  // make two.
  EXPECT_EQ(asked, 2);
}

TEST_F(FormModalTest, AShowEventThatFailsEndsTheRunWithNothingLeftOpen) {
  // The exception comes out of ShowModal itself, unlike one from a paint or close handler, which
  // the application reports.
  dialog->OnShow = [](TObject*) { throw std::runtime_error("nicht zeigen"); };
  try {
    dialog->ShowModal();
    ADD_FAILURE() << "the failure did not reach the caller";
  } catch (const std::runtime_error& failure) {
    EXPECT_STREQ(failure.what(), "nicht zeigen");
  }
  EXPECT_FALSE(dialog->GetVisible());
  EXPECT_FALSE(dialog->IsModal());
  EXPECT_TRUE(main->GetEnabled());
  // The form can run again once the fault is gone.
  dialog->OnShow = nullptr;
  EXPECT_EQ(RunWith([this] { headless::Click(*dialog->ok); }), mrOk);
}

TEST_F(FormModalTest, TheApplicationEndingEndsTheRunAndTheLoopBehindIt) {
  // The run gives mrCancel even though no button was pressed.
  EXPECT_EQ(RunWith([this] { app->Terminate(); }), mrCancel);
  EXPECT_TRUE(app->Terminated());
  EXPECT_FALSE(dialog->GetVisible());
}

TEST_F(FormModalTest, AVisibleFormCannotBeMadeModal) {
  dialog->Show();
  // The call is refused before it disables the main form, as the next check shows.
  EXPECT_THROW(dialog->ShowModal(), std::logic_error);
  EXPECT_TRUE(main->GetEnabled());
}

// The main form's position and the position the dialog should get from it.
struct CentreCase {
  int mainLeft;
  int mainTop;
  int left;
  int top;
};

// The offset from the main form is 109 across and -107 down, then the result is held within the
// desktop. From 1800, 1000 that gives 1909, 893, cut back to 1648, 796; from -600, 50 it gives
// -491, -57, raised to 0, 0.
TEST_F(FormModalTest, TheFormIsCentredOnTheMainFormAndKeptOnTheDesktop) {
  const CentreCase cases[] = {
      // 100 + (490 - 272) / 2, 200 + (70 - 284) / 2
      {100, 200, 209, 93},
      // Its caption would be above the screen's top.
      {0, 0, 109, 0},
      // Beyond the right and bottom edges of the 1920 x 1080 desktop.
      {1800, 1000, 1920 - 272, 1080 - 284},
      {-600, 50, 0, 0},
  };
  for (const CentreCase& c : cases) {
    main->SetLeft(c.mainLeft);
    main->SetTop(c.mainTop);
    // The dialog is placed anew on each run, so the position from the previous case does not
    // stick.
    EXPECT_EQ(RunWith([this] { headless::Click(*dialog->ok); }), mrOk);
    EXPECT_EQ(dialog->GetLeft(), c.left) << c.mainLeft << "," << c.mainTop;
    EXPECT_EQ(dialog->GetTop(), c.top) << c.mainLeft << "," << c.mainTop;
  }
}

}  // namespace

#endif
