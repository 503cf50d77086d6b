// The dialog of the outputs for desks on its own: what it shows, what OK
// returns, and the values it refuses.
#if !defined(_WIN32)

#include "ui/OutputsDialog.h"

#include <functional>
#include <optional>
#include <string>

#include "framework/HeadlessApp.h"

namespace {

class OutputsDialogTest : public HeadlessApp {
 protected:
  // Runs a new dialog modally and returns its result. RunOutputs holds this thread until the
  // dialog is left, so the input is queued beforehand and has to end by closing the dialog, with
  // OK or Escape for instance.
  std::optional<TMTCExtensions> RunWith(const std::function<void(TOutputsDialog&)>& input) {
    TOutputsDialog* dialog = nullptr;
    // The callback captures by reference: the pointer is still null here and is set below, before
    // the modal loop gets to run the callback.
    headless::After(20, [&] {
      // A failed ASSERT leaves just this callback, which keeps the input from being called on a
      // null dialog.
      ASSERT_NE(dialog, nullptr);
      EXPECT_TRUE(dialog->IsModal());
      input(*dialog);
    });
    TOwned<TOutputsDialog> owned = TComponent::Make<TOutputsDialog>();
    dialog = owned.get();
    return dialog->RunOutputs(current, choices);
  }

  // The values differ from one another so that a mixed-up field shows. The tests change this
  // member before RunWith, which reads it when the dialog opens.
  TMTCExtensions current = [] {
    TMTCExtensions e;
    e.MidiOffset = 5;
    e.ArtNetAddress = "10.0.0.20";
    e.LtcDevice = "USB Audio";
    return e;
  }();
  // Networks first, then audio outputs. A network entry is an address followed by another one in
  // brackets; choosing it puts only the part before the bracket into the settings.
  TOutputChoices choices{{"2.255.255.255 (2.0.0.5)", "192.168.1.255 (192.168.1.10)"},
                         {"Lautsprecher", "USB Audio"}};
};

TEST_F(OutputsDialogTest, ItShowsTheCurrentOutputsInGerman) {
  RunWith([this](TOutputsDialog& d) {
    EXPECT_EQ(d.GetCaption(), "Ausg\xE4nge");
    EXPECT_EQ(d.lMidiOffset->GetCaption(), "MIDI Versatz ms");
    EXPECT_EQ(d.eMidiOffset->GetText(), "5");
    EXPECT_EQ(d.cbArtNet->GetCaption(), "Art-Net");
    EXPECT_FALSE(d.cbArtNet->GetChecked());
    EXPECT_EQ(d.lArtNetAddress->GetCaption(), "Adresse");
    EXPECT_EQ(d.eArtNetAddress->GetText(), "10.0.0.20");
    ASSERT_EQ(d.cbNetworks->GetCount(), 2);
    EXPECT_EQ(d.cbNetworks->GetItem(1), "192.168.1.255 (192.168.1.10)");
    EXPECT_EQ(d.lArtNetStream->GetCaption(), "Stream");
    EXPECT_EQ(d.eArtNetStream->GetText(), "0");
    EXPECT_EQ(d.lArtNetOffset->GetCaption(), "Versatz ms");
    EXPECT_EQ(d.cbLtc->GetCaption(), "LTC");
    EXPECT_EQ(d.lLtcDevice->GetCaption(), "Audioausgang");
    // The two audio outputs come after the fixed entry "Standard", so there are three items and
    // "USB Audio", second in the choices, is found at index 2.
    ASSERT_EQ(d.cbLtcDevice->GetCount(), 3);
    EXPECT_EQ(d.cbLtcDevice->GetItem(0), "Standard");
    EXPECT_EQ(d.cbLtcDevice->GetItemIndex(), 2);
    EXPECT_EQ(d.lLtcChannel->GetCaption(), "Kanal");
    EXPECT_EQ(d.cbLtcChannel->GetItem(0), "Links");
    EXPECT_EQ(d.cbLtcChannel->GetItem(1), "Rechts");
    EXPECT_EQ(d.cbLtcChannel->GetItemIndex(), 0);
    EXPECT_EQ(d.lLtcLevel->GetCaption(), "Pegel dBFS");
    EXPECT_EQ(d.eLtcLevel->GetText(), "-18");
    EXPECT_EQ(d.bOk->GetCaption(), "OK");
    EXPECT_EQ(d.bCancel->GetCaption(), "Abbrechen");
    headless::PressEscape(d);
  });
}

// Sets the fields through simulated input and compares the returned settings one by one. VlcPort
// has no field here and has to pass through the dialog unchanged.
TEST_F(OutputsDialogTest, OKReturnsWhatWasChosenAndEscapeNothing) {
  const std::optional<TMTCExtensions> chosen = RunWith([](TOutputsDialog& d) {
    headless::Click(*d.cbArtNet);
    headless::ChooseItem(*d.cbNetworks, 0);
    headless::Type(*d.eArtNetStream, "3");
    headless::Type(*d.eArtNetOffset, "-20");
    headless::Click(*d.cbLtc);
    headless::ChooseItem(*d.cbLtcDevice, 0);
    headless::ChooseItem(*d.cbLtcChannel, 1);
    headless::Type(*d.eLtcLevel, "-12");
    headless::Type(*d.eLtcOffset, "30");
    headless::Type(*d.eMidiOffset, "0");
    headless::Click(*d.bOk);
  });
  ASSERT_TRUE(chosen.has_value());
  EXPECT_TRUE(chosen->ArtNetOn);
  EXPECT_EQ(chosen->ArtNetAddress, "2.255.255.255");
  EXPECT_EQ(chosen->ArtNetStream, 3);
  EXPECT_EQ(chosen->ArtNetOffset, -20);
  EXPECT_TRUE(chosen->LtcOn);
  EXPECT_EQ(chosen->LtcDevice, "");
  EXPECT_EQ(chosen->LtcChannel, 1);
  EXPECT_EQ(chosen->LtcLevel, -12);
  EXPECT_EQ(chosen->LtcOffset, 30);
  EXPECT_EQ(chosen->MidiOffset, 0);
  // Everything else is as it was.
  EXPECT_EQ(chosen->VlcPort, current.VlcPort);
  // The second run gets the same current settings, and the check for messages after it covers both
  // runs.
  EXPECT_FALSE(RunWith([](TOutputsDialog& d) { headless::PressEscape(d); }).has_value());
  EXPECT_TRUE(headless::MessageBoxes().empty());
}

// A device that is missing from the choices still gets an entry and is selected, so that pressing
// OK for some other change does not silently switch the audio output.
TEST_F(OutputsDialogTest, AStoredAudioOutputThatIsNotThereNowStaysChosen) {
  current.LtcDevice = "Gone";
  const std::optional<TMTCExtensions> chosen = RunWith([](TOutputsDialog& d) {
    EXPECT_EQ(d.cbLtcDevice->GetItem(d.cbLtcDevice->GetItemIndex()), "Gone");
    headless::Click(*d.bOk);
  });
  ASSERT_TRUE(chosen.has_value());
  EXPECT_EQ(chosen->LtcDevice, "Gone");
}

TEST_F(OutputsDialogTest, UnusableValuesAreRefusedWithAMessageAndTheDialogStaysOpen) {
  struct Case {
    // A function and not a pointer, because RunWith makes a new dialog for each case and its edits
    // do not exist before that.
    std::function<TEdit*(TOutputsDialog&)> edit;
    const char* text;
    // Art-Net is switched on for the two address cases. The other cases leave both outputs off and
    // are refused all the same, so offsets, stream and level are checked even for an output that
    // is not in use.
    bool artNetOn;
    const char* message;
  };
  const Case cases[] = {
      {[](TOutputsDialog& d) { return d.eMidiOffset; }, "60001", false, "Der Versatz"},
      {[](TOutputsDialog& d) { return d.eArtNetOffset; }, "x", false, "Der Versatz"},
      {[](TOutputsDialog& d) { return d.eLtcOffset; }, "-60001", false, "Der Versatz"},
      {[](TOutputsDialog& d) { return d.eArtNetAddress; }, "desk", true, "IPv4-Adresse"},
      {[](TOutputsDialog& d) { return d.eArtNetAddress; }, "1.2.3.256", true, "IPv4-Adresse"},
      {[](TOutputsDialog& d) { return d.eArtNetStream; }, "256", false, "Der Stream"},
      {[](TOutputsDialog& d) { return d.eLtcLevel; }, "1", false, "Der Pegel"},
      {[](TOutputsDialog& d) { return d.eLtcLevel; }, "-61", false, "Der Pegel"},
  };
  for (const Case& c : cases) {
    // Messages pile up over the runs; without clearing them the count of exactly one below would
    // hold for the first case only.
    headless::ClearMessageBoxes();
    const std::optional<TMTCExtensions> result = RunWith([&c](TOutputsDialog& d) {
      if (c.artNetOn) {
        headless::Click(*d.cbArtNet);
      }
      headless::Type(*c.edit(d), c.text);
      headless::Click(*d.bOk);
      EXPECT_TRUE(d.GetVisible()) << c.text;
      // After the refusal the focus has to be in the field at fault, so that the user can correct
      // it directly.
      EXPECT_EQ(d.GetActiveControl(), c.edit(d)) << c.text;
      // The refused OK left the dialog open, so it takes Escape to let RunOutputs return, here
      // with no value.
      headless::PressEscape(d);
    });
    EXPECT_FALSE(result.has_value()) << c.text;
    ASSERT_EQ(headless::MessageBoxes().size(), 1u) << c.text;
    EXPECT_NE(headless::MessageBoxes()[0].Text.find(c.message), std::string::npos) << c.text;
  }
}

}  // namespace

#endif
