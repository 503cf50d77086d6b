/*
 * Checks a list box's entries, selection and click events on the headless backend. Entries and
 * selection set in code fire no event, while simulated clicks select an entry and then report it.
 * What is set before the list has a parent is kept and handed to the native list when SetParent
 * makes one. The fixture logs both events with the index selected at that moment.
 */
#if !defined(_WIN32)

#include "framework/ListBox.h"

#include <string>
#include <vector>

#include "HeadlessApp.h"

namespace {

class ListBoxTest : public HeadlessApp {
 protected:
  // The base set-up must come first, because it makes the application that creates the form.
  void SetUp() override {
    HeadlessApp::SetUp();
    form = &app->CreateForm<TForm>();
    list = &form->Create<TListBox>();
    list->SetParent(form);
    list->OnClick = [this](TObject* sender) {
      EXPECT_EQ(sender, list);
      // Logs the index as read inside the handler, which shows that the selection changes before
      // the event.
      events.push_back("click " + std::to_string(list->GetItemIndex()));
    };
    list->OnDblClick = [this](TObject*) {
      events.push_back("double " + std::to_string(list->GetItemIndex()));
    };
  }

  // Reads the entries back one by one through the list, so a comparison also covers their order.
  std::vector<std::string> Items() const {
    std::vector<std::string> items;
    for (int i = 0; i < list->GetCount(); ++i) {
      items.push_back(list->GetItem(i));
    }
    return items;
  }

  TForm* form = nullptr;
  TListBox* list = nullptr;
  std::vector<std::string> events;
};

TEST_F(ListBoxTest, EntriesKeepTheOrderTheyCameInAndOneAtMostIsSelected) {
  // An index of -1 stands for no selection.
  EXPECT_EQ(list->GetItemIndex(), -1);
  EXPECT_EQ(list->GetItemHeight(), 13);
  for (const char* name : {"Zeta", "Alpha", "Mitte"}) {
    list->AddItem(name);
  }
  EXPECT_EQ(Items(), (std::vector<std::string>{"Zeta", "Alpha", "Mitte"}));
  list->SetItemIndex(2);
  EXPECT_EQ(list->GetItemIndex(), 2);
  list->SetItemIndex(0);
  EXPECT_EQ(list->GetItemIndex(), 0);
  // An index outside the entries selects none, as the native list does.
  for (int outside : {3, -1, -7}) {
    // Selects a real entry first, so that the -1 afterwards comes from the outside index and not
    // from the round before.
    list->SetItemIndex(1);
    list->SetItemIndex(outside);
    EXPECT_EQ(list->GetItemIndex(), -1) << outside;
  }
  list->SetItemIndex(1);
  list->Clear();
  EXPECT_EQ(list->GetCount(), 0);
  EXPECT_EQ(list->GetItemIndex(), -1);
  // None of the selections or the clearing above came from a click, so nothing was logged.
  EXPECT_TRUE(events.empty());
}

TEST_F(ListBoxTest, WhatWasSetBeforeTheNativeListExistedReachesIt) {
  TListBox& late = form->Create<TListBox>();
  late.AddItem("eins");
  late.AddItem("zwei");
  late.SetItemIndex(1);
  late.SetItemHeight(17);
  // Without a parent there is no native list yet, so the values so far are held by the control.
  EXPECT_EQ(late.GetImpl(), nullptr);
  late.SetParent(form);
  ASSERT_NE(late.GetImpl(), nullptr);
  EXPECT_EQ(late.GetItemIndex(), 1);
  EXPECT_EQ(late.GetItemHeight(), 17);
  EXPECT_EQ(late.GetItem(0), "eins");
}

TEST_F(ListBoxTest, AClickSelectsAndADoubleClickFiresItsEventOnTheClickedEntry) {
  for (const char* name : {"a", "b", "c"}) {
    list->AddItem(name);
  }
  headless::ClickItem(*list, 1);
  EXPECT_TRUE(list->Focused());
  // A double click first counts as a click on its entry, so click 2 comes before double 2.
  headless::DoubleClickItem(*list, 2);
  EXPECT_EQ(events, (std::vector<std::string>{"click 1", "click 2", "double 2"}));
  EXPECT_EQ(list->GetItemIndex(), 2);
}

TEST_F(ListBoxTest, ADisabledListOrAListOnADisabledFormTakesNoClicks) {
  list->AddItem("a");
  list->SetEnabled(false);
  headless::DoubleClickItem(*list, 0);
  // The list is enabled again, so in the second half only the form's state can block the click.
  list->SetEnabled(true);
  form->SetEnabled(false);
  headless::DoubleClickItem(*list, 0);
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(list->GetItemIndex(), -1);
}

}  // namespace

#endif
