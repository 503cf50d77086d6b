/*
 * Checks how a check box's state and its click event relate on the headless backend. A simulated
 * click toggles the state and then fires OnClick, while SetChecked changes the state silently. The
 * state lives in the box before a native control exists and carries over when SetParent makes one.
 */
#if !defined(_WIN32)

#include "framework/CheckBox.h"

#include "HeadlessApp.h"
#include "framework/Button.h"

namespace {

using CheckBoxTest = HeadlessApp;

TEST_F(CheckBoxTest, AClickTogglesTheBoxAndItsEventSeesTheNewState) {
  auto& form = app->CreateForm<TForm>();
  auto& box = form.Create<TCheckBox>();
  box.SetParent(&form);
  box.SetCaption("VLC folgen");
  std::vector<bool> seen;
  box.OnClick = [&](TObject* sender) {
    EXPECT_EQ(sender, &box);
    // Reading the state inside the handler is what shows that the toggle comes before the event.
    seen.push_back(box.GetChecked());
  };
  headless::Click(box);
  headless::Click(box);
  headless::Click(box);
  // The box starts unchecked, so three clicks give true, false, true.
  EXPECT_EQ(seen, (std::vector<bool>{true, false, true}));
  EXPECT_TRUE(box.GetChecked());
  EXPECT_EQ(form.GetActiveControl(), &box);
}

TEST_F(CheckBoxTest, SettingTheBoxInCodeFiresNoEventAndReachesALaterNativeBox) {
  auto& form = app->CreateForm<TForm>();
  auto& box = form.Create<TCheckBox>();
  int clicks = 0;
  box.OnClick = [&clicks](TObject*) { ++clicks; };
  box.SetChecked(true);
  EXPECT_TRUE(box.GetChecked());
  box.SetParent(&form);
  ASSERT_NE(box.GetImpl(), nullptr);
  EXPECT_TRUE(box.GetChecked());
  box.SetChecked(false);
  EXPECT_FALSE(box.GetChecked());
  EXPECT_EQ(clicks, 0);
}

TEST_F(CheckBoxTest, ADisabledBoxIgnoresClicks) {
  auto& form = app->CreateForm<TForm>();
  auto& box = form.Create<TCheckBox>();
  box.SetParent(&form);
  box.SetEnabled(false);
  headless::Click(box);
  EXPECT_FALSE(box.GetChecked());
}

}  // namespace

#endif
