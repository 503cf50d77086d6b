#include "ui/MainMTC.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <optional>

#include "base/NumberText.h"
#include "framework/Application.h"
#include "framework/Place.h"
#include "platform/UserSecret.h"
#include "ui/DeviceSelector.h"
#include "ui/MonitorPlacement.h"
#include "ui/OutputsDialog.h"
#include "ui/VlcStart.h"
#include "ui/WaitPumpingMessages.h"

namespace {

// The number of the device of that name; -1 when none has it.
std::int32_t IndexOfName(const TStrArray& names, const std::string& name) {
  const auto found = std::find(names.begin(), names.end(), name);
  return found == names.end() ? -1 : static_cast<std::int32_t>(found - names.begin());
}

std::string NameAt(const TStrArray& names, std::int32_t device) {
  return device >= 0 && static_cast<std::size_t>(device) < names.size()
             ? names[static_cast<std::size_t>(device)]
             : std::string();
}

constexpr UINT kMidiWatchMs = 1000;
// The following line learns of a player that stopped answering within a
// quarter of a second: the display timer's 770 ms would make a silent peer
// take nearly two seconds to show.
constexpr UINT kVlcStatusMs = 250;

}  // namespace

TTB::TTB(TComponent* owner) : TForm(owner) {
  SetName("TB");
  CreateComponents();
}

TTB::~TTB() = default;

