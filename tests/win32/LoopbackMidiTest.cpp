/*
 * Drives LoopbackMidiOut, which puts a logging device at number 0 in front of the system's MIDI
 * outputs, and checks both its result codes and the log file it leaves. The fixture gives the
 * loopback object the system back end, points the shared log path at a temporary file and reads
 * that file back, as raw lines or through the parser of the time code monitor. A case that checks
 * the log opens a device, sends, closes and only then reads. The last case needs no device and
 * checks where the default log path lies.
 */
#include "platform/win32/loopback/LoopbackMidi.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "monitor/LogLine.h"
#include "platform/PerformanceClock.h"
#include "platform/WinmmMidiOut.h"
#include "platform/win32/loopback/LoopbackMidiControl.h"

namespace {

class LoopbackMidi : public ::testing::Test {
 protected:
  // Removes a log that an aborted run may have left before the path is set, so that the exact line
  // and message counts below cannot include old entries.
  void SetUp() override {
    loopback::Reset();
    path_ = ::testing::TempDir() + "loopback_midi_test.midi.log";
    std::remove(path_.c_str());
    loopback::SetLogPath(path_);
  }
  // Googletest calls this even when an ASSERT has ended the case early, so neither the loopback
  // state nor the path is carried into the next test.
  void TearDown() override {
    loopback::Reset();
    loopback::SetLogPath("");
    std::remove(path_.c_str());
  }

  // Opens the file afresh on each call and gives an empty list if there is none. In binary mode
  // getline strips only the line feed; a carriage return would stay and upset the checks on line
  // ends.
  std::vector<std::string> LogLines() const {
    std::ifstream file(path_, std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);) {
      lines.push_back(line);
    }
    return lines;
  }

  // The short messages of the log, as the time code monitor reads them.
  std::vector<monitor::LogMessage> LoggedMessages() const {
    std::vector<monitor::LogMessage> messages;
    for (const std::string& line : LogLines()) {
      const monitor::ParsedLine parsed = monitor::ParseLogLine(line);
      // A malformed line fails the case, but the loop goes on and collects the rest. The heading
      // and the open and close lines must parse too; being of another kind, they are passed over.
      EXPECT_NE(parsed.kind, monitor::LineKind::Malformed) << line;
      if (parsed.kind == monitor::LineKind::Message) {
        messages.push_back(parsed.message);
      }
    }
    return messages;
  }

  // Reports a failed open but returns the handle all the same, so a case that cannot go on without
  // one asserts that it is not null.
  HMIDIOUT OpenLoopback() {
    HMIDIOUT handle = nullptr;
    EXPECT_EQ(loopback_.Open(&handle, 0, 0, 0, CALLBACK_NULL), MMSYSERR_NOERROR);
    return handle;
  }

  std::string path_;
  // Must stay declared before loopback_, whose initializer uses it: members are built in the order
  // of their declaration.
  WinmmMidiOut system_;
  LoopbackMidiOut loopback_{system_};
};

