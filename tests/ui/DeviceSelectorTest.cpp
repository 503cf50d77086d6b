/*
 * Drives the modal device selection dialog on the headless backend and checks what it shows and
 * what it returns. A device information double is handed in, the user's input is queued first, and
 * the blocking dialog call then runs until that input closes it. The input finds the dialog as the
 * newest component of the main form, and the tests afterwards check that the component is gone
 * again. A second double also answers for loudness, which decides whether the slider is visible.
 */
#if !defined(_WIN32)

#include "ui/DeviceSelector.h"

#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "../framework/HeadlessApp.h"
#include "platform/Api.h"
#include "platform/Exception.h"

namespace {

// The literal is split after \xFC because a hex escape takes as many hex digits as follow: the b
// and e of "bergeben" would be read into it. \xE4 needs no split, since t is no hex digit.
constexpr char kNoList[] =
    "Es wurde keine Ger\xE4teliste \xFC"
    "bergeben";
// Split for the same reason, here before "ber". The ampersand marks the n as the access key.
constexpr char kTake[] =
    "\xDC"
    "ber&nehmen";

// Device information as the port gives it: names and the device in use.
class TDeviceListDouble : public TFakedInterfacedObject, public IDeviceInformation {
 public:
  // The index is not checked against the names, so a test can name a device in use that the list
  // does not hold, such as 5 or -1 with three names.
  TDeviceListDouble(TStrArray names, std::int32_t current)
      : names_(std::move(names)), current_(current) {}

  // Hands out a copy, so the dialog cannot change the double's list. The flag is read at the call,
  // which lets a test arm the failure after construction.
  TStrArray GetDeviceNames() override {
    if (failNames) {
      throw Exception("Liste kaputt");
    }
    return names_;
  }
  std::int32_t GetCurrentDevice() override { return current_; }

  bool failNames = false;

 private:
  TStrArray names_;
  std::int32_t current_;
};

// The same, offering each device's loudness as well.
class TDeviceVolumeDouble : public TDeviceListDouble, public IDeviceVolume {
 public:
  // The levels are keyed by device index and need an entry for each device that the dialog is
  // going to ask about.
  TDeviceVolumeDouble(TStrArray names, std::int32_t current, std::map<std::int32_t, double> levels)
      : TDeviceListDouble(std::move(names), current), levels_(std::move(levels)) {}

  // The query is recorded before the lookup, so it shows in asked even if the lookup fails. at()
  // throws for a device without a level, where operator[] would quietly insert 0.0 and hide a
  // query for the wrong device.
  double GetLoudness(std::int32_t device) override {
    asked.push_back(device);
    return levels_.at(device);
  }

  // The queried devices in call order, repeats included, so a test can compare both which device
  // was asked and how often.
  std::vector<std::int32_t> asked;

 protected:
  // Makes loudness discoverable by interface id. The cast to IDeviceVolume* has to come before the
  // conversion to void*: it moves the pointer to that base, while a bare this would give the
  // address of another base and calls would go through the wrong table. Other ids go on to the
  // base class.
  void* FindInterface(const TGUID& iid) override {
    if (iid == IDeviceVolume::IID) {
      return static_cast<IDeviceVolume*>(this);
    }
    return TDeviceListDouble::FindInterface(iid);
  }

 private:
  std::map<std::int32_t, double> levels_;
};

// Top-level windows of the dialog's class that exist now.
int DialogWindows() {
  // EnumWindows takes a plain function pointer, so the lambda cannot capture anything; the address
  // of the counter travels through the LPARAM instead.
  int count = 0;
  EnumWindows(
      [](HWND window, LPARAM found) -> BOOL {
        // Zeroed, so if the class name cannot be read the buffer is an empty string and does not
        // match.
        char name[64] = {};
        GetClassNameA(window, name, sizeof name);
        if (std::string(name) == "TSelectDevice") {
          ++*reinterpret_cast<int*>(found);
        }
        // TRUE keeps the enumeration going; FALSE would end it at the first window.
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&count));
  return count;
}

// The tests refer to these by index: 1 is "Loopback MIDI", mostly the device in use, and 2 is "USB
// Uno", mostly the one the user picks.
const TStrArray kThree{"Microsoft GS Wavetable Synth", "Loopback MIDI", "USB Uno"};

class DeviceDialog : public HeadlessApp {
 protected:
  // The base set-up comes first because app is used right after it. The main form owns the dialogs
  // that the tests open.
  void SetUp() override {
    HeadlessApp::SetUp();
    main = &app->CreateForm<TForm>();
    main->Show();
  }

