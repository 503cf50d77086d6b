// The MIDI output port on the stand-in's devices: opening and moving between
// devices, what a failure leaves behind, the device list and the interfaces
// the port answers.
#if !defined(_WIN32)

#include "engine/MidiClass.h"

#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/Exception.h"
#include "platform/standin/MidiControl.h"
#include "platform/standin/TimerControl.h"

namespace {

// The message's bytes in Windows-1252, spelled out so the check does not
// depend on how the source spells the umlaut.
const std::string kOpenFailed = [] {
  std::string text = "Konnte das MIDI-Device nicht ";
  // Added on its own because a hex escape inside the literal would run on into the two f's that
  // follow, which are hex digits as well.
  text += static_cast<char>(0xF6);
  text += "ffnen";
  return text;
}();

// Devices 0 to 2 open, device 3 refuses, and numbers from 4 on do not exist, so the tests can
// choose between two kinds of failure. A port local to a test is destroyed before TearDown, so the
// check for misused handles there covers its closing too.
class MidiPort : public testing::Test {
 protected:
  void SetUp() override {
    standin::ResetMidiOut();
    standin::SetMidiOutDevices({{"Port 0"}, {"Port 1"}, {"Port 2"}, {"Busy", false}});
  }
  void TearDown() override {
    EXPECT_TRUE(standin::MidiOutMisuses().empty()) << "a call named a handle that was not open";
    standin::ResetMidiOut();
  }

  static std::optional<standin::OpenMidiOut> OnlyOpenOutput() {
    const auto open = standin::OpenMidiOuts();
    // Two open outputs give nothing just as none does, so a handle leaked by a change of device
    // fails the caller's assertion.
    if (open.size() != 1) {
      return std::nullopt;
    }
    return open[0];
  }
};

TEST_F(MidiPort, ConstructionOpensTheDeviceAndSendsReachItUnchanged) {
  TMidi port(2);
  EXPECT_EQ(port.GetCurrentDevice(), 2);
  const auto open = OnlyOpenOutput();
  ASSERT_TRUE(open);
  EXPECT_EQ(open->device, 2u);

  // The status byte F1 is the lowest, the data bytes lie above it. A quarter frame uses one data
  // byte, yet the 0x12 above it has to arrive as well: the port passes the value on without
  // masking it.
  port.SendShortMessage(0x001234F1);
  const auto sent = standin::SentMidiMessages();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].handle, open->handle);
  EXPECT_EQ(sent[0].message, 0x001234F1u);
}

TEST_F(MidiPort, LongMessagesReachTheOutputWholeAndNothingWithoutOne) {
  TMidi port(1);
  const std::vector<std::uint8_t> message{0xF0, 0x7F, 0x7F, 0x01, 0x01,
                                          0x61, 0x3B, 0x3B, 0x1D, 0xF7};
  port.SendLongMessage(message);
  auto sent = standin::SentMidiMessages();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].device, 1u);
  EXPECT_EQ(sent[0].bytes, message);

  // Without an output, as after a failed change, a long message goes nowhere
  // and names no closed handle (TearDown).
  EXPECT_THROW(port.ChangeDevice(3), Exception);
  // The failed change has already closed device 1, so both sends find no output. They return
  // quietly instead of throwing, and the count stays at the one message sent before.
  port.SendLongMessage(message);
  port.SendShortMessage(0xF1);
  EXPECT_EQ(standin::SentMidiMessages().size(), 1u);
}

