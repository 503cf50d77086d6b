/*
 * Builds the form for the time code outputs, fills it from the current settings and turns what the
 * user leaves there back into settings. ExecuteOutputs makes the dialog and frees it; RunOutputs
 * loads the controls, blocks in ShowModal and reads them again only after mrOk. bOkClick stands
 * between the two: it keeps the dialog open until the fields pass the same range checks that
 * RunOutputs uses for reading. The lists of networks and audio outputs come in from the caller,
 * who can collect them with CurrentOutputChoices.
 */
#include "ui/OutputsDialog.h"

#include "base/NumberText.h"
#include "framework/Application.h"
#include "framework/Place.h"
#include "outputs/Ipv4Address.h"
#include "outputs/NetworkInterfaces.h"
#include "platform/Api.h"
#include "platform/UniqueHandle.h"

namespace {

// The limit in either direction, one minute; the message in bOkClick spells out the same numbers
// and has to change with it.
constexpr std::int32_t kMostOffsetMs = 60'000;
// Entry 0 of the audio list. It is only a caption: choosing it is stored as an empty device name.
constexpr const char* kDefaultAudio = "Standard";
// Room for the longest caption ("MIDI Versatz ms") in the fonts that stand
// in for Tahoma, which run wider than Windows' own.
constexpr int kLabelWidth = 96;
// Fields start 4 pixels after their label: with a left of 8 the field begins at 108, so the
// address field, 112 wide, ends at 220, just before the network list at 224.
constexpr int kFieldLeft = kLabelWidth + 4;

// Both ends are allowed, and a value outside is refused rather than clamped: for 0 to 255, "255"
// gives 255 while "256" and text that is no number give nothing.
std::optional<std::int32_t> NumberWithin(const std::string& text, std::int32_t lowest,
                                         std::int32_t highest) {
  const std::optional<std::int32_t> value = TryStrToInt(text);
  if (!value || *value < lowest || *value > highest) {
    return std::nullopt;
  }
  return value;
}

std::optional<std::int32_t> Offset(const std::string& text) {
  return NumberWithin(text, -kMostOffsetMs, kMostOffsetMs);
}

}  // namespace

// The text before the first space must stay the bare broadcast address, because the network list's
// OnChange cuts the entry there.
TOutputChoices CurrentOutputChoices() {
  TOutputChoices choices;
  for (const TNetworkBroadcast& network : NetworkBroadcasts()) {
    choices.Networks.push_back(Ipv4Text(network.Broadcast) + " (" + Ipv4Text(network.Address) +
                               ")");
  }
  const UINT count = waveOutGetNumDevs();
  // A device that does not answer the query is skipped, so a place in this list need not be its
  // device number; the dialog therefore works with names.
  for (UINT device = 0; device < count; ++device) {
    WAVEOUTCAPSA caps{};
    if (waveOutGetDevCapsA(device, &caps, sizeof caps) == MMSYSERR_NOERROR) {
      choices.AudioOutputs.emplace_back(caps.szPname);
    }
  }
  return choices;
}

TOutputsDialog::TOutputsDialog(TComponent* owner) : TForm(owner) {
  SetName("Outputs");
  CreateComponents();
}

// Makes a label and its edit field as a pair. The label's name is the field's with the first
// letter replaced by "l", so "eMidiOffset" gives "lMidiOffset"; the label sits 3 pixels lower to
// line up with the text in the field.
TEdit& TOutputsDialog::PlaceEdit(const char* name, const char* caption, TLabel*& label, int left,
                                 int top, int width, int tabOrder) {
  label = &Place<TLabel>(*this, (std::string("l") + (name + 1)).c_str(), left, top + 3, kLabelWidth,
                         13);
  label->SetCaption(caption);
  TEdit& edit = Place<TEdit>(*this, name, left + kFieldLeft, top, width, 21);
  edit.SetTabOrder(tabOrder);
  return edit;
}