TEST_F(LoopbackMidi, AnswersThroughTheBackEndInterfaceAsTheProgramCallsIt) {
  MidiOutBackend& backend = loopback_;
  // The plain Windows name counts the system's own outputs here, so the loopback list is longer by
  // one: 1 where there is no real output, 3 where there are two.
  EXPECT_EQ(backend.GetNumDevs(), midiOutGetNumDevs() + 1);
  MIDIOUTCAPSA caps{};
  ASSERT_EQ(backend.GetDevCaps(0, &caps, sizeof caps), MMSYSERR_NOERROR);
  EXPECT_STREQ(caps.szPname, "Loopback");

  HMIDIOUT handle = nullptr;
  ASSERT_EQ(backend.Open(&handle, 0, 0, 0, CALLBACK_NULL), MMSYSERR_NOERROR);
  EXPECT_EQ(backend.ShortMsg(handle, 0x72F1), MMSYSERR_NOERROR);
  EXPECT_EQ(backend.Close(handle), MMSYSERR_NOERROR);

  std::ifstream file(path_, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  file.close();
  EXPECT_NE(text.find(" 000072F1\n"), std::string::npos) << text;
}

TEST_F(LoopbackMidi, PutsTheLoopbackDeviceInFrontOfTheRealOnes) {
  const UINT real = midiOutGetNumDevs();
  EXPECT_EQ(loopback_.GetNumDevs(), real + 1);

  MIDIOUTCAPSA caps;
  // Filled with a value other than zero, so that the name compares equal only if the call wrote
  // its closing zero as well.
  std::memset(&caps, 0x55, sizeof caps);
  ASSERT_EQ(loopback_.GetDevCaps(0, &caps, sizeof caps), MMSYSERR_NOERROR);
  EXPECT_STREQ(caps.szPname, "Loopback");

  // Device 1 is the first real device: same answer as the real call for device 0.
  MIDIOUTCAPSA realCaps{};
  MIDIOUTCAPSA shiftedCaps{};
  // The two results are compared instead of expecting success: without a real output both calls
  // must fail alike, and there are no names to compare.
  const MMRESULT realResult = midiOutGetDevCapsA(0, &realCaps, sizeof realCaps);
  EXPECT_EQ(loopback_.GetDevCaps(1, &shiftedCaps, sizeof shiftedCaps), realResult);
  if (realResult == MMSYSERR_NOERROR) {
    EXPECT_STREQ(shiftedCaps.szPname, realCaps.szPname);
  }
}

TEST_F(LoopbackMidi, ShortRecordGetsThePartThatFits) {
  char record[12];
  std::memset(record, 0x55, sizeof record);
  // The name starts at byte 8 of the record, after two 16-bit ids and a 32-bit version. A size of
  // 10 therefore leaves room for "Lo" alone, and byte 10 must keep its filling.
  ASSERT_EQ(loopback_.GetDevCaps(0, reinterpret_cast<LPMIDIOUTCAPSA>(record), 10),
            MMSYSERR_NOERROR);
  EXPECT_EQ(std::memcmp(record + 8, "Lo", 2), 0);
  EXPECT_EQ(record[10], 0x55);
  EXPECT_EQ(loopback_.GetDevCaps(0, nullptr, sizeof(MIDIOUTCAPSA)), MMSYSERR_INVALPARAM);
}

TEST_F(LoopbackMidi, DeviceOneOpensTheFirstRealDeviceWithItsOwnResult) {
  HMIDIOUT real = nullptr;
  const MMRESULT realResult = midiOutOpen(&real, 0, 0, 0, CALLBACK_NULL);
  if (realResult == MMSYSERR_NOERROR) {
    // Closed again before the loopback object opens the same device, since a port that opens once
    // at a time would refuse the second open and the results would differ.
    midiOutClose(real);
  }
  HMIDIOUT shifted = nullptr;
  const MMRESULT shiftedResult = loopback_.Open(&shifted, 1, 0, 0, CALLBACK_NULL);
  EXPECT_EQ(shiftedResult, realResult);
  if (shiftedResult == MMSYSERR_NOERROR) {
    EXPECT_EQ(loopback_.ShortMsg(shifted, 0x00F1), MMSYSERR_NOERROR);
    EXPECT_EQ(loopback_.Close(shifted), MMSYSERR_NOERROR);
  } else {
    // Under Wine there is no MIDI output at all.
    EXPECT_EQ(shiftedResult, MMSYSERR_BADDEVICEID);
  }
  EXPECT_TRUE(LoggedMessages().empty()) << "nothing of a real device reaches the log";
}

TEST_F(LoopbackMidi, LogsEveryShortMessageWithItsTimeStamp) {
  // Taken from the clock that the time stamps are compared with, so before and after must enclose
  // them.
  const std::uint64_t before = PerformanceMicroseconds();
  const HMIDIOUT handle = OpenLoopback();
  ASSERT_NE(handle, nullptr);
  EXPECT_EQ(loopback_.ShortMsg(handle, 0x00F1), MMSYSERR_NOERROR);
  EXPECT_EQ(loopback_.ShortMsg(handle, 0x72F1), MMSYSERR_NOERROR);
  EXPECT_EQ(loopback_.ShortMsg(handle, 0x00407F90), MMSYSERR_NOERROR);
  EXPECT_EQ(loopback_.Close(handle), MMSYSERR_NOERROR);
  const std::uint64_t after = PerformanceMicroseconds();

  const std::vector<std::string> lines = LogLines();
  // The heading, the open, three messages and the close.
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[0].rfind("# loopback MIDI output", 0), 0u) << lines[0];
  EXPECT_EQ(lines[1].substr(lines[1].size() - 5), " open") << lines[1];
  // One space and eight digits follow the time stamp: with the space at index 4 the line is 4 + 9
  // = 13 characters long.
  EXPECT_EQ(lines[2].size(), lines[2].find(' ') + 9) << "eight hex digits: " << lines[2];
  EXPECT_EQ(lines[5].substr(lines[5].size() - 6), " close") << lines[5];

  const std::vector<monitor::LogMessage> messages = LoggedMessages();
  ASSERT_EQ(messages.size(), 3u);
  EXPECT_EQ(messages[0].value, 0x00F1u);
  EXPECT_EQ(messages[1].value, 0x72F1u);
  EXPECT_EQ(messages[2].value, 0x00407F90u);
  EXPECT_LE(before, messages[0].microseconds);
  // Equal stamps are allowed, as two sends may fall within the same microsecond.
  EXPECT_LE(messages[0].microseconds, messages[1].microseconds);
  EXPECT_LE(messages[1].microseconds, messages[2].microseconds);
  EXPECT_LE(messages[2].microseconds, after);
}

