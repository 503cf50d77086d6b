// The stand-in's data protection behaves as the program needs the system's
// to: the output is the caller's until LocalFree, another user's or damaged
// data fails with ERROR_INVALID_DATA, missing blobs with
// ERROR_INVALID_PARAMETER.
#if !defined(_WIN32)

#include <gtest/gtest.h>

#include <string>

#include "platform/Api.h"
#include "platform/standin/CryptControl.h"

namespace {

// The reset on both sides of each test keeps a user name set by one test, or a blob it left
// unfreed, out of the next one.
class CryptTest : public ::testing::Test {
 protected:
  void SetUp() override { standin::ResetCrypt(); }
  void TearDown() override { standin::ResetCrypt(); }

  static std::string Protect(std::string clear) {
    // The text is taken by value because the blob field is a pointer to writable bytes; the copy
    // gives the call storage of its own, and the caller's string stays as it was.
    DATA_BLOB in{static_cast<DWORD>(clear.size()), reinterpret_cast<BYTE*>(clear.data())};
    DATA_BLOB out{0, nullptr};
    EXPECT_TRUE(
        CryptProtectData(&in, nullptr, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out));
    // The bytes are copied out by their count before LocalFree, since the buffer may not be read
    // afterwards and encrypted data can contain zero bytes.
    std::string blob(reinterpret_cast<char*>(out.pbData), out.cbData);
    EXPECT_EQ(LocalFree(out.pbData), nullptr);
    return blob;
  }

  // The clear text, or the last error as text.
  static std::string Unprotect(std::string blob) {
    DATA_BLOB in{static_cast<DWORD>(blob.size()), reinterpret_cast<BYTE*>(blob.data())};
    DATA_BLOB out{0, nullptr};
    if (!CryptUnprotectData(&in, nullptr, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN,
                            &out)) {
      // Turning a failure into text lets a single comparison cover both outcomes. GetLastError is
      // read first thing, before another call can replace the code.
      return "error " + std::to_string(GetLastError());
    }
    std::string clear(reinterpret_cast<char*>(out.pbData), out.cbData);
    EXPECT_EQ(LocalFree(out.pbData), nullptr);
    return clear;
  }
};

TEST_F(CryptTest, TheSameUserReadsBackWhatItProtected) {
  const std::string blob = Protect("geheim");
  EXPECT_EQ(blob.find("geheim"), std::string::npos);
  EXPECT_EQ(Unprotect(blob), "geheim");
  EXPECT_EQ(standin::OutstandingCryptBlobs(), 0);
}

TEST_F(CryptTest, AnotherUserOrDamagedDataFails) {
  const std::string blob = Protect("geheim");
  std::string damaged = blob;
  // Flipping the lowest bit always changes the byte while the length stays the same, so the
  // content alone has to give the damage away.
  damaged.back() = static_cast<char>(damaged.back() ^ 1);
  const std::string invalid = "error " + std::to_string(ERROR_INVALID_DATA);
  EXPECT_EQ(Unprotect(damaged), invalid);
  // Cut-off and empty input count as bad data, not as bad parameters: the blob record itself is
  // present.
  EXPECT_EQ(Unprotect(blob.substr(0, 10)), invalid);
  EXPECT_EQ(Unprotect(""), invalid);
  // The user changes last, because the checks above need the blob's own user, so that only the
  // damage can make them fail.
  standin::SetCurrentUser("someone else");
  EXPECT_EQ(Unprotect(blob), invalid);
}

TEST_F(CryptTest, BlobsStayTheCallersUntilLocalFree) {
  std::string clear = "x";
  DATA_BLOB in{1, reinterpret_cast<BYTE*>(clear.data())};
  DATA_BLOB out{0, nullptr};
  ASSERT_TRUE(CryptProtectData(&in, nullptr, nullptr, nullptr, nullptr, 0, &out));
  EXPECT_EQ(standin::OutstandingCryptBlobs(), 1);
  EXPECT_EQ(LocalFree(out.pbData), nullptr);
  EXPECT_EQ(standin::OutstandingCryptBlobs(), 0);
  // LocalFree answers null on success and hands its argument back on failure, so the second call
  // shows that the pointer is no longer known.
  EXPECT_EQ(LocalFree(out.pbData), out.pbData);
  EXPECT_EQ(LocalFree(nullptr), nullptr);
}

TEST_F(CryptTest, MissingBlobsAreInvalidParameters) {
  DATA_BLOB out{0, nullptr};
  EXPECT_FALSE(CryptProtectData(nullptr, nullptr, nullptr, nullptr, nullptr, 0, &out));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  // An empty input record is still a record; what is missing in this call is the place for the
  // output.
  DATA_BLOB in{0, nullptr};
  EXPECT_FALSE(CryptUnprotectData(&in, nullptr, nullptr, nullptr, nullptr, 0, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

}  // namespace

#endif