void TOutputsDialog::CreateComponents() {
  SetCaption("Ausg\xE4nge");
  SetClientSize(360, 300);
  SetBorderStyle(bsDialog);
  SetPosition(poMainFormCenter);
  SetColor(clBtnFace);
  SetFont(TFont{"Tahoma", -11});

  eMidiOffset = &PlaceEdit("eMidiOffset", "MIDI Versatz ms", lMidiOffset, 8, 8, 56, 0);

  cbArtNet = &Place<TCheckBox>(*this, "cbArtNet", 8, 40, 200, 17);
  cbArtNet->SetCaption("Art-Net");
  cbArtNet->SetTabOrder(1);
  eArtNetAddress = &PlaceEdit("eArtNetAddress", "Adresse", lArtNetAddress, 8, 62, 112, 2);
  cbNetworks = &Place<TComboBox>(*this, "cbNetworks", 224, 62, 128, 21);
  cbNetworks->SetTabOrder(3);
  cbNetworks->OnChange = [this](TObject*) {
    const int chosen = cbNetworks->GetItemIndex();
    if (chosen >= 0) {
      const std::string& item = cbNetworks->GetItem(chosen);
      eArtNetAddress->SetText(item.substr(0, item.find(' ')));
    }
  };
  eArtNetStream = &PlaceEdit("eArtNetStream", "Stream", lArtNetStream, 8, 89, 40, 4);
  eArtNetOffset = &PlaceEdit("eArtNetOffset", "Versatz ms", lArtNetOffset, 8, 116, 56, 5);

  cbLtc = &Place<TCheckBox>(*this, "cbLtc", 8, 148, 200, 17);
  cbLtc->SetCaption("LTC");
  cbLtc->SetTabOrder(6);
  lLtcDevice = &Place<TLabel>(*this, "lLtcDevice", 8, 173, kLabelWidth, 13);
  lLtcDevice->SetCaption("Audioausgang");
  cbLtcDevice = &Place<TComboBox>(*this, "cbLtcDevice", 8 + kFieldLeft, 170, 244, 21);
  cbLtcDevice->SetTabOrder(7);
  lLtcChannel = &Place<TLabel>(*this, "lLtcChannel", 8, 200, kLabelWidth, 13);
  lLtcChannel->SetCaption("Kanal");
  cbLtcChannel = &Place<TComboBox>(*this, "cbLtcChannel", 8 + kFieldLeft, 197, 80, 21);
  cbLtcChannel->AddItem("Links");
  cbLtcChannel->AddItem("Rechts");
  cbLtcChannel->SetTabOrder(8);
  eLtcLevel = &PlaceEdit("eLtcLevel", "Pegel dBFS", lLtcLevel, 8, 224, 40, 9);
  eLtcOffset = &PlaceEdit("eLtcOffset", "Versatz ms", lLtcOffset, 8, 251, 56, 10);

  bOk = &Place<TButton>(*this, "bOk", 196, 267, 75, 25);
  bOk->SetCaption("OK");
  bOk->SetDefault(true);
  bOk->SetTabOrder(11);
  // OK gets no modal result of its own, unlike the cancel button, so that bOkClick can refuse to
  // close.
  bOk->OnClick = [this](TObject* sender) { bOkClick(sender); };

  bCancel = &Place<TButton>(*this, "bCancel", 277, 267, 75, 25);
  bCancel->SetCaption("Abbrechen");
  bCancel->SetCancel(true);
  bCancel->SetModalResult(mrCancel);
  bCancel->SetTabOrder(12);
}

std::optional<TMTCExtensions> TOutputsDialog::ExecuteOutputs(const TMTCExtensions& current,
                                                             const TOutputChoices& choices,
                                                             TComponent* owner) {
  if (owner == nullptr) {
    TOwned<TOutputsDialog> dialog = TComponent::Make<TOutputsDialog>();
    return dialog->RunOutputs(current, choices);
  }
  TOutputsDialog& dialog = owner->Create<TOutputsDialog>();
  // The owner would otherwise keep the dialog until its own end. The guard runs after the return
  // value has been formed, and also when RunOutputs throws.
  ScopeGuard free([owner, &dialog] { owner->FreeComponent(dialog); });
  return dialog.RunOutputs(current, choices);
}

