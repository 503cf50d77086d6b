#if !defined(_WIN32)

#include <string>

#include "UiFixture.h"
#include "framework/SystemImpl.h"
#include "ui/DeviceSelector.h"

namespace {

// Split after \xF6, because the two f that follow are hex digits and would be read into the
// escape.
constexpr char kNoDevice[] =
    "Konnte das MIDI-Device nicht \xF6"
    "ffnen";

class MidiOutputButton : public UiFixture {
 protected:
  // The outputs must be set before Start, which opens one of them, and the player window must
  // exist, or start-up fails. The false on "Device C" makes it an output that is listed but
  // refuses to open.
  void SetUp() override {
    UiFixture::SetUp();
    standin::SetMidiOutDevices({{"Device A"}, {"Device B"}, {"Device C", false}});
    OpenPlayer();
    Start();
  }

  TSelectDevice& Open() {
    // The dialog is owned by the main form and was added last, so it is the component with the
    // highest index.
    auto* dialog = dynamic_cast<TSelectDevice*>(form->GetComponent(form->GetComponentCount() - 1));
    EXPECT_NE(dialog, nullptr);
    return *dialog;
  }

  // A click on "Midi Ausgang"; the input arrives once the dialog is open.
  void ClickWith(const std::function<void(TSelectDevice&)>& input) {
    headless::After(20, [this, input] { input(Open()); });
    headless::Click(*form->bSelectMidi);
  }

  // Lists the number of each output open now. Comparing the whole list also catches an old output
  // left open beside the new one.
  std::vector<UINT> OpenDevices() const {
    std::vector<UINT> devices;
    for (const auto& open : standin::OpenMidiOuts()) {
      devices.push_back(open.device);
    }
    return devices;
  }
};

TEST_F(MidiOutputButton, TheDialogListsTheSystemsOutputsAndADoubleClickMovesTheTimeCode) {
  ClickWith([](TSelectDevice& dialog) {
    EXPECT_EQ(dialog.DeviceList->GetCount(), 3);
    EXPECT_EQ(dialog.DeviceList->GetItem(1), "Device B");
    EXPECT_EQ(dialog.DeviceList->GetItemIndex(), 0);
    EXPECT_EQ(dialog.lActingDevice->GetCaption(), "Device A");
    // The generator offers no loudness.
    EXPECT_FALSE(dialog.tbLoudness->GetVisible());
    headless::DoubleClickItem(*dialog.DeviceList, 1);
    headless::Click(*dialog.bSave);
  });
  EXPECT_EQ(form->GetMTC()->GetCurrentDevice(), 1);
  EXPECT_EQ(OpenDevices(), std::vector<UINT>{1});
  EXPECT_TRUE(headless::MessageBoxes().empty());
  EXPECT_TRUE(form->GetEnabled());
}

// Closing the dialog must not touch the output at all, so the event count stays as it was. OK on
// the unchanged device still adds two events, the close first and then the open, both for device
// 0.
TEST_F(MidiOutputButton, LeftWithoutOKNothingChangesAndOKOnTheSameDeviceReopensIt) {
  const auto before = standin::MidiOutEvents().size();
  ClickWith([](TSelectDevice& dialog) {
    headless::DoubleClickItem(*dialog.DeviceList, 1);
    headless::CloseForm(dialog);
  });
  EXPECT_EQ(standin::MidiOutEvents().size(), before);
  EXPECT_EQ(form->GetMTC()->GetCurrentDevice(), 0);

  ClickWith([](TSelectDevice& dialog) { headless::Click(*dialog.bSave); });
  const auto events = standin::MidiOutEvents();
  ASSERT_EQ(events.size(), before + 2);
  EXPECT_EQ(events[before].call, standin::MidiOutCall::Close);
  EXPECT_EQ(events[before + 1].call, standin::MidiOutCall::Open);
  EXPECT_EQ(events[before + 1].device, 0u);
  EXPECT_EQ(OpenDevices(), std::vector<UINT>{0});
}

TEST_F(MidiOutputButton, TheDisplayAndTheTimeCodeGoOnWhileTheDialogIsOpenAndTheChange) {
  headless::Click(*form->bPlayPause);
  ASSERT_TRUE(form->GetMTC()->IsRunning());
  // The timer id is taken before the dialog opens and used again after the change, so the ticks
  // below show that the same timer runs on.
  const auto timers = standin::ActiveTimers();
  ASSERT_EQ(timers.size(), 1u);
  std::string shownDuring;
  ClickWith([&](TSelectDevice& dialog) {
    // Eight quarter frames: two frames of time code while the dialog is open.
    for (int i = 0; i < 8; ++i) {
      standin::FireTimer(timers[0].id);
    }
    // 800 ms is more than one display interval of 770 ms, so a display tick falls within the wait
    // and shows the two frames while the dialog is still open.
    headless::After(800, [&, &dialog = dialog] {
      shownDuring = form->eTime->GetText();
      headless::DoubleClickItem(*dialog.DeviceList, 1);
      headless::Click(*dialog.bSave);
    });
  });
  EXPECT_EQ(shownDuring, "00:00:00:02");
  EXPECT_TRUE(form->GetMTC()->IsRunning());
  EXPECT_EQ(OpenDevices(), std::vector<UINT>{1});
  const auto sentBefore = standin::SentMidiMessages().size();
  // The next tick sends exactly one message, and to device 1: the stream moves over without a
  // repeat or an extra message.
  standin::FireTimer(timers[0].id);
  const auto sent = standin::SentMidiMessages();
  ASSERT_EQ(sent.size(), sentBefore + 1);
  EXPECT_EQ(sent.back().device, 1u);
  EXPECT_EQ(form->bPlayPause->GetCaption(), "Pause");
}

// The old output is closed and the new one fails, so no output is left open. The choice is still
// recorded: slot 2 holds 2 after closing, although that device did not open.
TEST_F(MidiOutputButton, ADeviceThatWillNotOpenIsShownAndRecordedOnClosing) {
  ClickWith([](TSelectDevice& dialog) {
    headless::DoubleClickItem(*dialog.DeviceList, 2);
    headless::Click(*dialog.bSave);
  });
  ASSERT_EQ(headless::MessageBoxes().size(), 1u);
  EXPECT_EQ(headless::MessageBoxes()[0].Text, kNoDevice);
  EXPECT_EQ(headless::MessageBoxes()[0].Flags, MB_OK | MB_ICONERROR);
  EXPECT_FALSE(app->Terminated());
  EXPECT_TRUE(OpenDevices().empty());
  // The program goes on: the button still works.
  headless::Click(*form->bSync);
  EXPECT_EQ(form->GetTitleRefreshCount(), 2);
  headless::After(10, [this] { headless::CloseForm(*form); });
  app->Run();
  TIniFile ini("\\mtc.ini");
  EXPECT_EQ(ini.ReadInteger("Integers", "2", -1), 2);
}

}  // namespace

#endif
