#if !defined(_WIN32)

#include "framework/Application.h"

#include <string>
#include <thread>
#include <vector>

#include "HeadlessApp.h"
#include "framework/Button.h"
#include "framework/SystemImpl.h"
#include "platform/Exception.h"
#include "platform/standin/MessageControl.h"

namespace {

class TPanelForm : public TForm {
 public:
  explicit TPanelForm(TComponent* owner) : TForm(owner) {
    button = &Create<TButton>();
    button->SetParent(this);
  }
  TButton* button;
};

using ApplicationTest = HeadlessApp;

TEST_F(ApplicationTest, RunShowsTheMainFormAndDispatchesUntilTerminated) {
  auto& form = app->CreateForm<TPanelForm>();
  int clicks = 0;
  form.button->OnClick = [&clicks](TObject*) { ++clicks; };
  // Both actions are set up before Run, which does not return until the loop ends; without the
  // second one the test would hang.
  headless::After(100, [&form] { headless::Click(*form.button); });
  headless::After(200, [this] { app->Terminate(); });
  app->Run();
  EXPECT_TRUE(form.GetVisible());
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(app->Terminated());
}

// Terminate only leaves a request for the loop, so the flag is still false right after the call.
TEST_F(ApplicationTest, TerminateTakesEffectWhenTheLoopGetsToIt) {
  app->Terminate();
  EXPECT_FALSE(app->Terminated());
  app->ProcessMessages();
  EXPECT_TRUE(app->Terminated());
}

TEST_F(ApplicationTest, ProcessMessagesDispatchesWhatIsWaitingWithoutWaiting) {
  int calls = 0;
  app->QueueCall([&calls] { ++calls; });
  app->QueueCall([&calls] { ++calls; });
  // Not due yet: if ProcessMessages waited for it, the count would be 102 and the clock would have
  // moved.
  headless::After(10, [&calls] { calls += 100; });
  const auto before = standin::ElapsedMilliseconds();
  app->ProcessMessages();
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(standin::ElapsedMilliseconds(), before);
}

TEST_F(ApplicationTest, AFailingClickIsShownByTheDefaultHandlerAndTheProgramGoesOn) {
  auto& form = app->CreateForm<TPanelForm>();
  int clicks = 0;
  form.button->OnClick = [&clicks](TObject*) {
    // Only the first click throws, so the second shows that the handler still works after a
    // failure.
    if (++clicks == 1) {
      throw Exception(
          "Konnte das MIDI-Device nicht \xF6"
          "ffnen");
    }
  };
  headless::Click(*form.button);
  headless::Click(*form.button);
  EXPECT_EQ(clicks, 2);
  const auto boxes = headless::MessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  // The literal is split because a hex escape takes in all the hex digits that follow, and the f's
  // of the word would count as such.
  EXPECT_EQ(boxes[0].Text,
            "Konnte das MIDI-Device nicht \xF6"
            "ffnen");
  EXPECT_EQ(boxes[0].Caption, app->GetTitle());
  EXPECT_EQ(boxes[0].Flags, MB_OK | MB_ICONERROR);
}

TEST_F(ApplicationTest, AnExceptionHandlerTakesTheMessageInsteadOfTheBox) {
  std::vector<std::string> handled;
  app->OnException = [&handled](const std::string& message) { handled.push_back(message); };
  app->QueueCall([] { throw std::runtime_error("kaputt"); });
  app->ProcessMessages();
  EXPECT_EQ(handled, std::vector<std::string>{"kaputt"});
  EXPECT_TRUE(headless::MessageBoxes().empty());
}

TEST_F(ApplicationTest, AWithdrawnCallNeverRuns) {
  int calls = 0;
  const auto id = app->QueueCall([&calls] { ++calls; });
  app->WithdrawCall(id);
  app->ProcessMessages();
  EXPECT_EQ(calls, 0);
}

TEST_F(ApplicationTest, ACallQueuedFromAnotherThreadRunsOnTheWindowThread) {
  standin::UseSimulatedTime(false);
  const auto windowThread = std::this_thread::get_id();
  std::thread::id ranOn;
  std::thread worker([&] {
    app->QueueCall([&] {
      ranOn = std::this_thread::get_id();
      app->Terminate();
    });
  });
  // The queued call both notes its thread and ends this loop. The join comes before the locals
  // that the worker refers to go away.
  app->Run();
  worker.join();
  EXPECT_EQ(ranOn, windowThread);
}

TEST_F(ApplicationTest, ThePlainMessageBoxHasTheTextAndAnOkButton) {
  ShowMessage("Kein Fenster gefunden");
  const auto boxes = headless::MessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].Text, "Kein Fenster gefunden");
  EXPECT_EQ(boxes[0].Flags, MB_OK);
}

TEST_F(ApplicationTest, AMessageBoxRunsItsOwnLoopWhileOpen) {
  int ticks = 0;
  // The handler stands for the open box: it sets an action for 50 ms and runs the loop for 100 ms
  // before answering, so the tick falls while ShowMessage has not returned.
  headless::SetMessageBoxHandler([&ticks](const headless::MessageBoxRecord&) {
    headless::After(50, [&ticks] { ++ticks; });
    headless::RunFor(100);
    return IDOK;
  });
  ShowMessage("offen");
  EXPECT_EQ(ticks, 1);
}

}  // namespace

#endif
