// The dialog of following the player on its own: what it shows, how it is
// left, and the port it refuses.
#if !defined(_WIN32)

#include "ui/VlcSettingsDialog.h"

#include <functional>
#include <optional>
#include <string>

#include "framework/HeadlessApp.h"

namespace {

class VlcSettingsDialogTest : public HeadlessApp {
 protected:
  // Runs the dialog with the input arriving once it is open.
  std::optional<TVlcFollowSettings> RunWith(const std::function<void(TVlcSettingsDialog&)>& input) {
    // Filled in after the callback is queued but before RunSettings enters the modal loop, in
    // which the callback runs. The reference capture lets it see the later value.
    TVlcSettingsDialog* dialog = nullptr;
    headless::After(20, [&] {
      ASSERT_NE(dialog, nullptr);
      EXPECT_TRUE(dialog->IsModal());
      input(*dialog);
    });
    // Owns the dialog until this function returns, which keeps the raw pointer good for the whole
    // modal run.
    TOwned<TVlcSettingsDialog> owned = TComponent::Make<TVlcSettingsDialog>();
    dialog = owned.get();
    return dialog->RunSettings(current);
  }

  // Following off, host, port, stored password and refused port, in this order. The password "alt"
  // makes the dialog start with one stored; tests overwrite single fields before they call
  // RunWith.
  TVlcFollowSettings current{false, "127.0.0.1", 8080, "alt", ""};
};

TEST_F(VlcSettingsDialogTest, ItShowsTheCurrentSettingsAndHidesThePassword) {
  RunWith([this](TVlcSettingsDialog& d) {
    EXPECT_EQ(d.GetCaption(), "VLC folgen");
    EXPECT_EQ(d.cbFollowVlc->GetCaption(), "VLC folgen");
    EXPECT_EQ(d.cbFollowVlc->GetChecked(), current.FollowVlc);
    EXPECT_EQ(d.lHost->GetCaption(), "Host");
    EXPECT_EQ(d.eHost->GetText(), current.Host);
    EXPECT_EQ(d.lPort->GetCaption(), "Port");
    EXPECT_EQ(d.ePort->GetText(), std::to_string(current.Port));
    EXPECT_EQ(d.lPassword->GetCaption(), "Passwort");
    // The stored password is never put back as text; a note says it is there.
    EXPECT_EQ(d.ePassword->GetText(), "");
    EXPECT_TRUE(d.lPasswordStored->GetVisible());
    EXPECT_EQ(d.lPasswordStored->GetCaption(), "Ein Passwort ist gespeichert.");
    EXPECT_EQ(d.bClearPassword->GetCaption(), "Passwort l\xF6schen");
    EXPECT_TRUE(d.bClearPassword->GetEnabled());
    // A character other than 0 means that the edit shows it in place of the text typed; the host,
    // by contrast, stays readable.
    EXPECT_NE(d.ePassword->GetPasswordChar(), 0);
    EXPECT_EQ(d.eHost->GetPasswordChar(), 0);
    EXPECT_EQ(d.bOk->GetCaption(), "OK");
    EXPECT_TRUE(d.bOk->GetDefault());
    EXPECT_EQ(d.bCancel->GetCaption(), "Abbrechen");
    EXPECT_TRUE(d.bCancel->GetCancel());
    // A newcomer learns where VLC's web interface is turned on, and that
    // another computer's VLC gets the password unencrypted.
    const std::string help = d.lHelp->GetCaption();
    // Only the key words are looked for, so the help text can be reworded as long as it still
    // names the steps.
    for (const char* part : {"Einstellungen", "\"Alle\"", "Interface", "Hauptinterfaces", "\"Web\"",
                             "Lua-HTTP-Passwort", "127.0.0.1", "unverschl\xFCsselt"}) {
      EXPECT_NE(help.find(part), std::string::npos) << part;
    }
    EXPECT_EQ(d.GetActiveControl(), d.cbFollowVlc);
    headless::PressEscape(d);
  });
}

// One way of leaving the dialog and what RunSettings must return for it; an empty result stands
// for leaving without taking over the input.
struct LeaveCase {
  const char* name;
  std::function<void(TVlcSettingsDialog&)> input;
  std::optional<TVlcFollowSettings> result;
};

// Compares the four values a user can set. RefusedPort is left out, so a difference there does not
// fail a case.
bool operator==(const TVlcFollowSettings& a, const TVlcFollowSettings& b) {
  return a.FollowVlc == b.FollowVlc && a.Host == b.Host && a.Port == b.Port &&
         a.Password == b.Password;
}

TEST_F(VlcSettingsDialogTest, OKReturnsWhatWasEnteredAndEveryOtherWayOutNothing) {
  // Fills in all fields but does not close the dialog; the cases add the way out. The click turns
  // following from off to on, and typing replaces the text already in a field, giving 9090 and not
  // 80809090.
  const auto enter = [](TVlcSettingsDialog& d) {
    headless::Click(*d.cbFollowVlc);
    headless::Type(*d.eHost, "localhost");
    headless::Type(*d.ePort, "9090");
    headless::Type(*d.ePassword, "geheim");
  };
  const TVlcFollowSettings entered{true, "localhost", 9090, "geheim", ""};
  // The unchanged case expects the password "alt" back although its field is shown empty: an
  // untouched field means keep, not remove.
  const LeaveCase cases[] = {
      {"OK unchanged", [](TVlcSettingsDialog& d) { headless::Click(*d.bOk); }, current},
      {"entered, OK",
       [&](TVlcSettingsDialog& d) {
         enter(d);
         headless::Click(*d.bOk);
       },
       entered},
      {"entered, Enter",
       [&](TVlcSettingsDialog& d) {
         enter(d);
         headless::PressEnter(d);
       },
       entered},
      {"entered, Escape",
       [&](TVlcSettingsDialog& d) {
         enter(d);
         headless::PressEscape(d);
       },
       std::nullopt},
      {"entered, Abbrechen",
       [&](TVlcSettingsDialog& d) {
         enter(d);
         headless::Click(*d.bCancel);
       },
       std::nullopt},
      {"entered, close button",
       [&](TVlcSettingsDialog& d) {
         enter(d);
         headless::CloseForm(d);
       },
       std::nullopt},
  };
  // The cases do not affect one another, since RunWith makes a new dialog each time and current
  // stays as it is.
  for (const LeaveCase& c : cases) {
    const std::optional<TVlcFollowSettings> result = RunWith(c.input);
    EXPECT_EQ(result.has_value(), c.result.has_value()) << c.name;
    // Both must hold a value before they are dereferenced; a mismatch has already been reported by
    // the check above.
    if (result && c.result) {
      EXPECT_TRUE(*result == *c.result)
          << c.name << ": " << result->FollowVlc << " " << result->Host << " " << result->Port
          << " " << result->Password;
    }
  }
  EXPECT_TRUE(headless::MessageBoxes().empty());
}

// Because the stored password is not shown, an empty field alone cannot say whether to keep or
// remove it. The button says remove, and a text typed afterwards still wins.
TEST_F(VlcSettingsDialogTest, AnEmptyFieldKeepsTheStoredPasswordATextReplacesItTheButtonRemovesIt) {
  struct Case {
    const char* Name;
    std::string Stored;
    std::function<void(TVlcSettingsDialog&)> Input;
    std::string Password;
  };
  const auto clear = [](TVlcSettingsDialog& d) { headless::Click(*d.bClearPassword); };
  const Case cases[] = {
      {"left empty", "alt", [](TVlcSettingsDialog&) {}, "alt"},
      {"a new text", "alt", [](TVlcSettingsDialog& d) { headless::Type(*d.ePassword, "neu"); },
       "neu"},
      {"removed", "alt", clear, ""},
      {"removed, then a new text", "alt",
       [&](TVlcSettingsDialog& d) {
         clear(d);
         headless::Type(*d.ePassword, "neu");
       },
       "neu"},
      {"none stored", "", [](TVlcSettingsDialog&) {}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    current.Password = c.Stored;
    const std::optional<TVlcFollowSettings> result = RunWith([&](TVlcSettingsDialog& d) {
      EXPECT_EQ(d.ePassword->GetText(), "");
      // The note and the button depend on a password being stored: with none, the note is hidden
      // and the button disabled.
      EXPECT_EQ(d.lPasswordStored->GetVisible(), !c.Stored.empty());
      EXPECT_EQ(d.bClearPassword->GetEnabled(), !c.Stored.empty());
      c.Input(d);
      // Whatever the input did, the stored password must not turn up in the field. Searching for
      // an empty string would succeed at position 0 in any text, so with none stored a "-" is
      // looked for, which no case types.
      EXPECT_EQ(d.ePassword->GetText().find(c.Stored.empty() ? "-" : c.Stored), std::string::npos);
      headless::Click(*d.bOk);
    });
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->Password, c.Password);
  }
}

// The text from the file is shown in place of the port number 8080. The first OK is refused with a
// message and leaves the dialog open, so the same run can correct the port to 8081 and press OK
// again.
TEST_F(VlcSettingsDialogTest, APortTheSettingsFileRefusedIsShownToBeMended) {
  current.RefusedPort = "achtzig";
  const std::optional<TVlcFollowSettings> result = RunWith([](TVlcSettingsDialog& d) {
    EXPECT_EQ(d.ePort->GetText(), "achtzig");
    headless::Click(*d.bOk);
    ASSERT_EQ(headless::MessageBoxes().size(), 1u);
    headless::Type(*d.ePort, "8081");
    headless::Click(*d.bOk);
  });
  ASSERT_TRUE(result.has_value());
  EXPECT_EQ(result->Port, 8081);
}

TEST_F(VlcSettingsDialogTest, AnUnusablePortIsRefusedWithAMessageAndTheDialogStaysOpen) {
  // The numbers lie just outside 1 to 65535 or well above it. The texts show that blanks, a "$" or
  // a sign are not accepted either: "+80" is refused although 80 itself would be a valid port.
  for (const char* port : {"0", "65536", "99999", "", "abc", "80 80", "$50", "-1", "+80"}) {
    headless::ClearMessageBoxes();
    const std::optional<TVlcFollowSettings> result = RunWith([port](TVlcSettingsDialog& d) {
      // Typing an empty text would leave the old 8080 in the field and OK would accept it. The
      // backspace empties the field instead.
      headless::Type(*d.ePort, std::string(port).empty() ? "\b" : port);
      headless::Click(*d.bOk);
      EXPECT_TRUE(d.GetVisible()) << port;
      // The focus has to be on the port, ready for the correction.
      EXPECT_EQ(d.GetActiveControl(), d.ePort) << port;
      headless::PressEscape(d);
    });
    EXPECT_FALSE(result.has_value()) << port;
    ASSERT_EQ(headless::MessageBoxes().size(), 1u) << port;
    EXPECT_EQ(headless::MessageBoxes()[0].Text, "Der Port muss eine Zahl von 1 bis 65535 sein.");
  }
}

// Goes through Enter, which has to make the same checks as a click on OK. The first Enter is
// refused with the host emptied, the second closes the dialog, so exactly one message is left.
TEST_F(VlcSettingsDialogTest, AnEmptyHostIsRefusedToo) {
  const std::optional<TVlcFollowSettings> result = RunWith([](TVlcSettingsDialog& d) {
    headless::Type(*d.eHost, "\b");
    headless::PressEnter(d);
    EXPECT_TRUE(d.GetVisible());
    headless::Type(*d.eHost, "127.0.0.1");
    headless::PressEnter(d);
  });
  ASSERT_TRUE(result.has_value());
  EXPECT_EQ(result->Host, "127.0.0.1");
  ASSERT_EQ(headless::MessageBoxes().size(), 1u);
  EXPECT_NE(headless::MessageBoxes()[0].Text.find("Host"), std::string::npos);
}

// Tests the parser by itself. Leading zeros are allowed, so "00080" gives 80, while a blank at the
// end, a hexadecimal prefix or a number above 65535 gives no port.
TEST(ParsePort, DecimalPortsFromOneTo65535Only) {
  struct Case {
    const char* text;
    std::optional<std::int32_t> port;
  };
  const Case cases[] = {{"1", 1},
                        {"8080", 8080},
                        {"65535", 65535},
                        {"00080", 80},
                        {"0", std::nullopt},
                        {"65536", std::nullopt},
                        {"", std::nullopt},
                        {"0x50", std::nullopt},
                        {"8080 ", std::nullopt},
                        {"123456", std::nullopt}};
  for (const Case& c : cases) {
    // Compares optionals, so a refused text must give no value at all; a returned 0 would count as
    // a failure.
    EXPECT_EQ(ParsePort(c.text), c.port) << c.text;
  }
}

}  // namespace

#endif
