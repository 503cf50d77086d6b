// The MIDI output calls as the port relies on them. The first test holds for
// the real calls too and so runs under Wine as well; the rest drive the
// stand-in's device table and logs.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/Api.h"

#if !defined(_WIN32)
#include "platform/standin/MidiControl.h"
#endif

namespace {

// The record has the layout of the Windows ABI: the port hands its size to
// midiOutGetDevCapsA.
static_assert(sizeof(MIDIOUTCAPSA) == 52);

TEST(MidiOut, OpeningOnePastTheLastDeviceFailsWithBadDeviceId) {
#if !defined(_WIN32)
  standin::ResetMidiOut();
  // Two devices have the ids 0 and 1, so the count 2 used below is the first id that does not
  // exist. Under Windows the same holds for whatever devices the machine has.
  standin::SetMidiOutDevices({{"A"}, {"B"}});
#endif
  HMIDIOUT handle = nullptr;
  EXPECT_EQ(midiOutOpen(&handle, midiOutGetNumDevs(), 0, 0, CALLBACK_NULL), MMSYSERR_BADDEVICEID);
  EXPECT_EQ(handle, nullptr);
}

#if !defined(_WIN32)

// Each test starts with three devices that differ in what fails, so a device number alone selects
// the case.
class MidiOutStandIn : public testing::Test {
 protected:
  void SetUp() override {
    standin::ResetMidiOut();
    // The second value says whether the device can be opened, the third whether its capabilities
    // can be read. Device 1 therefore refuses to open and device 2 refuses the query.
    standin::SetMidiOutDevices({{"Port A"}, {"Busy", false}, {"No caps", true, false}});
  }
  void TearDown() override { standin::ResetMidiOut(); }

  // Opens a device that is expected to work. On failure the test is marked as failed but runs on
  // with a null handle.
  static HMIDIOUT Open(UINT device) {
    HMIDIOUT handle = nullptr;
    EXPECT_EQ(midiOutOpen(&handle, device, 0, 0, CALLBACK_NULL), MMSYSERR_NOERROR);
    return handle;
  }
};

TEST_F(MidiOutStandIn, CapsCarryTheNameAndFailForUnknownOrUnreadableDevices) {
  EXPECT_EQ(midiOutGetNumDevs(), 3u);
  MIDIOUTCAPSA caps{};
  ASSERT_EQ(midiOutGetDevCapsA(0, &caps, sizeof(caps)), MMSYSERR_NOERROR);
  EXPECT_STREQ(caps.szPname, "Port A");

  // The fill pattern makes visible whether the failed call writes to the record.
  std::memset(&caps, 0x55, sizeof(caps));
  EXPECT_EQ(midiOutGetDevCapsA(2, &caps, sizeof(caps)), MMSYSERR_ERROR);
  EXPECT_EQ(caps.szPname[0], 0x55) << "a failed call leaves the record alone";
  // Three devices end at id 2, so 3 is unknown. The next call has a valid device but a record size
  // one byte short.
  EXPECT_EQ(midiOutGetDevCapsA(3, &caps, sizeof(caps)), MMSYSERR_BADDEVICEID);
  EXPECT_EQ(midiOutGetDevCapsA(0, &caps, sizeof(caps) - 1), MMSYSERR_INVALPARAM);
}

TEST_F(MidiOutStandIn, NamesOfThirtyTwoBytesOrMoreFillTheFieldWithoutZeroByte) {
  const std::string exact(32, 'x');
  // The name field holds 32 bytes. A name that fills it leaves no room for a closing zero, and a
  // longer one is cut off there.
  standin::SetMidiOutDevices({{exact}, {exact + "tail"}});
  for (UINT device : {0u, 1u}) {
    MIDIOUTCAPSA caps{};
    ASSERT_EQ(midiOutGetDevCapsA(device, &caps, sizeof(caps)), MMSYSERR_NOERROR);
    // The string is built with the field's size as its limit; reading up to a zero byte would run
    // past the field.
    EXPECT_EQ(std::string(caps.szPname, sizeof(caps.szPname)), exact);
  }
}

TEST_F(MidiOutStandIn, SendsAreLoggedWithDeviceHandleAndTime) {
  HMIDIOUT first = Open(0);
  HMIDIOUT second = Open(0);
  EXPECT_NE(first, second);
  // A short message holds the status byte lowest and the data above it: 0x10F1 is status F1 with
  // the data byte 10.
  EXPECT_EQ(midiOutShortMsg(first, 0x10F1), MMSYSERR_NOERROR);
  EXPECT_EQ(midiOutShortMsg(second, 0x72F1), MMSYSERR_NOERROR);

  const auto sent = standin::SentMidiMessages();
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].device, 0u);
  EXPECT_EQ(sent[0].handle, first);
  EXPECT_EQ(sent[0].message, 0x10F1u);
  EXPECT_EQ(sent[1].handle, second);
  EXPECT_EQ(sent[1].message, 0x72F1u);
  // Both sends may fall on the same clock reading, so equal times are allowed.
  EXPECT_LE(sent[0].time, sent[1].time);
  EXPECT_EQ(standin::OpenMidiOuts().size(), 2u);
  EXPECT_TRUE(standin::MidiOutMisuses().empty());
}