void TTB::CreateComponents() {
  SetCaption("DoviVoveVidi");
  SetClientSize(490, 132);
  SetBorderStyle(bsSingle);
  SetLeft(0);
  SetTop(0);
  SetColor(clBtnFace);
  SetFont(TFont{"Tahoma", -11});
  SetScreenSnap(true);
  OnCreate = [this](TObject* sender) { FormCreate(sender); };
  OnClose = [this](TObject* sender, TCloseAction& action) { FormClose(sender, action); };
  OnDestroy = [this](TObject* sender) { FormDestroy(sender); };

  bPlayPause = &Place<TButton>(*this, "bPlayPause", 8, 8, 75, 25);
  bPlayPause->SetCaption("Play");
  bPlayPause->SetTabOrder(0);
  bPlayPause->OnClick = [this](TObject* sender) { bPlayPauseClick(sender); };

  bReset = &Place<TButton>(*this, "bReset", 407, 8, 75, 25);
  bReset->SetCaption("Reset");
  bReset->SetAnchors(akTop | akRight);
  bReset->SetTabOrder(5);
  bReset->OnClick = [this](TObject* sender) { bResetClick(sender); };

  bStop = &Place<TButton>(*this, "bStop", 89, 8, 75, 25);
  bStop->SetCaption("Stop");
  bStop->SetTabOrder(1);
  bStop->OnClick = [this](TObject* sender) { bStopClick(sender); };

  bSetTime = &Place<TButton>(*this, "bSetTime", 89, 39, 75, 25);
  bSetTime->SetCaption("Setzen");
  bSetTime->SetEnabled(false);
  bSetTime->SetTabOrder(3);

  bSync = &Place<TButton>(*this, "bSync", 170, 39, 75, 25);
  bSync->SetCaption("Sync");
  bSync->SetTabOrder(4);
  bSync->OnClick = [this](TObject* sender) { bSyncClick(sender); };

  XPManifest1 = &Create<TXPManifest>();
  XPManifest1->SetName("XPManifest1");

  eTime = &Place<TMaskEdit>(*this, "eTime", 8, 41, 72, 21);
  eTime->SetEditMask("!90:00:00:00;1;_");
  eTime->SetMaxLength(11);
  eTime->SetText("  :  :  :  ");
  eTime->SetTabOrder(2);

  bSelectMidi = &Place<TButton>(*this, "bSelectMidi", 407, 39, 75, 25);
  bSelectMidi->SetCaption("Midi Ausgang");
  bSelectMidi->SetAnchors(akTop | akRight);
  bSelectMidi->SetTabOrder(6);
  bSelectMidi->OnClick = [this](TObject* sender) { bSelectMidiClick(sender); };

  lOldVLCTitle = &Place<TLabel>(*this, "lOldVLCTitle", 170, 13, 3, 13);
  lOldVLCTitle->SetCaption("");

  // Enabled by start-up once everything it shows exists.
  Timer1 = &Create<TTimer>();
  Timer1->SetName("Timer1");
  Timer1->SetEnabled(false);
  Timer1->SetInterval(770);
  Timer1->OnTimer = [this](TObject* sender) { Timer1Timer(sender); };

  eDelay = &Place<TEdit>(*this, "eDelay", 325, 39, 47, 21);
  eDelay->SetText("0");
  eDelay->SetTabOrder(7);
  eDelay->OnExit = [this](TObject* sender) { eDelayExit(sender); };

  Label1 = &Place<TLabel>(*this, "Label1", 258, 42, 61, 13);
  Label1->SetCaption("Verz\xF6gerung");

  Label2 = &Place<TLabel>(*this, "Label2", 378, 42, 13, 13);
  Label2->SetCaption("ms");

  lVLCTitle = &Place<TStaticText>(*this, "lVLCTitle", 216, 8, 44, 17);
  lVLCTitle->SetCaption("lVLCTitle");
  lVLCTitle->SetTabOrder(8);

  lFrameRate = &Place<TLabel>(*this, "lFrameRate", 8, 77, 42, 13);
  lFrameRate->SetCaption("Bildrate");

  cbFrameRate = &Place<TComboBox>(*this, "cbFrameRate", 56, 73, 72, 21);
  for (TFrameRate rate : kFrameRates) {
    cbFrameRate->AddItem(FrameRateName(rate));
  }
  cbFrameRate->SetItemIndex(RateCode(TFrameRate::fr25));
  cbFrameRate->SetTabOrder(9);
  cbFrameRate->OnChange = [this](TObject* sender) { cbFrameRateChange(sender); };

  // Fixed in size: a long reason is cut rather than running under "VLC…".
  lVlcStatus = &Place<TLabel>(*this, "lVlcStatus", 136, 77, 184, 13);
  lVlcStatus->SetAutoSize(false);
  lVlcStatus->SetBounds(136, 77, 184, 13);
  lVlcStatus->SetCaption("aus");

  bVlcSettings = &Place<TButton>(*this, "bVlcSettings", 407, 70, 75, 25);
  bVlcSettings->SetCaption("VLC\x85");
  bVlcSettings->SetAnchors(akTop | akRight);
  bVlcSettings->SetTabOrder(10);
  bVlcSettings->OnClick = [this](TObject* sender) { bVlcSettingsClick(sender); };

  lMidiStatus = &Place<TLabel>(*this, "lMidiStatus", 8, 100, 393, 13);
  lMidiStatus->SetCaption("");

  bOutputs = &Place<TButton>(*this, "bOutputs", 326, 70, 75, 25);
  bOutputs->SetCaption("Ausg\xE4nge\x85");
  bOutputs->SetAnchors(akTop | akRight);
  bOutputs->SetTabOrder(11);
  bOutputs->OnClick = [this](TObject* sender) { bOutputsClick(sender); };

  // Looks for a lost output and reopens it; enabled by start-up.
  tMidiWatch = &Create<TTimer>();
  tMidiWatch->SetName("tMidiWatch");
  tMidiWatch->SetEnabled(false);
  tMidiWatch->SetInterval(kMidiWatchMs);
  tMidiWatch->OnTimer = [this](TObject* sender) { tMidiWatchTimer(sender); };

  // A row of its own under "VLC…", beside the line about the MIDI output.
  bVlcStart = &Place<TButton>(*this, "bVlcStart", 407, 101, 75, 25);
  bVlcStart->SetCaption("VLC starten\x85");
  bVlcStart->SetAnchors(akTop | akRight);
  bVlcStart->SetTabOrder(12);
  bVlcStart->OnClick = [this](TObject* sender) { bVlcStartClick(sender); };

  // Refreshes the line about following the player; enabled by start-up.
  tVlcStatus = &Create<TTimer>();
  tVlcStatus->SetName("tVlcStatus");
  tVlcStatus->SetEnabled(false);
  tVlcStatus->SetInterval(kVlcStatusMs);
  tVlcStatus->OnTimer = [this](TObject* sender) { tVlcStatusTimer(sender); };
}