// A driver that sends in the background: the port never waits for it, so
// the generator's tick may send; a message finds no buffer only while every
// one is still in the driver's hands, and the port takes them all back before
// the output closes.
TEST_F(MidiPort, ALongMessageNeverWaitsForTheDriverAndTheBuffersComeBackBeforeTheClose) {
  standin::ResetTimers();
  standin::SetLongMessagesFinishLater(true);
  // Held in an optional so that the port can be destroyed in the middle of the test, while the
  // driver thread runs.
  std::optional<TMidi> port(std::in_place, 0);
  std::vector<std::uint8_t> message{0xF0, 0x7F, 0x7F, 0x01, 0x01, 0x20, 0x00, 0x00, 0x00, 0xF7};
  for (std::uint8_t frame = 0; frame < 5; ++frame) {
    // This byte tells the messages apart: 0 to 3 take the four buffers, and 4 finds none.
    message[8] = frame;
    port->SendLongMessage(message);
  }
  EXPECT_TRUE(standin::SleepCalls().empty());
  auto sent = standin::SentMidiMessages();
  ASSERT_EQ(sent.size(), 4u) << "four buffers, the fifth message finds none";
  // The last one recorded is 3, so the message that found no buffer was dropped and did not
  // overwrite an earlier one.
  EXPECT_EQ(sent.back().bytes[8], 3);
  EXPECT_EQ(standin::FinishLongMessages(), 4);
  port->SendLongMessage(message);
  sent = standin::SentMidiMessages();
  // Four before and one now: the dropped message was not kept for later, and a returned buffer can
  // be used again.
  ASSERT_EQ(sent.size(), 5u);
  EXPECT_EQ(sent.back().bytes, message);
  // Closing waits for the buffer still in the driver's hands, which the
  // driver gives back a little later.
  std::thread driver([] {
    // The first sleep shows that the close has begun to wait. Finishing the message earlier would
    // let the close go through without waiting, and the test would prove nothing.
    while (standin::SleepCalls().empty()) {
      std::this_thread::yield();
    }
    standin::FinishLongMessages();
  });
  port.reset();
  driver.join();
  EXPECT_TRUE(standin::OpenMidiOuts().empty());
  standin::ResetTimers();
}

// The port finds the output the user chose again by its name: after a loss
// under another number, and after a start on another output.
TEST_F(MidiPort, TheChosenOutputIsFoundAgainByItsName) {
  TMidi port(1);
  EXPECT_EQ(port.ChosenDeviceName(), "Port 1");
  EXPECT_FALSE(port.MissesChosenDevice());
  standin::UnplugMidiOut("Port 1");
  // The loss is noticed by a failing send, so without this one the port would not yet miss its
  // device.
  port.SendShortMessage(0xF1);
  EXPECT_TRUE(port.MissesChosenDevice());
  EXPECT_FALSE(port.ReopenChosenDevice()) << "not listed";
  // The order is turned round: "Port 1" is now number 0, so reopening by the old number 1 would
  // land on "Port 0".
  standin::SetMidiOutDevices({{"Port 1"}, {"Port 0"}});
  EXPECT_TRUE(port.ReopenChosenDevice());
  EXPECT_EQ(port.GetCurrentDevice(), 0);
  EXPECT_FALSE(port.MissesChosenDevice());

  // Kept while another output is in use; moved to once it is listed.
  port.KeepChosenName("Port 9");
  // No send has failed here; the port misses its device because the name it keeps is not that of
  // the output in use.
  EXPECT_TRUE(port.MissesChosenDevice());
  EXPECT_FALSE(port.ReopenChosenDevice());
  EXPECT_EQ(port.GetCurrentDevice(), 0);
  standin::SetMidiOutDevices({{"Port 1"}, {"Port 0"}, {"Port 9", false}});
  EXPECT_FALSE(port.ReopenChosenDevice()) << "listed, but it will not open yet";
  standin::SetMidiOutDevices({{"Port 1"}, {"Port 0"}, {"Port 9"}});
  // The refused attempt before this did not cost the port its kept name, so trying again is enough
  // once the device opens.
  EXPECT_TRUE(port.ReopenChosenDevice());
  EXPECT_EQ(port.GetCurrentDevice(), 2);
  EXPECT_EQ(port.ChosenDeviceName(), "Port 9");
}

struct FailedOpening {
  const char* what;
  std::vector<standin::MidiOutDevice> devices;
  std::int32_t number;
};

class MidiPortFailedConstruction : public MidiPort,
                                   public testing::WithParamInterface<FailedOpening> {};

TEST_P(MidiPortFailedConstruction, ThrowsTheGermanMessageAndLeavesNothingOpen) {
  // Replaces the fixture's four devices before the port is constructed, so the number is judged
  // against the list of this case alone.
  standin::SetMidiOutDevices(GetParam().devices);
  try {
    TMidi port(GetParam().number);
    FAIL() << "constructed on an unusable device";
  } catch (const Exception& failure) {
    EXPECT_EQ(failure.Message(), kOpenFailed);
  }
  EXPECT_TRUE(standin::OpenMidiOuts().empty());
  EXPECT_TRUE(standin::SentMidiMessages().empty());
}

