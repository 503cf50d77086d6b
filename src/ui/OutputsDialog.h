#pragma once
// The dialog of the outputs for desks: the MIDI time code's offset (its
// device stays in its own dialog), Art-Net on or off with its address (a
// desk's, or a network's broadcast chosen from the list), stream and offset,
// and LTC on or off with its audio output, channel, level and offset.
#include <optional>
#include <string>
#include <vector>

#include "framework/Button.h"
#include "framework/CheckBox.h"
#include "framework/ComboBox.h"
#include "framework/Edit.h"
#include "framework/Form.h"
#include "framework/Label.h"
#include "ui/MTCSettings.h"

// What the dialog offers to choose from.
struct TOutputChoices {
  // Broadcast addresses with the interface's address, "2.255.255.255 (2.0.0.5)".
  std::vector<std::string> Networks;
  // The names of the audio outputs; the first entry, "Standard", is added.
  std::vector<std::string> AudioOutputs;
};

// The machine's networks and audio outputs, as the dialog lists them.
TOutputChoices CurrentOutputChoices();

class TOutputsDialog : public TForm {
 public:
  explicit TOutputsDialog(TComponent* owner);

  const char* ClassName() const override { return "TOutputsDialog"; }

  // Creates the dialog with the owner (none: the caller's alone), runs it and
  // frees it; the settings with the outputs as the user left them after OK,
  // nothing after "Abbrechen", Escape or the close button.
  static std::optional<TMTCExtensions> ExecuteOutputs(const TMTCExtensions& current,
                                                      const TOutputChoices& choices,
                                                      TComponent* owner);
  std::optional<TMTCExtensions> RunOutputs(const TMTCExtensions& current,
                                           const TOutputChoices& choices);

  TLabel* lMidiOffset;
  TEdit* eMidiOffset;
  TCheckBox* cbArtNet;
  TLabel* lArtNetAddress;
  TEdit* eArtNetAddress;
  TComboBox* cbNetworks;
  TLabel* lArtNetStream;
  TEdit* eArtNetStream;
  TLabel* lArtNetOffset;
  TEdit* eArtNetOffset;
  TCheckBox* cbLtc;
  TLabel* lLtcDevice;
  TComboBox* cbLtcDevice;
  TLabel* lLtcChannel;
  TComboBox* cbLtcChannel;
  TLabel* lLtcLevel;
  TEdit* eLtcLevel;
  TLabel* lLtcOffset;
  TEdit* eLtcOffset;
  TButton* bOk;
  TButton* bCancel;

  // Ends the run with OK only for values that can be used; otherwise says
  // what is wrong and leaves the dialog open.
  void bOkClick(TObject* sender);

 private:
  void CreateComponents();
  TEdit& PlaceEdit(const char* name, const char* caption, TLabel*& label, int left, int top,
                   int width, int tabOrder);
};