std::optional<TMTCExtensions> TOutputsDialog::RunOutputs(const TMTCExtensions& current,
                                                         const TOutputChoices& choices) {
  eMidiOffset->SetText(IntToStr(current.MidiOffset));
  cbArtNet->SetChecked(current.ArtNetOn);
  eArtNetAddress->SetText(current.ArtNetAddress);
  for (const std::string& network : choices.Networks) {
    cbNetworks->AddItem(network);
  }
  eArtNetStream->SetText(IntToStr(current.ArtNetStream));
  eArtNetOffset->SetText(IntToStr(current.ArtNetOffset));
  cbLtc->SetChecked(current.LtcOn);
  cbLtcDevice->AddItem(kDefaultAudio);
  // Index 0, the default output, stands until a stored name is matched; after the loop, 0 together
  // with a stored name means that the output was not found.
  int chosenAudio = 0;
  for (const std::string& name : choices.AudioOutputs) {
    cbLtcDevice->AddItem(name);
    if (name == current.LtcDevice) {
      chosenAudio = cbLtcDevice->GetCount() - 1;
    }
  }
  // A stored output that is not there now stays chosen, so that OK keeps it.
  if (!current.LtcDevice.empty() && chosenAudio == 0) {
    cbLtcDevice->AddItem(current.LtcDevice);
    chosenAudio = cbLtcDevice->GetCount() - 1;
  }
  cbLtcDevice->SetItemIndex(chosenAudio);
  cbLtcChannel->SetItemIndex(current.LtcChannel);
  eLtcLevel->SetText(IntToStr(current.LtcLevel));
  eLtcOffset->SetText(IntToStr(current.LtcOffset));
  if (ShowModal() != mrOk) {
    return std::nullopt;
  }
  // Starting from the current settings keeps whatever the dialog does not set.
  TMTCExtensions result = current;
  // bOkClick has already checked the numbers; should one still not parse, the former value stays.
  result.MidiOffset = Offset(eMidiOffset->GetText()).value_or(current.MidiOffset);
  result.ArtNetOn = cbArtNet->GetChecked();
  result.ArtNetAddress = eArtNetAddress->GetText();
  result.ArtNetStream =
      NumberWithin(eArtNetStream->GetText(), 0, 255).value_or(current.ArtNetStream);
  result.ArtNetOffset = Offset(eArtNetOffset->GetText()).value_or(current.ArtNetOffset);
  result.LtcOn = cbLtc->GetChecked();
  const int audio = cbLtcDevice->GetItemIndex();
  // Entry 0 and no selection (-1) both become the empty name, which the next run shows as entry 0
  // again.
  result.LtcDevice = audio <= 0 ? std::string() : cbLtcDevice->GetItem(audio);
  // Only the second entry, "Rechts", gives channel 1; no selection counts as the left channel, 0.
  result.LtcChannel = cbLtcChannel->GetItemIndex() == 1 ? 1 : 0;
  result.LtcLevel = NumberWithin(eLtcLevel->GetText(), -60, 0).value_or(current.LtcLevel);
  result.LtcOffset = Offset(eLtcOffset->GetText()).value_or(current.LtcOffset);
  return result;
}

void TOutputsDialog::bOkClick(TObject*) {
  // Checked from top to bottom; the first bad field gets the focus and ends the check, so the user
  // sees one message at a time.
  for (TEdit* offset : {eMidiOffset, eArtNetOffset, eLtcOffset}) {
    if (!Offset(offset->GetText())) {
      ShowMessage("Der Versatz muss eine ganze Zahl von -60000 bis 60000 ms sein.");
      offset->SetFocus();
      return;
    }
  }
  // The address matters only while Art-Net is ticked; when it is off, an empty or half-typed one
  // does not hold up OK and is stored as it stands.
  if (cbArtNet->GetChecked() && !ParseIpv4(eArtNetAddress->GetText())) {
    ShowMessage(
        "Bitte eine IPv4-Adresse angeben: die des Pults oder die Broadcast-Adresse des "
        "Netzwerks, etwa 2.255.255.255.");
    eArtNetAddress->SetFocus();
    return;
  }
  if (!NumberWithin(eArtNetStream->GetText(), 0, 255)) {
    ShowMessage("Der Stream muss eine Zahl von 0 bis 255 sein.");
    eArtNetStream->SetFocus();
    return;
  }
  if (!NumberWithin(eLtcLevel->GetText(), -60, 0)) {
    ShowMessage("Der Pegel muss eine Zahl von -60 bis 0 dBFS sein.");
    eLtcLevel->SetFocus();
    return;
  }
  // Ends ShowModal in RunOutputs, which then reads the fields.
  SetModalResult(mrOk);
}
