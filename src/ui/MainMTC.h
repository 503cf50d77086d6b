#pragma once
// The main window: the transport panel that starts, pauses and stops the time
// code and the player together, with a signed start delay between them.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/MTCClass.h"
#include "framework/Button.h"
#include "framework/ComboBox.h"
#include "framework/Edit.h"
#include "framework/Form.h"
#include "framework/Label.h"
#include "framework/MaskEdit.h"
#include "framework/StaticText.h"
#include "framework/Timer.h"
#include "framework/XPMan.h"
#include "player/VLC.h"
#include "player/VlcWeb.h"
#include "transport/Transport.h"
#include "ui/AeroGlass.h"
#include "ui/DeskOutputs.h"
#include "ui/MTCSettings.h"
#include "ui/VlcSettingsDialog.h"
#include "ui/VlcStatusText.h"

class TTB : public TForm {
 public:
  explicit TTB(TComponent* owner);
  ~TTB() override;

  const char* ClassName() const override { return "TTB"; }

  // The components, in the order of the form description.
  TButton* bPlayPause;
  TButton* bReset;
  TButton* bStop;
  TButton* bSetTime;
  TButton* bSync;
  TXPManifest* XPManifest1;
  TMaskEdit* eTime;
  TButton* bSelectMidi;
  TLabel* lOldVLCTitle;
  TTimer* Timer1;
  TEdit* eDelay;
  TLabel* Label1;
  TLabel* Label2;
  TStaticText* lVLCTitle;
  TLabel* lFrameRate;
  // The frame rate, its entries in the order of the rate codes.
  TComboBox* cbFrameRate;
  TLabel* lVlcStatus;
  TButton* bVlcSettings;
  TLabel* lMidiStatus;
  TTimer* tMidiWatch;
  TTimer* tVlcStatus;
  TButton* bOutputs;
  TButton* bVlcStart;

  void FormCreate(TObject* sender);
  void FormClose(TObject* sender, TCloseAction& action);
  void FormDestroy(TObject* sender);
  void Timer1Timer(TObject* sender);
  void bPlayPauseClick(TObject* sender);
  void bStopClick(TObject* sender);
  void bResetClick(TObject* sender);
  void bSyncClick(TObject* sender);
  void bSelectMidiClick(TObject* sender);
  void eDelayExit(TObject* sender);
  // Applies at once while the time code is stopped, else at its next start.
  void cbFrameRateChange(TObject* sender);
  void bVlcSettingsClick(TObject* sender);
  // Starts VLC on media the user picks, following it at once.
  void bVlcStartClick(TObject* sender);
  void tMidiWatchTimer(TObject* sender);
  void tVlcStatusTimer(TObject* sender);
  void bOutputsClick(TObject* sender);

  void ShowTime();
  // The line about following the player, from the settings and the link.
  void ShowVlcStatus();
  void SettingsBeforeSave(TSettings& sender);

  // What start-up made; nullptr where it did not get that far.
  TMTC* GetMTC() const { return FMTC.get(); }
  TVLC* GetVLC() const { return FVLC.get(); }
  // nullptr while following is off.
  TVLCWeb* GetVlcWeb() const { return FTransport != nullptr ? FTransport->Remote() : nullptr; }
  TTransport* GetTransport() const { return FTransport.get(); }
  TMTCSettings* GetSettings() const { return FSettings.get(); }
  const TDeskOutputs* GetOutputs() const { return FOutputs.get(); }
  TAeroGlass* GetAeroGlass() const { return FAeroGlass; }
  std::int32_t GetTitleRefreshCount() const { return FTitleRefreshCount; }
  bool StartedUp() const { return FStartedUp; }
  // Following as the window uses it, the password in the clear.
  TVlcFollowSettings GetVlcFollowSettings() const;

 private:
  void CreateComponents();
  // Takes the following settings into use: the remote over the web
  // interface is made for them, or dropped when following is off.
  void ApplyVlcFollowing();
  // Opens the stored output: by its stored name where that now has another
  // number, else by the stored number, else device 0 with a note, wanting
  // the stored name still.
  void OpenStoredDevice();
  // The start delay as the transport applies it: the MIDI time code's offset on top.
  void ApplyDelay();
  // The outputs' problems in the status line, where no MIDI note stands.
  void ShowOutputProblems();

  std::int32_t FTitleRefreshCount = 0;
  std::unique_ptr<TMTC> FMTC;
  std::unique_ptr<TVLC> FVLC;
  // Owned as a component: it goes with the window's other components.
  TAeroGlass* FAeroGlass = nullptr;
  std::unique_ptr<TMTCSettings> FSettings;
  // The web interface's password in the clear, only in memory; the settings
  // hold it protected. Empty when the stored one could not be read back.
  std::string FVlcPassword;
  // Decides what the time code does, with the remote over the player's web
  // interface while following is on; made once the generator and the key
  // remote exist.
  std::unique_ptr<TTransport> FTransport;
  // Art-Net and LTC, fed by the transport's clock; made after it, gone before it.
  std::unique_ptr<TDeskOutputs> FOutputs;
  // lMidiStatus tells of an output's problem, which a MIDI note replaces.
  bool FShowsOutputProblem = false;
  // Set by the last step of a start-up that went through. The display timer
  // starts only then, and every handler asks for it, so nothing ever reaches
  // for an object that a failed start-up left unmade.
  bool FStartedUp = false;
  // lMidiStatus tells of a lost or missing output, which the chosen one
  // found again clears.
  bool FShowsLoss = false;
};
