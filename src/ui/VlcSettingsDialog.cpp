/*
 * Asks how the player is to be followed: whether at all, and the host, port and password of its
 * web interface. RunSettings fills the controls, waits in ShowModal and builds a new settings
 * object after OK, while every other way out returns nothing. The stored password is represented
 * only by the FPasswordStored flag, which ShowStoredPassword keeps in step with the label and the
 * clear button, and which decides at the end whether the old password is kept.
 */
#include "ui/VlcSettingsDialog.h"

#include "base/NumberText.h"
#include "framework/Application.h"
#include "framework/Place.h"
#include "platform/UniqueHandle.h"

namespace {

constexpr std::int32_t kMaxPort = 65535;

// What a newcomer who never turned on VLC's web interface has to do, and
// what another computer's VLC costs. VLC shows its settings in the user's
// language; the German names are used.
constexpr const char* kHelp =
    "VLC folgen braucht VLCs Web-Oberfl\xE4"
    "che: in VLC Werkzeuge > Einstellungen, unten \"Alle\" w\xE4hlen, Interface > "
    "Hauptinterfaces: \"Web\" ankreuzen, unter Hauptinterfaces > Lua das "
    "Lua-HTTP-Passwort setzen (hier eintragen), VLC neu starten. Ein anderer "
    "Rechner als 127.0.0.1 geht, aber VLCs Web-Oberfl\xE4"
    "che schickt das Passwort unverschl\xFCsselt \xFC"
    "bers Netz.";

}  // namespace

// Only one to five digits reach the conversion, so signs, spaces and other notations are refused
// whatever TryStrToInt would accept, and the largest number possible is 99999. The range check
// then drops "0" and "65536".
std::optional<std::int32_t> ParsePort(const std::string& text) {
  if (text.empty() || text.size() > 5 ||
      text.find_first_not_of("0123456789") != std::string::npos) {
    return std::nullopt;
  }
  const std::optional<std::int32_t> port = TryStrToInt(text);
  if (!port || *port < 1 || *port > kMaxPort) {
    return std::nullopt;
  }
  return port;
}

TVlcSettingsDialog::TVlcSettingsDialog(TComponent* owner) : TForm(owner) {
  SetName("VlcSettings");
  CreateComponents();
}

void TVlcSettingsDialog::CreateComponents() {
  SetCaption("VLC folgen");
  SetClientSize(312, 286);
  SetBorderStyle(bsDialog);
  SetPosition(poMainFormCenter);
  SetColor(clBtnFace);
  SetFont(TFont{"Tahoma", -11});

  cbFollowVlc = &Place<TCheckBox>(*this, "cbFollowVlc", 8, 8, 200, 17);
  cbFollowVlc->SetCaption("VLC folgen");
  cbFollowVlc->SetTabOrder(0);

  lHost = &Place<TLabel>(*this, "lHost", 8, 38, 60, 13);
  lHost->SetCaption("Host");
  eHost = &Place<TEdit>(*this, "eHost", 72, 35, 232, 21);
  eHost->SetTabOrder(1);

  lPort = &Place<TLabel>(*this, "lPort", 8, 65, 60, 13);
  lPort->SetCaption("Port");
  ePort = &Place<TEdit>(*this, "ePort", 72, 62, 56, 21);
  // As many characters as ParsePort accepts.
  ePort->SetMaxLength(5);
  ePort->SetTabOrder(2);

  lPassword = &Place<TLabel>(*this, "lPassword", 8, 92, 60, 13);
  lPassword->SetCaption("Passwort");
  ePassword = &Place<TEdit>(*this, "ePassword", 72, 89, 232, 21);
  ePassword->SetPasswordChar('*');
  ePassword->SetTabOrder(3);

  lPasswordStored = &Place<TLabel>(*this, "lPasswordStored", 72, 118, 128, 13);
  lPasswordStored->SetCaption("Ein Passwort ist gespeichert.");
  bClearPassword = &Place<TButton>(*this, "bClearPassword", 204, 113, 100, 23);
  bClearPassword->SetCaption("Passwort l\xF6schen");
  bClearPassword->SetTabOrder(4);
  bClearPassword->OnClick = [this](TObject* sender) { bClearPasswordClick(sender); };

  // Several lines: a label of fixed size, which the system wraps.
  lHelp = &Place<TLabel>(*this, "lHelp", 8, 142, 296, 104);
  // Auto-size goes off before the bounds are set again and the long caption arrives; otherwise the
  // label could fit itself to the text instead of keeping its 296 by 104 pixels.
  lHelp->SetAutoSize(false);
  lHelp->SetBounds(8, 142, 296, 104);
  lHelp->SetCaption(kHelp);

  bOk = &Place<TButton>(*this, "bOk", 148, 253, 75, 25);
  bOk->SetCaption("OK");
  bOk->SetDefault(true);
  bOk->SetTabOrder(5);
  bOk->OnClick = [this](TObject* sender) { bOkClick(sender); };

  bCancel = &Place<TButton>(*this, "bCancel", 229, 253, 75, 25);
  bCancel->SetCaption("Abbrechen");
  bCancel->SetCancel(true);
  bCancel->SetModalResult(mrCancel);
  bCancel->SetTabOrder(6);
}