TEST_F(MidiOutStandIn, RefusedOpensAreLoggedAndOpenNothing) {
  HMIDIOUT handle = nullptr;
  EXPECT_EQ(midiOutOpen(&handle, 1, 0, 0, CALLBACK_NULL), MMSYSERR_ALLOCATED);
  EXPECT_EQ(midiOutOpen(&handle, 9, 0, 0, CALLBACK_NULL), MMSYSERR_BADDEVICEID);
  // Without a place for the handle the call fails on its parameters and is not logged: only the
  // two opens before it appear among the events.
  EXPECT_EQ(midiOutOpen(nullptr, 0, 0, 0, CALLBACK_NULL), MMSYSERR_INVALPARAM);
  EXPECT_EQ(handle, nullptr);
  EXPECT_TRUE(standin::OpenMidiOuts().empty());

  const auto events = standin::MidiOutEvents();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].call, standin::MidiOutCall::Open);
  EXPECT_EQ(events[0].device, 1u);
  EXPECT_EQ(events[0].result, MMSYSERR_ALLOCATED);
  EXPECT_EQ(events[1].device, 9u);
  EXPECT_EQ(events[1].result, MMSYSERR_BADDEVICEID);
}

TEST_F(MidiOutStandIn, CallsOnClosedOrUnknownHandlesAreNoticed) {
  HMIDIOUT handle = Open(0);
  EXPECT_EQ(midiOutClose(handle), MMSYSERR_NOERROR);
  // Using a closed handle returns an error and is also recorded as a misuse, so a test can find it
  // even when the program ignores the result.
  EXPECT_EQ(midiOutShortMsg(handle, 0xF1), MMSYSERR_INVALHANDLE);
  EXPECT_EQ(midiOutClose(handle), MMSYSERR_INVALHANDLE);
  EXPECT_EQ(midiOutShortMsg(nullptr, 0xF1), MMSYSERR_INVALHANDLE);

  EXPECT_TRUE(standin::SentMidiMessages().empty());
  const auto misuses = standin::MidiOutMisuses();
  ASSERT_EQ(misuses.size(), 3u);
  EXPECT_EQ(misuses[0].kind, standin::MidiOutMisuseKind::SendOnClosedHandle);
  EXPECT_EQ(misuses[0].handle, handle);
  EXPECT_EQ(misuses[1].kind, standin::MidiOutMisuseKind::CloseOfClosedHandle);
  EXPECT_EQ(misuses[2].handle, nullptr);

  const auto events = standin::MidiOutEvents();
  // Only the open and the first close are events; the failed second close appears just among the
  // misuses.
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[1].call, standin::MidiOutCall::Close);
  EXPECT_EQ(events[1].handle, handle);
}