// With one device only number 0 exists, so 1 is the first number past the end. As an unsigned
// device number, -1 is the value Windows uses for the MIDI mapper; here it has to fail like the
// others.
INSTANTIATE_TEST_SUITE_P(Devices, MidiPortFailedConstruction,
                         testing::Values(FailedOpening{"refusing", {{"A"}, {"Busy", false}}, 1},
                                         FailedOpening{"beyond the last", {{"A"}}, 1},
                                         FailedOpening{"negative", {{"A"}}, -1},
                                         FailedOpening{"no devices at all", {}, 0}),
                         [](const auto& info) {
                           std::string name = info.param.what;
                           // GoogleTest accepts only letters, digits and underscores in these
                           // names, so "beyond the last" becomes "beyondthelast".
                           std::erase(name, ' ');
                           return name;
                         });

TEST_F(MidiPort, ASendThatTheSystemRefusesMarksTheOutputLostUntilADeviceIsOpened) {
  TMidi port(1);
  port.SendShortMessage(0xF1);
  EXPECT_FALSE(port.OutputLost());
  standin::UnplugMidiOut("Port 1");
  EXPECT_FALSE(port.OutputLost()) << "noticed by a send, not before";
  port.SendShortMessage(0xF1);
  EXPECT_TRUE(port.OutputLost());
  // The refused send is not recorded; the one message is that from before the unplugging.
  EXPECT_EQ(standin::SentMidiMessages().size(), 1u);
  // Back under another number: opening it ends the loss and sends go there.
  standin::SetMidiOutDevices({{"Port 1"}, {"Port 0"}, {"Port 2"}});
  port.ChangeDevice(0);
  EXPECT_FALSE(port.OutputLost());
  port.SendShortMessage(0xF1);
  EXPECT_FALSE(port.OutputLost());
  const auto sent = standin::SentMidiMessages();
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[1].device, 0u);
}

TEST_F(MidiPort, DestructionClosesTheOutput) {
  { TMidi port(0); }
  EXPECT_TRUE(standin::OpenMidiOuts().empty());
  const auto events = standin::MidiOutEvents();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[1].call, standin::MidiOutCall::Close);
  EXPECT_EQ(events[1].handle, events[0].handle);
}

TEST_F(MidiPort, ChangeDeviceClosesBeforeItOpensEvenTheSameNumber) {
  TMidi port(1);
  // The port starts on 1, so the first round reopens the number already in use and the second
  // moves to another. Both must give a close, then an open, and a new handle.
  for (std::int32_t number : {1, 0}) {
    const auto before = OnlyOpenOutput();
    ASSERT_TRUE(before);
    const std::size_t eventCount = standin::MidiOutEvents().size();
    port.ChangeDevice(number);

    const auto events = standin::MidiOutEvents();
    ASSERT_EQ(events.size(), eventCount + 2);
    EXPECT_EQ(events[eventCount].call, standin::MidiOutCall::Close);
    EXPECT_EQ(events[eventCount].handle, before->handle);
    EXPECT_EQ(events[eventCount + 1].call, standin::MidiOutCall::Open);
    EXPECT_EQ(events[eventCount + 1].device, static_cast<UINT>(number));
    EXPECT_EQ(port.GetCurrentDevice(), number);

    const auto after = OnlyOpenOutput();
    ASSERT_TRUE(after);
    EXPECT_NE(after->handle, before->handle);
    port.SendShortMessage(0x42F1);
    EXPECT_EQ(standin::SentMidiMessages().back().handle, after->handle);
  }
}