std::optional<TVlcFollowSettings> TVlcSettingsDialog::ExecuteVlcSettings(
    const TVlcFollowSettings& current, TComponent* owner) {
  if (owner == nullptr) {
    TOwned<TVlcSettingsDialog> dialog = TComponent::Make<TVlcSettingsDialog>();
    return dialog->RunSettings(current);
  }
  TVlcSettingsDialog& dialog = owner->Create<TVlcSettingsDialog>();
  // Frees the dialog on every way out, an exception included, after the result has been formed.
  ScopeGuard free([owner, &dialog] { owner->FreeComponent(dialog); });
  return dialog.RunSettings(current);
}

std::optional<TVlcFollowSettings> TVlcSettingsDialog::RunSettings(
    const TVlcFollowSettings& current) {
  cbFollowVlc->SetChecked(current.FollowVlc);
  eHost->SetText(current.Host);
  // A port text that was refused earlier is shown again instead of the number, so the user can
  // correct it; bOkClick checks it like typed text.
  ePort->SetText(current.RefusedPort.empty() ? IntToStr(current.Port) : current.RefusedPort);
  // The stored password never goes back into a window's text, where any
  // program could read it.
  ePassword->SetText("");
  ShowStoredPassword(!current.Password.empty());
  if (ShowModal() != mrOk) {
    return std::nullopt;
  }
  // Built afresh rather than copied from current, so a refused port text is not carried along.
  TVlcFollowSettings result;
  result.FollowVlc = cbFollowVlc->GetChecked();
  result.Host = eHost->GetText();
  result.Port = ParsePort(ePort->GetText()).value_or(current.Port);
  const std::string typed = ePassword->GetText();
  // Typed text wins. With an empty field the former password stays as long as the flag is set;
  // after the clear button the result is empty.
  result.Password = !typed.empty() ? typed : FPasswordStored ? current.Password : std::string();
  return result;
}

// The one place that changes the flag, so that label, button and result agree.
void TVlcSettingsDialog::ShowStoredPassword(bool stored) {
  FPasswordStored = stored;
  lPasswordStored->SetVisible(stored);
  bClearPassword->SetEnabled(stored);
}

// Clears nothing but the dialog's own state: the stored password goes only with OK, and cancelling
// keeps it. The focus moves on to the field for a new one.
void TVlcSettingsDialog::bClearPasswordClick(TObject*) {
  ShowStoredPassword(false);
  ePassword->SetFocus();
}

// Port first, then host; the first failure gets the focus and leaves the dialog open. An empty
// password is accepted, since it may mean keeping the stored one.
void TVlcSettingsDialog::bOkClick(TObject*) {
  if (!ParsePort(ePort->GetText())) {
    ShowMessage("Der Port muss eine Zahl von 1 bis 65535 sein.");
    ePort->SetFocus();
    return;
  }
  if (eHost->GetText().empty()) {
    ShowMessage("Bitte einen Host angeben, meist 127.0.0.1.");
    eHost->SetFocus();
    return;
  }
  SetModalResult(mrOk);
}