void TTB::FormCreate(TObject*) {
  try {
    FSettings = TSettings::Create<TMTCSettings>();
    FSettings->OnBeforeSave = [this](TSettings& sender) { SettingsBeforeSave(sender); };
    FSettings->SetInteger(kSlotLeft, GetLeft());
    FSettings->SetInteger(kSlotTop, GetTop());
    FSettings->SetInteger(kSlotDevice, 0);
    FSettings->SetInteger(kSlotDelay, 0);
    FSettings->SetFileName("mtc.ini");
    FSettings->Load();
    const TWindowOrigin origin = KeepCaptionOnAMonitor(
        FSettings->GetInteger(kSlotLeft), FSettings->GetInteger(kSlotTop),
        GetClientWidth() + 2 * GetSystemMetrics(SM_CXDLGFRAME),
        GetClientHeight() + GetSystemMetrics(SM_CYCAPTION) + 2 * GetSystemMetrics(SM_CYDLGFRAME));
    SetLeft(origin.Left);
    SetTop(origin.Top);
    eDelay->SetText(IntToStr(FSettings->GetInteger(kSlotDelay)));
    OpenStoredDevice();
    // A code outside the four (a file edited by hand) keeps 25.
    std::int32_t& rateCode = FSettings->Extensions().FrameRate;
    if (rateCode < 0 || rateCode >= static_cast<std::int32_t>(kFrameRates.size())) {
      rateCode = RateCode(TFrameRate::fr25);
    }
    cbFrameRate->SetItemIndex(rateCode);
    FTransport = std::make_unique<TTransport>(*FMTC, &WaitPumpingMessages);
    FTransport->SetFrameRate(FrameRateOfCode(static_cast<std::uint8_t>(rateCode)));
    ApplyDelay();
    FOutputs = std::make_unique<TDeskOutputs>(*FTransport);
    FOutputs->Apply(FSettings->Extensions());
    // Following, a player that is not running yet is no failure: the web
    // remote finds it when it answers, the key remote when its window opens.
    if (FSettings->Extensions().FollowVlc) {
      FVLC = std::make_unique<TVLC>(TVLC::TWindowLater{});
      FVLC->LookForWindow();
    } else {
      FVLC = std::make_unique<TVLC>();
    }
    FTransport->UseKeys(FVLC.get());
    // A password that cannot be read back (another user's file) is no
    // password; the stored text stays until the user enters a new one.
    FVlcPassword = UnprotectForUser(FSettings->Extensions().VlcPassword).value_or("");
    ApplyVlcFollowing();
    ShowTime();
    FAeroGlass = &Create<TAeroGlass>();
    FAeroGlass->SetSheetOfGlass(true);
    FAeroGlass->SetDragGlass(dgGlass);
    FTitleRefreshCount = 2;
    FStartedUp = true;
    Timer1->SetEnabled(true);
    tMidiWatch->SetEnabled(true);
    tVlcStatus->SetEnabled(true);
  } catch (const std::exception& failure) {
    ShowMessage(failure.what());
    Application->Terminate();
  } catch (...) {
    ShowMessage("Unbekannter Fehler");
    Application->Terminate();
  }
}

void TTB::OpenStoredDevice() {
  const std::string storedName = FSettings->Extensions().DeviceName;
  const TStrArray names = TMidi::ListDeviceNames();
  std::int32_t device = FSettings->GetInteger(kSlotDevice);
  const std::int32_t named = IndexOfName(names, storedName);
  // USB interfaces change numbers when plugged in another order; the name
  // stays. A file without a name keeps to the number alone.
  const bool nameGone = !storedName.empty() && named < 0;
  if (named >= 0) {
    device = named;
  }
  if (!nameGone) {
    try {
      FMTC = std::make_unique<TMTC>(device);
    } catch (...) {
      // The stored device may be gone; the first one is the fallback below.
    }
  }
  if (FMTC == nullptr) {
    // Silent for a file that names no output; otherwise the window says
    // which output is used now. A failure here is a failure of start-up.
    FMTC = std::make_unique<TMTC>(0);
    FSettings->SetInteger(kSlotDevice, 0);
    if (nameGone) {
      // Slot 2 records the output in use; the name stays the one chosen, so
      // that the next start (or the watch, once it is plugged in) finds it.
      FMTC->KeepChosenName(storedName);
      lMidiStatus->SetCaption("MIDI-Ausgang nicht gefunden: " + storedName +
                              ", jetzt: " + NameAt(names, 0));
      FShowsLoss = true;
    }
  }
}

void TTB::FormClose(TObject*, TCloseAction& action) {
  // A window whose start-up failed is never saved: it ends as it began.
  if (!FStartedUp) {
    return;
  }
  try {
    FSettings->Save();
  } catch (const std::exception& failure) {
    // A file that cannot be written must not keep the program from ending:
    // the user sees why and chooses.
    Application->ShowException(failure.what());
    if (Application->ShowMessageBox("Trotzdem beenden?", MB_YESNO | MB_ICONQUESTION) != IDYES) {
      action = caNone;
      return;
    }
  }
  FTransport->CancelStart();
}

void TTB::FormDestroy(TObject*) {
  // The outputs read the transport's clock from their threads: they end first.
  FOutputs.reset();
  // The transport and its remote's worker move the generator: they end next.
  FTransport.reset();
  FMTC.reset();
  FVLC.reset();
  FSettings.reset();
}