TEST_F(MidiOutStandIn, LongMessagesAreLoggedOnlyPreparedAndOnAnOpenHandle) {
  HMIDIOUT handle = Open(0);
  // A complete system exclusive message, F0 to F7, with zero bytes inside. Its length has to come
  // from the header, not from a search for a zero.
  char bytes[] = {'\xF0', '\x7F', '\x7F', '\x01', '\x01', '\x00', '\x00', '\x00', '\x00', '\xF7'};
  MIDIHDR header{};
  header.lpData = bytes;
  header.dwBufferLength = sizeof bytes;

  // The header has not been prepared, so the send is refused and noted as the first misuse.
  EXPECT_EQ(midiOutLongMsg(handle, &header, sizeof header), MIDIERR_UNPREPARED);
  ASSERT_EQ(midiOutPrepareHeader(handle, &header, sizeof header), MMSYSERR_NOERROR);
  EXPECT_EQ(header.dwFlags & (MHDR_PREPARED | MHDR_DONE), MHDR_PREPARED);
  ASSERT_EQ(midiOutLongMsg(handle, &header, sizeof header), MMSYSERR_NOERROR);
  EXPECT_NE(header.dwFlags & MHDR_DONE, 0u) << "done when the call returns";
  ASSERT_EQ(midiOutUnprepareHeader(handle, &header, sizeof header), MMSYSERR_NOERROR);
  EXPECT_EQ(header.dwFlags & MHDR_PREPARED, 0u);

  EXPECT_EQ(midiOutClose(handle), MMSYSERR_NOERROR);
  EXPECT_EQ(midiOutPrepareHeader(handle, &header, sizeof header), MMSYSERR_INVALHANDLE);
  // The flag is set by hand so that the closed handle, not the missing preparation, is what makes
  // the send fail.
  header.dwFlags = MHDR_PREPARED;
  EXPECT_EQ(midiOutLongMsg(handle, &header, sizeof header), MMSYSERR_INVALHANDLE);
  EXPECT_EQ(midiOutUnprepareHeader(handle, &header, sizeof header), MMSYSERR_INVALHANDLE);

  const auto sent = standin::SentMidiMessages();
  ASSERT_EQ(sent.size(), 1u);
  // For a long message the packed value is 0 and the data is in the byte list.
  EXPECT_EQ(sent[0].message, 0u);
  EXPECT_EQ(sent[0].bytes, (std::vector<std::uint8_t>{0xF0, 0x7F, 0x7F, 0x01, 0x01, 0x00, 0x00,
                                                      0x00, 0x00, 0xF7}));
  const auto misuses = standin::MidiOutMisuses();
  ASSERT_EQ(misuses.size(), 4u);
  EXPECT_EQ(misuses[0].kind, standin::MidiOutMisuseKind::LongMessageNotPrepared);
  // The three calls after the close, to prepare, send and unprepare, are all noted as the same
  // kind of misuse.
  for (std::size_t i = 1; i < 4; ++i) {
    EXPECT_EQ(misuses[i].kind, standin::MidiOutMisuseKind::SendOnClosedHandle);
    EXPECT_EQ(misuses[i].handle, handle);
  }
}

TEST_F(MidiOutStandIn, SendHookRunsOnTheSenderBeforeTheLog) {
  HMIDIOUT handle = Open(0);
  // 99 cannot be the real count, so the 0 checked below also proves that the hook ran.
  std::size_t loggedBefore = 99;
  // The hook reads the log itself while the send is in progress, and it captures locals by
  // reference, so it must not run after this test has ended.
  standin::SetMidiOutSendHook([&](HMIDIOUT h, DWORD message) {
    EXPECT_EQ(h, handle);
    EXPECT_EQ(message, 0x20F1u);
    loggedBefore = standin::SentMidiMessages().size();
  });
  midiOutShortMsg(handle, 0x20F1);
  EXPECT_EQ(loggedBefore, 0u);
  EXPECT_EQ(standin::SentMidiMessages().size(), 1u);
}

TEST_F(MidiOutStandIn, ResetForgetsEverythingAndNeverReusesHandles) {
  HMIDIOUT old = Open(0);
  midiOutShortMsg(old, 0xF1);
  // The reset comes while the handle is still open, and it empties the device table along with the
  // logs.
  standin::ResetMidiOut();
  EXPECT_EQ(midiOutGetNumDevs(), 0u);
  EXPECT_TRUE(standin::SentMidiMessages().empty());
  EXPECT_TRUE(standin::MidiOutEvents().empty());
  EXPECT_TRUE(standin::OpenMidiOuts().empty());

  standin::SetMidiOutDevices({{"Again"}});
  // A new value for the new handle keeps a stale one from reaching the newly opened device, as the
  // next line checks.
  EXPECT_NE(Open(0), old);
  EXPECT_EQ(midiOutShortMsg(old, 0xF1), MMSYSERR_INVALHANDLE);
}

#endif  // !_WIN32

}  // namespace