TEST_F(LoopbackMidi, LogsLongMessagesAsTheMonitorReadsThemOnlyPreparedAndOpen) {
  const HMIDIOUT handle = OpenLoopback();
  ASSERT_NE(handle, nullptr);
  std::uint8_t bytes[] = {0xF0, 0x7F, 0x7F, 0x01, 0x01, 0x61, 0x3B, 0x3B, 0x1D, 0xF7};
  MIDIHDR header{};
  header.lpData = reinterpret_cast<LPSTR>(bytes);
  header.dwBufferLength = sizeof bytes;
  // Refused because the header has not been prepared yet; the same call succeeds two lines further
  // down.
  EXPECT_EQ(loopback_.LongMsg(handle, &header, sizeof header), MIDIERR_UNPREPARED);
  ASSERT_EQ(loopback_.PrepareHeader(handle, &header, sizeof header), MMSYSERR_NOERROR);
  ASSERT_EQ(loopback_.LongMsg(handle, &header, sizeof header), MMSYSERR_NOERROR);
  // The flag is already set when LongMsg returns, so the buffer can be unprepared at once, without
  // waiting.
  EXPECT_NE(header.dwFlags & MHDR_DONE, 0u);
  ASSERT_EQ(loopback_.UnprepareHeader(handle, &header, sizeof header), MMSYSERR_NOERROR);
  EXPECT_EQ(header.dwFlags & MHDR_PREPARED, 0u);
  EXPECT_EQ(loopback_.Close(handle), MMSYSERR_NOERROR);
  // Marks the header as prepared by hand, so that the closed handle is the only thing left to
  // refuse.
  header.dwFlags = MHDR_PREPARED;
  EXPECT_EQ(loopback_.LongMsg(handle, &header, sizeof header), MMSYSERR_INVALHANDLE);

  std::vector<std::vector<std::uint8_t>> logged;
  for (const std::string& line : LogLines()) {
    const monitor::ParsedLine parsed = monitor::ParseLogLine(line);
    EXPECT_NE(parsed.kind, monitor::LineKind::Malformed) << line;
    if (parsed.kind == monitor::LineKind::LongMessage) {
      logged.push_back(parsed.message.bytes);
      EXPECT_EQ(line.substr(line.find(' ')), " F0 7F 7F 01 01 61 3B 3B 1D F7");
    }
  }
  // Of the three LongMsg calls only the one with a prepared header and an open handle may leave a
  // line.
  ASSERT_EQ(logged.size(), 1u);
  EXPECT_EQ(logged[0], std::vector<std::uint8_t>(std::begin(bytes), std::end(bytes)));
}

TEST_F(LoopbackMidi, OpensOnceAtATimeLikeAHardwarePort) {
  const HMIDIOUT first = OpenLoopback();
  HMIDIOUT second = nullptr;
  EXPECT_EQ(loopback_.Open(&second, 0, 0, 0, CALLBACK_NULL), MMSYSERR_ALLOCATED);
  EXPECT_EQ(loopback_.Close(first), MMSYSERR_NOERROR);
  second = OpenLoopback();
  // The same device must give a new handle value after a reopen, or a stale handle could not be
  // told from the current one.
  EXPECT_NE(second, first);
  EXPECT_EQ(loopback_.Close(second), MMSYSERR_NOERROR);
}

TEST_F(LoopbackMidi, HandleAfterItsCloseIsRefusedAndNotLogged) {
  const HMIDIOUT first = OpenLoopback();
  ASSERT_EQ(loopback_.Close(first), MMSYSERR_NOERROR);
  EXPECT_EQ(loopback_.ShortMsg(first, 0x00F1), MMSYSERR_INVALHANDLE);
  EXPECT_EQ(loopback_.Close(first), MMSYSERR_INVALHANDLE);
  // Also while a newer handle of the same device is open.
  const HMIDIOUT second = OpenLoopback();
  // The two sends carry different values, so the log shows which handle got through: only 0x20F1
  // may appear.
  EXPECT_EQ(loopback_.ShortMsg(first, 0x10F1), MMSYSERR_INVALHANDLE);
  EXPECT_EQ(loopback_.ShortMsg(second, 0x20F1), MMSYSERR_NOERROR);
  EXPECT_EQ(loopback_.Close(second), MMSYSERR_NOERROR);

  const std::vector<monitor::LogMessage> messages = LoggedMessages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].value, 0x20F1u);
}

