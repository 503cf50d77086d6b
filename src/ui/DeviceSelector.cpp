/*
 * Runs the modal choice of a MIDI device and hands back its index and loudness.
 * ExecuteDeviceSelection makes the dialog and RunSelection fills it, shows it and reads the
 * outcome. The tag of lActingDevice carries the choice between these steps: the fill sets it to
 * the current device, a double-click replaces it, and OK returns it. FDeviceInformation is set
 * only during a run, and the handlers depend on it.
 */
#include "ui/DeviceSelector.h"

#include "framework/Place.h"
#include "platform/Exception.h"
#include "platform/UniqueHandle.h"

namespace {

constexpr int kLoudnessScale = 32768;

// The loudness times the slider's full scale, cut toward zero. The slider
// would clamp an integer outside its range anyway; clamping first keeps a
// loudness too large for an integer, or no number at all, from reaching the
// conversion.
int SliderPosition(double loudness, int max) {
  // At a max of 32768 a loudness of 0.5 gives 16384, while 1.5 gives 49152 and is cut to 32768.
  const double scaled = loudness * max;
  // Written as a negation so that NaN, for which every comparison is false, also ends up at 0.
  if (!(scaled > 0.0)) {
    return 0;
  }
  if (scaled >= max) {
    return max;
  }
  return static_cast<int>(scaled);
}

}  // namespace

TSelectDevice::TSelectDevice(TComponent* owner) : TForm(owner) {
  SetName("SelectDevice");
  CreateComponents();
}

void TSelectDevice::CreateComponents() {
  SetCaption("MIDI Ger\xE4t");
  SetClientSize(272, 284);
  SetBorderStyle(bsSizeToolWin);
  SetPosition(poMainFormCenter);
  SetColor(clBtnFace);
  SetFont(TFont{"Tahoma", -11});
  OnShow = [this](TObject* sender) { FormShow(sender); };

  DeviceList = &Place<TListBox>(*this, "DeviceList", 8, 8, 256, 218);
  DeviceList->SetAnchors(akLeft | akTop | akRight | akBottom);
  DeviceList->SetItemHeight(13);
  DeviceList->SetTabOrder(0);
  DeviceList->OnDblClick = [this](TObject* sender) { DeviceListDblClick(sender); };

  bSave = &Place<TButton>(*this, "bSave", 189, 251, 75, 25);
  // The literal is split because a hex escape swallows all hex digits after it, and "b" and "e"
  // are hex digits.
  bSave->SetCaption(
      "\xDC"
      "ber&nehmen");
  bSave->SetAnchors(akRight | akBottom);
  bSave->SetDefault(true);
  bSave->SetModalResult(mrOk);
  bSave->SetTabOrder(1);

  lHeaderSelected = &Place<TLabel>(*this, "lHeaderSelected", 8, 232, 89, 13);
  lHeaderSelected->SetCaption("Gew\xE4hltes Device:");
  lHeaderSelected->SetAnchors(akLeft | akBottom);

  lActingDevice = &Place<TLabel>(*this, "lActingDevice", 103, 232, 59, 13);
  lActingDevice->SetCaption("DeviceName");
  lActingDevice->SetAnchors(akLeft | akBottom);

  tbLoudness = &Place<TTrackBar>(*this, "tbLoudness", 8, 251, 175, 45);
  tbLoudness->SetAnchors(akLeft | akTop | akRight);
  tbLoudness->SetMax(kLoudnessScale);
  tbLoudness->SetFrequency(2048);
  tbLoudness->SetLineSize(0);
  tbLoudness->SetTabOrder(2);
}

TDeviceSelection TSelectDevice::ExecuteDeviceSelection(IDeviceInformation* deviceInformation,
                                                       TComponent* owner) {
  TDeviceSelection result;
  if (owner == nullptr) {
    TOwned<TSelectDevice> dialog = TComponent::Make<TSelectDevice>();
    dialog->RunSelection(deviceInformation, result);
    return result;
  }
  TSelectDevice& dialog = owner->Create<TSelectDevice>();
  // The guard frees the dialog through its owner on return and on an exception alike.
  ScopeGuard free([owner, &dialog] { owner->FreeComponent(dialog); });
  dialog.RunSelection(deviceInformation, result);
  return result;
}

void TSelectDevice::RunSelection(IDeviceInformation* deviceInformation, TDeviceSelection& result) {
  // Set up before the pointer is stored, so the pointer is cleared however the run ends, even when
  // ShowModal throws.
  ScopeGuard clear([this] { FDeviceInformation = nullptr; });
  FDeviceInformation = deviceInformation;
  // Without a device information the fill is skipped, and FormShow raises the error when the
  // dialog is shown.
  if (FDeviceInformation != nullptr) {
    DeviceList->Clear();
    const TStrArray names = FDeviceInformation->GetDeviceNames();
    const std::int32_t current = FDeviceInformation->GetCurrentDevice();
    // Null when the device information offers no loudness; the slider is then hidden and its
    // position not set here.
    IDeviceVolume* volume = Supports<IDeviceVolume>(FDeviceInformation);
    tbLoudness->SetVisible(volume != nullptr);
    for (std::size_t i = 0; i < names.size(); ++i) {
      const int index = static_cast<int>(i);
      DeviceList->AddItem(names[i]);
      if (index == current) {
        lActingDevice->SetCaption(names[i]);
        lActingDevice->SetTag(index);
        DeviceList->SetItemIndex(index);
        if (volume != nullptr) {
          tbLoudness->SetPosition(SliderPosition(volume->GetLoudness(index), kLoudnessScale));
        }
      }
    }
  }
  if (ShowModal() == mrOk) {
    // The tag decides, not the highlighted row: a single click followed by OK keeps the device
    // named in the label.
    result.DeviceIndex = lActingDevice->GetTag();
    // The reverse of SliderPosition: 16384 becomes 0.5.
    result.Loudness = static_cast<float>(tbLoudness->GetPosition()) / kLoudnessScale;
  } else {
    result.DeviceIndex = -1;
  }
}

void TSelectDevice::FormShow(TObject*) {
  if (FDeviceInformation == nullptr) {
    throw Exception(
        "Es wurde keine Ger\xE4teliste \xFC"
        "bergeben");
  }
}

void TSelectDevice::DeviceListDblClick(TObject*) {
  const int index = DeviceList->GetItemIndex();
  // A double-click with no row selected changes nothing.
  if (index < 0) {
    return;
  }
  lActingDevice->SetCaption(DeviceList->GetItem(index));
  lActingDevice->SetTag(index);
  if (IDeviceVolume* volume = Supports<IDeviceVolume>(FDeviceInformation)) {
    tbLoudness->SetPosition(SliderPosition(volume->GetLoudness(index), tbLoudness->GetMax()));
  }
}