void TTB::SettingsBeforeSave(TSettings&) {
  FSettings->SetInteger(kSlotLeft, GetLeft());
  FSettings->SetInteger(kSlotTop, GetTop());
  FSettings->SetInteger(kSlotDevice, FMTC->GetCurrentDevice());
  FSettings->Extensions().DeviceName = FMTC->ChosenDeviceName();
}

void TTB::ShowTime() {
  if (FTransport == nullptr) {
    return;
  }
  const TMTCTime time = FTransport->Time();
  char text[32];
  std::snprintf(text, sizeof text, "%2.2d:%2.2d:%2.2d:%2.2d", time.Hours, time.Minutes,
                time.Seconds, time.Frames);
  eTime->SetText(text);
}

void TTB::Timer1Timer(TObject*) {
  if (!FStartedUp) {
    return;
  }
  ShowTime();
  FVLC->LookForWindow();
  if (FTransport->FollowsPlayer()) {
    const TVlcWebSnapshot snapshot = FTransport->Remote()->Snapshot();
    bPlayPause->SetCaption(snapshot.Clock.State == TPlayerState::Playing ? "Pause" : "Play");
    lVLCTitle->SetCaption(snapshot.Title);
  } else if (FTitleRefreshCount > 0) {
    lVLCTitle->SetCaption(FVLC->GetTitle());
    --FTitleRefreshCount;
  }
}

void TTB::bPlayPauseClick(TObject*) {
  if (!FStartedUp) {
    return;
  }
  const bool following = FTransport->FollowsPlayer();
  // After a Stop during the start's wait the caption stays as the Stop left
  // it, matching a stopped player and time code.
  if (const std::optional<bool> playing = FTransport->PlayPause()) {
    bPlayPause->SetCaption(*playing ? "Pause" : "Play");
  }
  FTitleRefreshCount = 2;
  // Following, the time shows at the next tick, as the player moves it.
  if (!following) {
    ShowTime();
  }
}

void TTB::bStopClick(TObject*) {
  if (!FStartedUp) {
    return;
  }
  const bool following = FTransport->FollowsPlayer();
  FTransport->Stop();
  FTitleRefreshCount = 2;
  bPlayPause->SetCaption("Play");
  if (!following) {
    ShowTime();
  }
}

void TTB::bResetClick(TObject*) {
  if (!FStartedUp) {
    return;
  }
  const bool following = FTransport->FollowsPlayer();
  FTransport->Reset();
  // Following, the player's time shows at the next tick.
  if (!following) {
    FTitleRefreshCount = 2;
    ShowTime();
  }
}

void TTB::bSyncClick(TObject*) {
  if (!FStartedUp) {
    return;
  }
  FTransport->Sync();
  ShowTime();
  FTitleRefreshCount = 2;
}

void TTB::bSelectMidiClick(TObject*) {
  if (!FStartedUp) {
    return;
  }
  // The generator goes on ticking while the dialog is open and while the
  // device changes; a device that will not open reaches the default handler.
  const TDeviceSelection selection = TSelectDevice::ExecuteDeviceSelection(FMTC.get(), this);
  if (selection.DeviceIndex >= 0) {
    lMidiStatus->SetCaption("");
    FShowsLoss = false;
    FMTC->ChangeDevice(selection.DeviceIndex);
  }
}

void TTB::cbFrameRateChange(TObject*) {
  if (!FStartedUp || cbFrameRate->GetItemIndex() < 0) {
    return;
  }
  const auto code = static_cast<std::uint8_t>(cbFrameRate->GetItemIndex());
  FTransport->SetFrameRate(FrameRateOfCode(code));
  FSettings->Extensions().FrameRate = code;
  ShowTime();
}

void TTB::tVlcStatusTimer(TObject*) {
  if (!FStartedUp) {
    return;
  }
  ShowVlcStatus();
}

void TTB::tMidiWatchTimer(TObject*) {
  if (!FStartedUp) {
    return;
  }
  // The other outputs first: a failing one is tried again about once a
  // second, whatever the MIDI output does.
  FOutputs->Retry();
  ShowOutputProblems();
  // The note stays for a whole period, also when the output is back at once.
  if (!FMTC->MissesChosenDevice()) {
    if (FShowsLoss) {
      lMidiStatus->SetCaption("");
      FShowsLoss = false;
    }
    return;
  }
  if (FMTC->OutputLost()) {
    lMidiStatus->SetCaption("MIDI-Ausgang verloren: " + FMTC->ChosenDeviceName());
    FShowsLoss = true;
  }
  // The generator ticks on meanwhile: the stream resumes at the current time.
  FMTC->ReopenChosenDevice();
}

