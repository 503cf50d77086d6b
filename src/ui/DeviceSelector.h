#pragma once
// The MIDI device dialog: lists the outputs that a device information names,
// marks the one in use and lets the user choose another by double-clicking
// it; shows and returns a loudness where the device information offers one.
#include <cstdint>

#include "base/FakeInterface.h"
#include "engine/DeviceLister.h"
#include "framework/Button.h"
#include "framework/Form.h"
#include "framework/Label.h"
#include "framework/ListBox.h"
#include "framework/TrackBar.h"

// The outcome of one run of the dialog.
struct TDeviceSelection {
  // -1 when the dialog was not left with OK.
  std::int32_t DeviceIndex = -1;
  // 0 to 1; meaningful only with a DeviceIndex of 0 or more.
  float Loudness = 0.0f;
};

// What a device information may offer besides the names: each device's
// loudness, found by query.
class IDeviceVolume : public virtual IInterface {
 public:
  static constexpr TGUID IID{
      0xD0BBFE50, 0x0BBF, 0x4293, {0x8B, 0x70, 0xAC, 0x4B, 0xBA, 0xD8, 0x0B, 0xDD}};

  // 1.0 is the slider's full scale.
  virtual double GetLoudness(std::int32_t device) = 0;

 protected:
  ~IDeviceVolume() = default;
};

class TSelectDevice : public TForm {
 public:
  explicit TSelectDevice(TComponent* owner);

  const char* ClassName() const override { return "TSelectDevice"; }

  // Creates the dialog with the owner (none: the caller's alone), runs it
  // and frees it, also when the run fails; the failure then goes on.
  static TDeviceSelection ExecuteDeviceSelection(IDeviceInformation* deviceInformation,
                                                 TComponent* owner);
  // Fills the dialog from the device information, shows it modally and
  // fills the result from how it was left.
  void RunSelection(IDeviceInformation* deviceInformation, TDeviceSelection& result);

  // The components, in the order of the form description.
  TListBox* DeviceList;
  TButton* bSave;
  TLabel* lHeaderSelected;
  TLabel* lActingDevice;
  TTrackBar* tbLoudness;

  void FormShow(TObject* sender);
  void DeviceListDblClick(TObject* sender);

  IDeviceInformation* GetDeviceInformation() const { return FDeviceInformation; }

 private:
  void CreateComponents();

  // Set for one run only; the dialog never owns what is behind it.
  IDeviceInformation* FDeviceInformation = nullptr;
};
