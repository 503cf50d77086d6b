/*
 * Checks TIniFile against files on disk, with a fresh folder and file name for each test. Most
 * tests write through the object and compare the raw bytes, or plant raw bytes and read them
 * through the object, so the file's layout and the values read are tested apart. Reads and writes
 * go to the file at once, which lets a test change it beside an open object.
 */
#include "base/IniFiles.h"

#include <gtest/gtest.h>

#include "base/NumberText.h"
#include "platform/FilesTestFolder.h"
#if !defined(_WIN32)
#include "platform/standin/FileControl.h"
#include "platform/standin/LocaleControl.h"
#endif

namespace {

class IniFile : public ::testing::Test {
 protected:
  // Must stay declared before name, whose initializer calls folder.Path: members are built in
  // order of declaration.
  TestFolder folder;
  std::string name = folder.Path("test.ini");
};

TEST_F(IniFile, OpeningTouchesNothingAndAMissingFileReadsAsEmpty) {
  TIniFile ini(name);
  EXPECT_EQ(ini.GetFileName(), name);
  EXPECT_EQ(ini.ReadString("S", "k", "default"), "default");
  EXPECT_EQ(ini.ReadInteger("S", "k", 7), 7);
  EXPECT_EQ(ini.ReadFloat("S", "k", 2.5), 2.5);
  // With nothing written, this must not create the file.
  ini.UpdateFile();
  EXPECT_FALSE(folder.Exists(name));
}

TEST_F(IniFile, WritesCreateFileSectionAndKeyAndAreOnDiskAtOnce) {
  TIniFile ini(name);
  ini.WriteString("SettingsInformation", "Class", "TMTCSettings");
  EXPECT_EQ(folder.Read(name), "[SettingsInformation]\r\nClass=TMTCSettings\r\n");
  ini.WriteInteger("Integers", "Count", 4);
  ini.WriteInteger("Integers", "0", -12);
  // Section and key match without regard to case. The value is replaced, while the file keeps the
  // spelling "Class" of the first write.
  ini.WriteString("settingsinformation", "CLASS", "TOther");
  EXPECT_EQ(folder.Read(name),
            "[SettingsInformation]\r\nClass=TOther\r\n[Integers]\r\nCount=4\r\n0=-12\r\n");

  // Reads see the file as it is now, also a change made beside the object.
  folder.Write(name, "[Integers]\r\nCount=9\r\n");
  EXPECT_EQ(ini.ReadInteger("Integers", "Count", 0), 9);
}

TEST_F(IniFile, AWriteKeepsEveryOtherLineAsItWas) {
  // The line ends are mixed on purpose: "0=1" ends in a bare line feed and must keep it. The new
  // key "2" goes below it, ahead of the blank line that closes the section.
  const std::string before =
      "; written by hand\r\n[Integers]\r\n  Count = 2 \r\n0=1\n\r\n[Strings]\r\nCount=0\r\n"
      "x=\"quoted\"\r\n\r\n";
  folder.Write(name, before);
  TIniFile ini(name);
  ini.WriteInteger("Integers", "count", 3);
  ini.WriteInteger("Integers", "2", 5);
  ini.WriteString("Floats", "Count", "0");
  EXPECT_EQ(folder.Read(name),
            "; written by hand\r\n[Integers]\r\nCount=3\r\n0=1\n2=5\r\n\r\n[Strings]\r\nCount=0\r\n"
            "x=\"quoted\"\r\n\r\n[Floats]\r\nCount=0\r\n");
  // The quotes stay in the file and are taken off only on reading.
  EXPECT_EQ(ini.ReadString("Strings", "x", ""), "quoted");
}

TEST_F(IniFile, AFileThatCannotBeWrittenFailsWithItsName) {
  // Two ways to fail: the parent folder is missing, or the name belongs to a folder.
  const std::string names[] = {folder.Path("missing\\test.ini"), folder.Dir()};
  for (const std::string& target : names) {
    TIniFile ini(target);
    try {
      ini.WriteString("S", "k", "v");
      // Unlike FAIL, this does not leave the test, so the second target is still tried.
      ADD_FAILURE() << "no failure for " << target;
    } catch (const EIniFileException& error) {
      EXPECT_EQ(error.Message(), "In " + target + " kann nicht geschrieben werden");
    }
  }
  EXPECT_FALSE(folder.Exists(folder.Path("missing")));
}

#if !defined(_WIN32)
TEST_F(IniFile, WhatWasWrittenStaysWrittenWhenALaterWriteFails) {
  TIniFile ini(name);
  ini.WriteString("S", "a", "1");
  // One more open for writing is allowed: the write of b uses it up and that of c fails, leaving a
  // and b intact.
  standin::FailFileWritesAfter(1);
  ini.WriteString("S", "b", "2");
  EXPECT_THROW(ini.WriteString("S", "c", "3"), EIniFileException);
  standin::FailFileWritesAfter(-1);
  EXPECT_EQ(folder.Read(name), "[S]\r\na=1\r\nb=2\r\n");
  EXPECT_EQ(standin::OpenFileCount(), 0);
}
#endif

TEST_F(IniFile, ValuesReadBackCutToTheProfileFunctionsLength) {
  std::string value(3000, 'x');
  // Index 2046 is the last character that a read of 2047 returns, and index 2047 the first one
  // cut. The two letters would expose a limit that is off by one.
  value[2046] = 'A';
  value[2047] = 'B';
  TIniFile ini(name);
  ini.WriteString("Strings", "0", value);
  EXPECT_NE(folder.Read(name).find(value), std::string::npos);  // written whole
  std::string back = ini.ReadString("Strings", "0", "");
  EXPECT_EQ(back.size(), TIniFile::MaxValueLength);
  EXPECT_EQ(back, value.substr(0, 2047));
  EXPECT_EQ(back.back(), 'A');
}

TEST_F(IniFile, WindowsAnsiBytesStayAsWritten) {
  TIniFile ini(name);
  // The literal is split because the hex escape would otherwise take the "e" after it as another
  // digit.
  const std::string value =
      "Gr\xFC\xDF"
      "e \x80 \xE4\xF6\xFC";
  ini.WriteString("\xC4nderungen",
                  "Schl\xFC"
                  "ssel",
                  value);
  EXPECT_EQ(folder.Read(name), "[\xC4nderungen]\r\nSchl\xFCssel=" + value + "\r\n");
  // Case is ignored for Windows-1252 letters too: \xE4 finds \xC4, and \xDC finds \xFC.
  EXPECT_EQ(ini.ReadString("\xE4NDERUNGEN", "SCHL\xDCSSEL", ""), value);
}

TEST_F(IniFile, IntegersAreReadInDecimalOrHexadecimal) {
  folder.Write(name,
               "[I]\r\nhex=0x10\r\ndollar=$1F\r\nblanks=  42  \r\nquoted=\"5\"\r\nneg=-7\r\n"
               "text=abc\r\nbig=2147483648\r\nsmall=-2147483648\r\nempty=\r\nnovalue\r\n");
  struct Case {
    const char* key;
    std::int32_t value;
  };
  // 99 is the default passed below, so it marks values that are no integer. "big" is one above
  // INT32_MAX and gets the default; "small" is exactly INT32_MIN and is read.
  const Case cases[] = {{"hex", 16},   {"dollar", 31},  {"blanks", 42}, {"quoted", 5},
                        {"neg", -7},   {"text", 99},    {"big", 99},    {"small", INT32_MIN},
                        {"empty", 99}, {"novalue", 99}, {"missing", 99}};
  TIniFile ini(name);
  for (const Case& c : cases) {
    EXPECT_EQ(ini.ReadInteger("I", c.key, 99), c.value) << c.key;
  }
  ini.WriteInteger("I", "neg", INT32_MIN);
  EXPECT_EQ(ini.ReadString("I", "neg", ""), "-2147483648");
}

TEST_F(IniFile, FloatsUseTheUsersDecimalSeparator) {
  // Asked for rather than fixed, so the test holds under any regional setting.
  const std::string separator = UserDecimalSeparator();
  TIniFile ini(name);
  ini.WriteFloat("F", "tenth", 0.1f);
  // Widening 0.1f to double exposes its rounding error, and fifteen significant digits show it.
  // Narrowing the value read back gives the same single again.
  EXPECT_EQ(ini.ReadString("F", "tenth", ""), "0" + separator + "100000001490116");
  EXPECT_EQ(static_cast<float>(ini.ReadFloat("F", "tenth", 0)), 0.1f);

  ini.WriteString("F", "empty", "");
  ini.WriteString("F", "text", "abc");
  // No separator occurs in these texts, so they read alike everywhere.
  ini.WriteString("F", "huge", "1E400");
  ini.WriteString("F", "big", "1E39");
  EXPECT_EQ(ini.ReadFloat("F", "empty", 3.5), 3.5);
  EXPECT_EQ(ini.ReadFloat("F", "text", 3.5), 3.5);
  EXPECT_EQ(ini.ReadFloat("F", "missing", 3.5), 3.5);
  EXPECT_EQ(ini.ReadFloat("F", "big", 0), 1e39);  // a double still; narrowing is the caller's
  // Beyond the range of a double the read throws; it does not fall back to the default as it does
  // for text that is no number.
  EXPECT_THROW(ini.ReadFloat("F", "huge", 0), EOverflow);
}

#if !defined(_WIN32)
TEST_F(IniFile, ACommaWrittenFloatIsNoNumberWhereThePointIsTheSeparator) {
  TIniFile ini(name);
  standin::SetDecimalSeparator(",");
  ini.WriteFloat("Floats", "0", 0.1f);
  EXPECT_EQ(folder.Read(name), "[Floats]\r\n0=0,100000001490116\r\n");
  EXPECT_EQ(static_cast<float>(ini.ReadFloat("Floats", "0", 0)), 0.1f);

  standin::SetDecimalSeparator(".");
  // The same file under another separator: "0,100000001490116" no longer parses, so the default
  // 7.0 comes back.
  EXPECT_EQ(ini.ReadFloat("Floats", "0", 7.0), 7.0);
}
#endif

}  // namespace
