// The open-file dialog's answer as the program reads it: one full path, or a
// folder and its names, or nothing for a cancel.
#if !defined(_WIN32)

#include "platform/OpenFileDialog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Exception.h"
#include "platform/standin/CommonDialogControl.h"

namespace {

class OpenFileDialogTest : public ::testing::Test {
 protected:
  void SetUp() override { standin::ResetCommonDialogs(); }
  void TearDown() override { standin::ResetCommonDialogs(); }

  // The lambda holds copies of both arguments because it runs later, when AskForFiles opens the
  // dialog. It ignores the request, so the same answer is given until another call replaces it.
  static void Answer(std::wstring folder, std::vector<std::wstring> names) {
    standin::AnswerOpenFileDialogs([folder, names](const standin::OpenFileRequest&) {
      return std::optional<standin::OpenFileAnswer>(standin::OpenFileAnswer{folder, names});
    });
  }
};

TEST_F(OpenFileDialogTest, OneOrSeveralFilesComeBackAsFullPaths) {
  Answer(L"C:\\Media", {L"a b.mp4"});
  EXPECT_EQ(AskForFiles(nullptr, L"T", {L"Medien", L"*.mp4"}, true),
            std::vector<std::wstring>{L"C:\\Media\\a b.mp4"});
  Answer(L"C:\\Media", {L"a.mp4", L"\u00E9t\u00E9.wav"});
  EXPECT_EQ(AskForFiles(nullptr, L"T", {L"Medien", L"*.mp4"}, true),
            (std::vector<std::wstring>{L"C:\\Media\\a.mp4", L"C:\\Media\\\u00E9t\u00E9.wav"}));
  // A drive's root ends with its backslash already.
  Answer(L"C:\\", {L"a.mp4", L"b.mp4"});
  EXPECT_EQ(AskForFiles(nullptr, L"T", {}, true),
            (std::vector<std::wstring>{L"C:\\a.mp4", L"C:\\b.mp4"}));
}

TEST_F(OpenFileDialogTest, TheRequestCarriesTitleFilterAndTheFlags) {
  const HWND owner = reinterpret_cast<HWND>(0x40);
  // No answer is installed here, so both calls end as cancels; the requests are recorded all the
  // same.
  AskForFiles(owner, L"W\u00E4hlen", {L"VLC", L"vlc.exe", L"Programme", L"*.exe"}, false);
  AskForFiles(owner, L"Medien", {L"Medien", L"*.mp4"}, true);
  const auto requests = standin::OpenFileRequests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].Owner, owner);
  EXPECT_EQ(requests[0].Title, L"W\u00E4hlen");
  EXPECT_EQ(requests[0].Filter,
            (std::vector<std::wstring>{L"VLC", L"vlc.exe", L"Programme", L"*.exe"}));
  EXPECT_EQ(requests[0].Flags & OFN_ALLOWMULTISELECT, 0u);
  EXPECT_NE(requests[0].Flags & OFN_FILEMUSTEXIST, 0u);
  // The program's current folder, where its settings are, stays.
  EXPECT_NE(requests[0].Flags & OFN_NOCHANGEDIR, 0u);
  EXPECT_NE(requests[1].Flags & (OFN_ALLOWMULTISELECT | OFN_EXPLORER), 0u);
}

TEST_F(OpenFileDialogTest, ACancelIsNoFileAndAnAnswerTooLongIsAFailure) {
  // After the reset in SetUp there is no answer, which reads as a cancel: an empty list and no
  // exception.
  EXPECT_TRUE(AskForFiles(nullptr, L"T", {}, true).empty());
  // 2000 names of 40 characters, each with a separator, come to 82000 characters before the folder
  // is added.
  Answer(L"C:\\Media", std::vector<std::wstring>(2000, std::wstring(40, L'x')));
  EXPECT_THROW(AskForFiles(nullptr, L"T", {}, true), Exception);
}

}  // namespace

#endif
