#pragma once
// The dialog of following the player: on or off, and where its web interface
// answers (host, port, password). It tells a newcomer how to turn that
// interface on in VLC.
#include <cstdint>
#include <optional>
#include <string>

#include "framework/Button.h"
#include "framework/CheckBox.h"
#include "framework/Edit.h"
#include "framework/Form.h"
#include "framework/Label.h"

// What the dialog shows and returns; the password in the clear, as typed.
struct TVlcFollowSettings {
  bool FollowVlc = false;
  std::string Host;
  std::int32_t Port = 0;
  // In: the stored one, never shown. Out: kept when the field is left
  // empty, the new text otherwise, empty after "Passwort l\xF6schen".
  std::string Password;
  // The settings file's text when it names no port: shown to be mended.
  std::string RefusedPort;
};

// The port that the text names: decimal digits only, 1 to 65535.
std::optional<std::int32_t> ParsePort(const std::string& text);

class TVlcSettingsDialog : public TForm {
 public:
  explicit TVlcSettingsDialog(TComponent* owner);

  const char* ClassName() const override { return "TVlcSettingsDialog"; }

  // Creates the dialog with the owner (none: the caller's alone), runs it
  // and frees it; the settings as the user left them after OK, nothing after
  // "Abbrechen", Escape or the close button.
  static std::optional<TVlcFollowSettings> ExecuteVlcSettings(const TVlcFollowSettings& current,
                                                              TComponent* owner);
  std::optional<TVlcFollowSettings> RunSettings(const TVlcFollowSettings& current);

  // The components, in the order of the form description.
  TCheckBox* cbFollowVlc;
  TLabel* lHost;
  TEdit* eHost;
  TLabel* lPort;
  TEdit* ePort;
  TLabel* lPassword;
  TEdit* ePassword;
  // Says that a password is stored, which the field never shows.
  TLabel* lPasswordStored;
  TButton* bClearPassword;
  TLabel* lHelp;
  TButton* bOk;
  TButton* bCancel;

  // Ends the run with OK only for values that can be used; otherwise says
  // what is wrong and leaves the dialog open.
  void bOkClick(TObject* sender);
  // The stored password goes when OK is pressed with the field empty.
  void bClearPasswordClick(TObject* sender);

 private:
  void CreateComponents();
  void ShowStoredPassword(bool stored);

  bool FPasswordStored = false;
};