void TTB::eDelayExit(TObject*) {
  if (!FStartedUp) {
    return;
  }
  const std::int32_t fallback = FSettings->GetInteger(kSlotDelay);
  FSettings->SetInteger(kSlotDelay, TryStrToInt(eDelay->GetText()).value_or(fallback));
  eDelay->SetText(IntToStr(FSettings->GetInteger(kSlotDelay)));
  ApplyDelay();
}

void TTB::ApplyDelay() {
  FTransport->SetDelayMs(FSettings->GetInteger(kSlotDelay) + FSettings->Extensions().MidiOffset);
}

void TTB::ShowOutputProblems() {
  const std::string problems = FOutputs->Problems();
  if (FShowsLoss || (!FShowsOutputProblem && !lMidiStatus->GetCaption().empty())) {
    return;
  }
  lMidiStatus->SetCaption(problems);
  FShowsOutputProblem = !problems.empty();
}

void TTB::bOutputsClick(TObject*) {
  if (!FStartedUp) {
    return;
  }
  const std::optional<TMTCExtensions> chosen =
      TOutputsDialog::ExecuteOutputs(FSettings->Extensions(), CurrentOutputChoices(), this);
  if (!chosen) {
    return;
  }
  FSettings->Extensions() = *chosen;
  ApplyDelay();
  FOutputs->Apply(*chosen);
  ShowOutputProblems();
  // Saved at once, as the other dialogs' settings are.
  FSettings->Save();
}

TVlcFollowSettings TTB::GetVlcFollowSettings() const {
  TVlcFollowSettings settings;
  if (FSettings != nullptr) {
    const TMTCExtensions& extensions = FSettings->Extensions();
    settings.FollowVlc = extensions.FollowVlc;
    settings.Host = extensions.VlcHost;
    settings.Port = extensions.VlcPort;
    settings.RefusedPort = extensions.VlcPortRefused;
    settings.Password = FVlcPassword;
  }
  return settings;
}

void TTB::ApplyVlcFollowing() {
  // Each change starts over: the old remote asked with the old settings.
  const TMTCExtensions& extensions = FSettings->Extensions();
  std::optional<TVlcWebAddress> address;
  if (extensions.FollowVlc && extensions.VlcPortRefused.empty()) {
    address = TVlcWebAddress{extensions.VlcHost, static_cast<std::uint16_t>(extensions.VlcPort),
                             FVlcPassword};
  }
  FTransport->FollowPlayer(address);
  ShowVlcStatus();
}

void TTB::ShowVlcStatus() {
  if (FSettings == nullptr) {
    return;
  }
  const TMTCExtensions& extensions = FSettings->Extensions();
  if (extensions.FollowVlc && !extensions.VlcPortRefused.empty()) {
    lVlcStatus->SetCaption(kVlcPortRefusedText);
    return;
  }
  const TVLCWeb* remote = GetVlcWeb();
  lVlcStatus->SetCaption(VlcStatusText(extensions.FollowVlc,
                                       remote != nullptr ? remote->Snapshot() : TVlcWebSnapshot{},
                                       FTransport != nullptr && FTransport->PlayerPositionJumps()));
}

void TTB::bVlcSettingsClick(TObject*) {
  if (!FStartedUp) {
    return;
  }
  const std::optional<TVlcFollowSettings> chosen =
      TVlcSettingsDialog::ExecuteVlcSettings(GetVlcFollowSettings(), this);
  if (!chosen) {
    return;
  }
  TMTCExtensions& extensions = FSettings->Extensions();
  extensions.FollowVlc = chosen->FollowVlc;
  extensions.VlcHost = chosen->Host;
  extensions.VlcPort = chosen->Port;
  extensions.VlcPortRefused.clear();
  if (chosen->Password != FVlcPassword) {
    extensions.VlcPassword = chosen->Password.empty() ? "" : ProtectForUser(chosen->Password);
    FVlcPassword = chosen->Password;
  }
  ApplyVlcFollowing();
  // Saved at once: settings made in a dialog should not wait for the window
  // to close.
  FSettings->Save();
}

void TTB::bVlcStartClick(TObject*) {
  if (!FStartedUp) {
    return;
  }
  TMTCExtensions& extensions = FSettings->Extensions();
  const std::optional<TVlcWebAddress> started = StartVlcForUser(GetHandle(), extensions.VlcPath);
  if (!started) {
    return;
  }
  // Following stays on for the next start, which then opens without VLC;
  // the address of this run, its password above all, is never stored.
  extensions.FollowVlc = true;
  FTransport->FollowPlayer(*started);
  ShowVlcStatus();
  FSettings->Save();
}