TEST_F(LoopbackMidi, ReopenInOneRunAddsToTheSameLog) {
  const HMIDIOUT first = OpenLoopback();
  loopback_.ShortMsg(first, 0x00F1);
  loopback_.Close(first);
  const HMIDIOUT second = OpenLoopback();
  loopback_.ShortMsg(second, 0x10F1);
  loopback_.Close(second);
  // The second open must neither empty the log nor start another one, so both messages are there.
  EXPECT_EQ(LoggedMessages().size(), 2u);
}

TEST_F(LoopbackMidi, RefusesSendsWhileTheUnplugFileExistsAndNotesBothChanges) {
  const std::string unplug = path_ + ".unplug";
  const HMIDIOUT handle = OpenLoopback();
  EXPECT_EQ(loopback_.ShortMsg(handle, 0x00F1), MMSYSERR_NOERROR);
  // The temporary stream closes at the end of this statement, so the file exists before the next
  // send looks for it.
  std::ofstream(unplug).put('x');
  EXPECT_EQ(loopback_.ShortMsg(handle, 0x10F1), MMSYSERR_NODRIVER);
  EXPECT_EQ(loopback_.ShortMsg(handle, 0x20F1), MMSYSERR_NODRIVER);
  std::remove(unplug.c_str());
  // The same handle works again once the file is gone; no reopen is needed.
  EXPECT_EQ(loopback_.ShortMsg(handle, 0x30F1), MMSYSERR_NOERROR);
  EXPECT_EQ(loopback_.Close(handle), MMSYSERR_NOERROR);

  const std::vector<monitor::LogMessage> messages = LoggedMessages();
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[0].value, 0x00F1u);
  EXPECT_EQ(messages[1].value, 0x30F1u);
  int unplugged = 0;
  int pluggedIn = 0;
  for (const std::string& line : LogLines()) {
    unplugged += line.find("unplugged") != std::string::npos ? 1 : 0;
    pluggedIn += line.find("plugged in") != std::string::npos ? 1 : 0;
  }
  // Two sends were refused but the log has one note: it records the change, not each refusal.
  EXPECT_EQ(unplugged, 1);
  EXPECT_EQ(pluggedIn, 1);
}

TEST_F(LoopbackMidi, RefusesNotificationsItCannotGive) {
  HMIDIOUT handle = nullptr;
  EXPECT_EQ(loopback_.Open(&handle, 0, 0, 0, CALLBACK_FUNCTION), MMSYSERR_INVALFLAG);
  EXPECT_EQ(loopback_.Open(nullptr, 0, 0, 0, CALLBACK_NULL), MMSYSERR_INVALPARAM);
}

TEST_F(LoopbackMidi, OpenFailsWhenTheLogCannotBeWritten) {
  // The folder does not exist, and opening must report that at once instead of creating it or
  // leaving the failure to the first send.
  loopback::SetLogPath(::testing::TempDir() + "no_such_folder\\loopback.midi.log");
  HMIDIOUT handle = nullptr;
  EXPECT_EQ(loopback_.Open(&handle, 0, 0, 0, CALLBACK_NULL), MMSYSERR_ERROR);
}

TEST_F(LoopbackMidi, SendsFromTwoThreadsEachGetALineOfTheirOwn) {
  const HMIDIOUT handle = OpenLoopback();
  constexpr int kPerThread = 500;
  auto send = [this, handle](DWORD value) {
    for (int i = 0; i < kPerThread; ++i) {
      loopback_.ShortMsg(handle, value);
    }
  };
  std::thread timer(send, 0x00F1);
  send(0x72F1);
  // Both senders must be done before the close, because a send on a closed handle is refused and
  // its line would be lacking.
  timer.join();
  loopback_.Close(handle);
  int pieceZero = 0;
  int pieceSeven = 0;
  // Two lines run into each other would be malformed and fail in LoggedMessages, or would upset
  // the counts of 500 each.
  for (const monitor::LogMessage& message : LoggedMessages()) {
    (message.value == 0x00F1 ? pieceZero : pieceSeven) += 1;
  }
  EXPECT_EQ(pieceZero, kPerThread);
  EXPECT_EQ(pieceSeven, kPerThread);
}

TEST(LoopbackMidiLogPath, LiesBesideTheExecutable) {
  char module[MAX_PATH];
  const DWORD length = GetModuleFileNameA(nullptr, module, MAX_PATH);
  // Makes sure that there are four characters to cut off below; a shorter name would make the
  // subtraction wrap around.
  ASSERT_GT(length, 4u);
  const std::string executable(module, length);
  // Only the extension is replaced: C:\t\tests.exe gives C:\t\tests.midi.log.
  EXPECT_EQ(loopback::DefaultLogPath(), executable.substr(0, executable.size() - 4) + ".midi.log");
}

}  // namespace