TEST_F(MidiPort, AfterAFailedChangeSendsDoNothingAndALaterChangeWorks) {
  TMidi port(0);
  try {
    port.ChangeDevice(7);
    FAIL() << "device 7 does not exist";
  } catch (const Exception& failure) {
    EXPECT_EQ(failure.Message(), kOpenFailed);
  }
  // The number asked for is kept although nothing is open, so GetCurrentDevice alone does not tell
  // whether there is an output.
  EXPECT_EQ(port.GetCurrentDevice(), 7);
  EXPECT_TRUE(standin::OpenMidiOuts().empty());
  port.SendShortMessage(0x10F1);
  EXPECT_TRUE(standin::SentMidiMessages().empty());

  port.ChangeDevice(1);
  EXPECT_EQ(port.GetCurrentDevice(), 1);
  port.SendShortMessage(0x20F1);
  const auto sent = standin::SentMidiMessages();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].device, 1u);
  EXPECT_EQ(sent[0].message, 0x20F1u);
}

TEST_F(MidiPort, DestructionAfterAFailedChangeClosesNothing) {
  {
    TMidi port(0);
    EXPECT_THROW(port.ChangeDevice(3), Exception);
  }
  const auto events = standin::MidiOutEvents();
  ASSERT_EQ(events.size(), 3u) << "open 0, close 0, refused open 3, and nothing more";
  EXPECT_EQ(events[2].call, standin::MidiOutCall::Open);
  // The refused open is logged with its result but yields no handle, so the destructor has nothing
  // to close.
  EXPECT_EQ(events[2].result, MMSYSERR_ALLOCATED);
}

TEST_F(MidiPort, DeviceNamesListEveryDeviceInNumberOrderWhateverThePortHolds) {
  // A Windows device name field has 32 characters, so this name fills it and leaves no room for a
  // terminating zero.
  const std::string full(32, 'M');
  standin::SetMidiOutDevices({{"First"}, {full}, {"Unreadable", true, false}, {full + "more"}});
  TMidi port(0);
  // The unreadable device keeps its place as an empty name, so that an index in the list stays a
  // device number. The longest name is cut to 32 characters and equals the second.
  const TStrArray expected{"First", full, "", full};
  EXPECT_EQ(port.GetDeviceNames(), expected);
  EXPECT_EQ(port.GetDeviceNames()[1].size(), 32u);

  EXPECT_THROW(port.ChangeDevice(9), Exception);
  EXPECT_EQ(port.GetDeviceNames(), expected);

  // The list is asked for anew at each call: the same port now reports no devices.
  standin::SetMidiOutDevices({});
  EXPECT_TRUE(port.GetDeviceNames().empty());
}

TEST_F(MidiPort, OffersDeviceInformationByConversionOnly) {
  TMidi port(1);
  IDeviceInformation* information = &port;
  EXPECT_EQ(information->GetCurrentDevice(), 1);
  EXPECT_EQ(information->GetDeviceNames().size(), 4u);
  // Both calls give 1, so the references are not counted: the port lives on the stack, and
  // releasing the interface must not destroy it.
  EXPECT_EQ(information->AddRef(), 1);
  EXPECT_EQ(information->Release(), 1);

  EXPECT_EQ(Supports<IDeviceInformation>(&port), nullptr);
  const TGUID deviceVolume{
      0xD0BBFE50, 0x0BBF, 0x4293, {0x8B, 0x70, 0xAC, 0x4B, 0xBA, 0xD8, 0x0B, 0xDD}};
  // Starts out non-null so that the check below shows the failed query clearing the pointer.
  void* found = &port;
  EXPECT_FALSE(information->QueryInterface(deviceVolume, &found));
  EXPECT_EQ(found, nullptr);
}

TEST_F(MidiPort, ChangesWhileAnotherThreadSendsNeverUseAClosedHandle) {
  TMidi port(0);
  std::atomic<bool> done{false};
  std::thread sender([&] {
    while (!done.load()) {
      port.SendShortMessage(0xF1);
    }
  });
  for (int i = 0; i < 300; ++i) {
    // Rounds 9, 19 and so on fail, 30 of the 300, and leave the port without an output until the
    // next round opens one; the sender meets open, closed and changing outputs.
    if (i % 10 == 9) {
      EXPECT_THROW(port.ChangeDevice(3), Exception);
    } else {
      port.ChangeDevice(i % 3);
    }
  }
  // The sender loops until this is set, so it has to come before the join; the port, declared
  // before the thread, is still alive then.
  done = true;
  sender.join();
  // TearDown checks that no send or close named a handle that was not open.
}

}  // namespace

#endif  // !_WIN32
