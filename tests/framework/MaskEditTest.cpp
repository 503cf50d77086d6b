/*
 * Checks a masked edit on a form: what it shows, what it reads as, and how typing fills it.
 * GetEditText gives the shown text with underscores, GetText the stored one with spaces in the
 * blank places.
 */
#if !defined(_WIN32)

#include "framework/MaskEdit.h"

#include "HeadlessApp.h"

namespace {

class TMaskForm : public TForm {
 public:
  explicit TMaskForm(TComponent* owner) : TForm(owner) {
    edit = &Create<TMaskEdit>();
    edit->SetParent(this);
    edit->SetEditMask("!90:00:00:00;1;_");
    edit->SetText("  :  :  :  ");
  }
  TMaskEdit* edit;
};

using MaskEditTest = HeadlessApp;

TEST_F(MaskEditTest, AnEmptyTimeShowsUnderscoresAndReadsAsSpaces) {
  auto& form = app->CreateForm<TMaskForm>();
  EXPECT_EQ(form.edit->GetEditText(), "__:__:__:__");
  EXPECT_EQ(form.edit->GetText(), "  :  :  :  ");
  // The mask sets the limit, as eleven places hold eight digits and three colons.
  EXPECT_EQ(form.edit->GetMaxLength(), 11);
}

TEST_F(MaskEditTest, AnAssignedTimeIsShownAsItIs) {
  auto& form = app->CreateForm<TMaskForm>();
  form.edit->SetText("00:01:02:03");
  EXPECT_EQ(form.edit->GetEditText(), "00:01:02:03");
  EXPECT_EQ(form.edit->GetText(), "00:01:02:03");
}

TEST_F(MaskEditTest, TypingFillsThePlacesInOrderAndRefusesLetters) {
  auto& form = app->CreateForm<TMaskForm>();
  // The x is refused without using up a place, so the 3 goes straight after the colon.
  headless::Type(*form.edit, "12x345");
  EXPECT_EQ(form.edit->GetEditText(), "12:34:5_:__");
  // The edit still has the focus, so the caret stands behind the 5 and only that digit is blanked.
  headless::Type(*form.edit, "\b");
  EXPECT_EQ(form.edit->GetEditText(), "12:34:__:__");
  EXPECT_EQ(form.edit->GetText(), "12:34:  :  ");
}

}  // namespace

#endif