  // The dialog of the run that is open now.
  TSelectDevice& Open() {
    // A new component goes to the end of its owner's list, so the dialog opened last has the
    // highest index. This holds as long as nothing else is added to main after it.
    auto* dialog = dynamic_cast<TSelectDevice*>(main->GetComponent(main->GetComponentCount() - 1));
    EXPECT_NE(dialog, nullptr);
    return *dialog;
  }

  // Runs the dialog on the device information; the input arrives once the
  // dialog is open.
  TDeviceSelection Run(IDeviceInformation* information,
                       const std::function<void(TSelectDevice&)>& input) {
    // Queued before the dialog runs, because ExecuteDeviceSelection returns only when the dialog
    // has closed. The input therefore has to end the dialog itself, by button, key or close;
    // otherwise the call would not come back.
    headless::After(20, [this, input] {
      TSelectDevice& dialog = Open();
      EXPECT_TRUE(dialog.GetVisible());
      input(dialog);
    });
    return TSelectDevice::ExecuteDeviceSelection(information, main);
  }

  static std::vector<std::string> Items(const TSelectDevice& dialog) {
    std::vector<std::string> items;
    for (int i = 0; i < dialog.DeviceList->GetCount(); ++i) {
      items.push_back(dialog.DeviceList->GetItem(i));
    }
    return items;
  }

  TForm* main = nullptr;
};

// The dialog is created but not run, so these are the values of its description before any device
// information has touched them.
TEST_F(DeviceDialog, TheDialogIsDescribedAsDesigned) {
  TSelectDevice& dialog = main->Create<TSelectDevice>();
  EXPECT_EQ(dialog.GetName(), "SelectDevice");
  EXPECT_EQ(dialog.GetCaption(), "MIDI Ger\xE4t");
  EXPECT_EQ(dialog.GetClientWidth(), 272);
  EXPECT_EQ(dialog.GetClientHeight(), 284);
  EXPECT_EQ(dialog.GetBorderStyle(), bsSizeToolWin);
  EXPECT_EQ(dialog.GetPosition(), poMainFormCenter);
  EXPECT_EQ(dialog.GetColor(), clBtnFace);
  EXPECT_EQ(dialog.GetFont(), (TFont{"Tahoma", -11}));
  // Creation order, which differs from the tab order checked below: bSave is second here and also
  // has tab position 1, while tbLoudness is last with position 2.
  const std::vector<std::string> order{"DeviceList", "bSave", "lHeaderSelected", "lActingDevice",
                                       "tbLoudness"};
  // An ASSERT, since the loop below indexes order by the component count and would read past its
  // end if there were more components.
  ASSERT_EQ(dialog.GetComponentCount(), static_cast<int>(order.size()));
  for (int i = 0; i < dialog.GetComponentCount(); ++i) {
    EXPECT_EQ(dialog.GetComponent(i)->GetName(), order[i]);
  }
  struct Row {
    TControl* control;
    const char* text;
    TRect bounds;
    TAnchors anchors;
    int tabOrder;  // -1: none
  };
  // The bounds read as left, top, width, height: bSave at 189 with width 75 ends at 264, which
  // leaves 8 of the 272 client pixels.
  const Row rows[] = {
      {dialog.DeviceList, "", {8, 8, 256, 218}, akLeft | akTop | akRight | akBottom, 0},
      {dialog.lHeaderSelected, "Gew\xE4hltes Device:", {8, 232, 89, 13}, akLeft | akBottom, -1},
      {dialog.lActingDevice, "DeviceName", {103, 232, 59, 13}, akLeft | akBottom, -1},
      {dialog.tbLoudness, "", {8, 251, 175, 45}, akLeft | akTop | akRight, 2},
      {dialog.bSave, kTake, {189, 251, 75, 25}, akRight | akBottom, 1},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(row.control->GetText(), row.text) << row.control->GetName();
    EXPECT_EQ(row.control->GetBoundsRect(), row.bounds) << row.control->GetName();
    EXPECT_EQ(row.control->GetAnchors(), row.anchors) << row.control->GetName();
    // The labels are no TWinControl and have no tab order, which the rows express as -1.
    auto* windowed = dynamic_cast<TWinControl*>(row.control);
    EXPECT_EQ(windowed != nullptr ? windowed->GetTabOrder() : -1, row.tabOrder)
        << row.control->GetName();
  }
  EXPECT_EQ(dialog.DeviceList->GetItemHeight(), 13);
  EXPECT_EQ(dialog.tbLoudness->GetMin(), 0);
  // The scale maps loudness 1.0 to 32768; a tick mark each 2048 divides it into 16 steps.
  EXPECT_EQ(dialog.tbLoudness->GetMax(), 32768);
  EXPECT_EQ(dialog.tbLoudness->GetFrequency(), 2048);
  EXPECT_EQ(dialog.tbLoudness->GetLineSize(), 0);
  EXPECT_TRUE(dialog.bSave->GetDefault());
  EXPECT_EQ(dialog.bSave->GetModalResult(), mrOk);
  EXPECT_EQ(dialog.bSave->GetAccessKey(), 'n');
  EXPECT_EQ(dialog.lActingDevice->GetTag(), 0);
  EXPECT_FALSE(dialog.GetVisible());
}

// The double offers no IDeviceVolume, so the slider stays hidden and the returned loudness is 0.
// The label's tag carries the index of the chosen device and agrees with the index returned by OK.
TEST_F(DeviceDialog, ThreeDevicesWithTheSecondInUseAreListedWithItMarked) {
  TDeviceListDouble devices(kThree, 1);
  const TDeviceSelection selection = Run(&devices, [&devices](TSelectDevice& dialog) {
    EXPECT_EQ(Items(dialog), kThree);
    EXPECT_EQ(dialog.DeviceList->GetItemIndex(), 1);
    EXPECT_EQ(dialog.lActingDevice->GetCaption(), "Loopback MIDI");
    EXPECT_EQ(dialog.lActingDevice->GetTag(), 1);
    EXPECT_FALSE(dialog.tbLoudness->GetVisible());
    EXPECT_EQ(dialog.GetDeviceInformation(), &devices);
    EXPECT_EQ(DialogWindows(), 1);
    headless::Click(*dialog.bSave);
  });
  EXPECT_EQ(selection.DeviceIndex, 1);
  EXPECT_EQ(selection.Loudness, 0.0f);
  // The dialog went with its run.
  EXPECT_EQ(main->GetComponentCount(), 0);
}

// One way of using the dialog and the index it should return; -1 stands for leaving without OK.
struct ChoiceCase {
  const char* name;
  std::function<void(TSelectDevice&)> input;
  std::int32_t deviceIndex;
};

// The list highlight and the choice are separate: a click moves the highlight, a double-click also
// sets the label and the choice. In the third case the highlight ends on 2 but the result is 0,
// the entry that was double-clicked.
TEST_F(DeviceDialog, OnlyADoubleClickChoosesAndOnlyOKReturnsTheChoice) {
  const ChoiceCase cases[] = {
      {"double-click on entry 2, then the button",
       [](TSelectDevice& d) {
         headless::DoubleClickItem(*d.DeviceList, 2);
         EXPECT_EQ(d.lActingDevice->GetCaption(), "USB Uno");
         headless::Click(*d.bSave);
       },
       2},
      {"single click on entry 2, then the button",
       [](TSelectDevice& d) {
         headless::ClickItem(*d.DeviceList, 2);
         EXPECT_EQ(d.DeviceList->GetItemIndex(), 2);
         EXPECT_EQ(d.lActingDevice->GetCaption(), "Loopback MIDI");
         headless::Click(*d.bSave);
       },
       1},
      {"double-click on entry 0, then a single click on 2, then Enter",
       [](TSelectDevice& d) {
         headless::DoubleClickItem(*d.DeviceList, 0);
         headless::ClickItem(*d.DeviceList, 2);
         // Enter works through bSave being the default button, whichever entry is highlighted.
         headless::PressEnter(d);
       },
       0},
      {"double-click on entry 2, then Alt+N",
       [](TSelectDevice& d) {
         headless::DoubleClickItem(*d.DeviceList, 2);
         headless::PressAccessKey(d, 'N');
       },
       2},
      {"double-click on entry 2, then the close button",
       [](TSelectDevice& d) {
         // The double-click has already changed the choice, so -1 shows that closing discards it
         // rather than returning the earlier device 1.
         headless::DoubleClickItem(*d.DeviceList, 2);
         headless::CloseForm(d);
       },
       -1},
      {"the close button at once", [](TSelectDevice& d) { headless::CloseForm(d); }, -1},
      {"double-click on entry 2, then Escape",
       [](TSelectDevice& d) {
         headless::DoubleClickItem(*d.DeviceList, 2);
         headless::PressEscape(d);
       },
       -1},
      {"Escape at once", [](TSelectDevice& d) { headless::PressEscape(d); }, -1},
  };
  for (const ChoiceCase& c : cases) {
    TDeviceListDouble devices(kThree, 1);
    EXPECT_EQ(Run(&devices, c.input).DeviceIndex, c.deviceIndex) << c.name;
    EXPECT_EQ(main->GetComponentCount(), 0) << c.name;
  }
}

// A device in use that has no entry in the list: past the end, negative, or index 0 of an empty
// list.
struct OutsideCase {
  TStrArray names;
  std::int32_t current;
};

// With no match the label keeps its design text and its tag stays 0, and OK returns that tag. So
// the result is 0 even for the empty list, where no device 0 exists; a caller cannot tell this
// from a real choice of the first device.
TEST_F(DeviceDialog, ADeviceInUseThatIsNotListedMarksNothingAndOKGivesDeviceZero) {
  const OutsideCase cases[] = {
      {kThree, 5},
      {kThree, -1},
      {{}, 0},
  };
  for (const OutsideCase& c : cases) {
    TDeviceListDouble devices(c.names, c.current);
    const TDeviceSelection selection = Run(&devices, [](TSelectDevice& dialog) {
      EXPECT_EQ(dialog.DeviceList->GetItemIndex(), -1);
      EXPECT_EQ(dialog.lActingDevice->GetCaption(), "DeviceName");
      EXPECT_EQ(dialog.lActingDevice->GetTag(), 0);
      EXPECT_EQ(dialog.tbLoudness->GetPosition(), 0);
      headless::Click(*dialog.bSave);
    });
    EXPECT_EQ(selection.DeviceIndex, 0) << c.current << " of " << c.names.size();
  }
}

TEST_F(DeviceDialog, WithoutDeviceInformationTheMessageComesAndNoDialogStaysOpen) {
  // Written as try and catch rather than EXPECT_THROW because the message text is compared too.
  try {
    TSelectDevice::ExecuteDeviceSelection(nullptr, main);
    ADD_FAILURE() << "the dialog ran without device information";
  } catch (const Exception& failure) {
    EXPECT_EQ(failure.Message(), kNoList);
  }
  EXPECT_EQ(main->GetComponentCount(), 0);
  EXPECT_EQ(DialogWindows(), 0);
  // A modal run disables the form behind it; left disabled after an aborted run, the main window
  // would take no more input.
  EXPECT_TRUE(main->GetEnabled());
  // A dialog without an owner goes the same way.
  EXPECT_THROW(TSelectDevice::ExecuteDeviceSelection(nullptr, nullptr), Exception);
  EXPECT_EQ(DialogWindows(), 0);
}

// The exception comes out of GetDeviceNames, so the run ends by unwinding. The dialog has to be
// freed and the main form enabled on that path as well, not just after a normal close.
TEST_F(DeviceDialog, AFailingDeviceInformationEndsTheRunAndFreesTheDialog) {
  TDeviceListDouble devices(kThree, 1);
  devices.failNames = true;
  EXPECT_THROW(TSelectDevice::ExecuteDeviceSelection(&devices, main), Exception);
  EXPECT_EQ(main->GetComponentCount(), 0);
  EXPECT_TRUE(main->GetEnabled());
}

// Here the test owns the dialog through main and runs it twice, unlike ExecuteDeviceSelection,
// which makes and frees one for each run. The double lives on the test's stack, so a pointer kept
// beyond the run could outlive it.
TEST_F(DeviceDialog, TheDialogHoldsTheDeviceInformationOnlyForItsRun) {
  TSelectDevice& dialog = main->Create<TSelectDevice>();
  TDeviceListDouble devices(kThree, 2);
  TDeviceSelection selection;
  headless::After(20, [&] {
    EXPECT_EQ(dialog.GetDeviceInformation(), &devices);
    headless::Click(*dialog.bSave);
  });
  dialog.RunSelection(&devices, selection);
  EXPECT_EQ(selection.DeviceIndex, 2);
  EXPECT_EQ(dialog.GetDeviceInformation(), nullptr);
  // A second run starts from a list of its own, not the first one's.
  TDeviceListDouble fewer({"eins", "zwei"}, 0);
  headless::After(20, [&] {
    EXPECT_EQ(Items(dialog), (std::vector<std::string>{"eins", "zwei"}));
    headless::CloseForm(dialog);
  });
  // The same selection object still holds device 2 from the first run; -1 shows that a cancelled
  // run overwrites the old result instead of leaving it.
  dialog.RunSelection(&fewer, selection);
  EXPECT_EQ(selection.DeviceIndex, -1);
  EXPECT_EQ(dialog.GetDeviceInformation(), nullptr);
}

// The level reported by the device, the slider position it should give, and the loudness that OK
// should return from that position.
struct LoudnessCase {
  double level;
  int slider;
  float returned;
};

// Position is level times 32768, cut off rather than rounded: 0.99999 gives 32767.67 and so 32767,
// which comes back as 32767 / 32768. Values outside 0 to 1 are held at the ends, and 1e300 must be
// limited before it becomes an int, where it would not fit. NaN ends at 0.
TEST_F(DeviceDialog, TheSliderShowsTheLoudnessOfTheDeviceInUseAndOKReturnsIt) {
  const LoudnessCase cases[] = {
      {0.5, 16384, 0.5f},
      {0.99999, 32767, 32767.0f / 32768.0f},
      {1.0, 32768, 1.0f},
      {0.0, 0, 0.0f},
      // Outside the scale the slider stands at the nearer end.
      {1.5, 32768, 1.0f},
      {-0.25, 0, 0.0f},
      {1e300, 32768, 1.0f},
      {std::numeric_limits<double>::quiet_NaN(), 0, 0.0f},
  };
  for (const LoudnessCase& c : cases) {
    // The map has a level for device 1 alone, so asking about another device would throw.
    TDeviceVolumeDouble devices(kThree, 1, {{1, c.level}});
    const TDeviceSelection selection = Run(&devices, [&](TSelectDevice& dialog) {
      EXPECT_TRUE(dialog.tbLoudness->GetVisible());
      EXPECT_EQ(dialog.tbLoudness->GetPosition(), c.slider) << c.level;
      headless::Click(*dialog.bSave);
    });
    EXPECT_EQ(selection.DeviceIndex, 1);
    EXPECT_EQ(selection.Loudness, c.returned) << c.level;
    EXPECT_EQ(devices.asked, std::vector<std::int32_t>{1});
  }
}

// The slider follows the choice, not the highlight. The click on 0 leaves it at 0.5 * 32768 =
// 16384, and the double-click on 2 sets 0.75 * 32768 = 24576. The drag to 8192 then wins and
// returns 8192 / 32768 = 0.25.
TEST_F(DeviceDialog, ADoubleClickTakesTheLoudnessOfTheChosenDeviceAndTheUsersLastMoveIsReturned) {
  TDeviceVolumeDouble devices(kThree, 1, {{0, 0.25}, {1, 0.5}, {2, 0.75}});
  const TDeviceSelection taken = Run(&devices, [](TSelectDevice& dialog) {
    headless::ClickItem(*dialog.DeviceList, 0);
    EXPECT_EQ(dialog.tbLoudness->GetPosition(), 16384);
    headless::DoubleClickItem(*dialog.DeviceList, 2);
    EXPECT_EQ(dialog.tbLoudness->GetPosition(), 24576);
    // The user drags the slider.
    dialog.tbLoudness->SetPosition(8192);
    headless::Click(*dialog.bSave);
  });
  EXPECT_EQ(taken.DeviceIndex, 2);
  EXPECT_EQ(taken.Loudness, 0.25f);
  // One query on opening and one on the double-click. Device 0 also has the level 0.25, so this
  // list proves that the returned value came from the slider and not from that device.
  EXPECT_EQ(devices.asked, (std::vector<std::int32_t>{1, 2}));
}

}  // namespace

#endif
