// Our INI file object against the Windows profile functions, under Wine here:
// the same hand-written files and the same writes must read the same through
// both. Where the two differ on purpose, the difference is pinned below.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/IniFiles.h"
#include "platform/Api.h"
#include "platform/FilesTestFolder.h"
#include "settings/SettingsClass.h"

namespace {

const char Missing[] = "<missing>";

std::string ProfileRead(const std::string& file, const std::string& section,
                        const std::string& key) {
  char buffer[TIniFile::MaxValueLength + 1] = {};
  DWORD length = GetPrivateProfileStringA(section.c_str(), key.c_str(), Missing, buffer,
                                          sizeof buffer, file.c_str());
  return std::string(buffer, length);
}

std::string OurRead(const std::string& file, const std::string& section, const std::string& key) {
  return TIniFile(file).ReadString(section, key, Missing);
}

struct Query {
  std::string text;
  const char* section;
  const char* key;
};

std::string Long(std::size_t size) {
  std::string text;
  for (std::size_t i = 0; i < size; ++i) {
    text += static_cast<char>('a' + i % 26);
  }
  return text;
}

class IniProfile : public ::testing::Test {
 protected:
  // Each case gets a file of its own, so that no cached copy of an earlier
  // case can answer for the profile functions.
  std::string NewFile() { return folder.Path("case" + std::to_string(++files) + ".ini"); }

  TestFolder folder;
  int files = 0;
};

TEST_F(IniProfile, HandWrittenFilesReadTheSame) {
  const Query queries[] = {
      {"[a]\r\nk=v\r\n", "a", "k"},
      {"[A]\r\nK=v\r\n", "a", "k"},
      {"[SettingsInformation]\r\nClass=TMTCSettings\r\n", "settingsinformation", "CLASS"},
      {"[ a ]\r\nk=v\r\n", "a", "k"},
      {" [a]\r\nk=v\r\n", "a", "k"},
      {"[a]junk\r\nk=v\r\n", "a", "k"},
      {"[a]]\r\nk=v\r\n", "a]", "k"},
      {"[a\r\nk=v\r\n", "a", "k"},
      {"[a]\r\n  k  =  v w  \r\n", "a", "k"},
      {"[a]\r\n\tk\t=\tv\t\r\n", "a", "k"},
      {"[a]\r\nk=v\r\n", " a ", " k "},
      {"[a]\r\nmy key=v\r\n", "a", "my key"},
      {"[a]\r\nk=a=b\r\n", "a", "k"},
      {"[a]\r\nk=\r\n", "a", "k"},
      {"[a]\r\nk\r\n", "a", "k"},
      {"[a]\r\nk=\"v\"\r\n", "a", "k"},
      {"[a]\r\nk='v'\r\n", "a", "k"},
      {"[a]\r\nk=\" v \"\r\n", "a", "k"},
      {"[a]\r\nk=\"v'\r\n", "a", "k"},
      {"[a]\r\nk=\"\"\"\r\n", "a", "k"},
      {"[a]\r\n;k=v\r\n", "a", ";k"},
      {"[a]\r\n;k=v\r\n", "a", "k"},
      {"[a]\r\nk=1\r\nk=2\r\n", "a", "k"},
      {"[a]\r\nk=1\r\n[A]\r\nk=2\r\nj=3\r\n", "a", "j"},
      {"k=1\r\n[a]\r\n", "", "k"},
      {"[a]\r\n[b]\r\nk=v\r\n", "a", "k"},
      {"[a]\nk=v", "a", "k"},
      {"[a]\rk=v\r", "a", "k"},
      {"[a]\r\nk=v\xE4\x80\r\n", "a", "k"},
      {"[Integers]\r\nCount=4\r\n0=0x10\r\n1=$1F\r\n", "Integers", "0"},
      {"[Integers]\r\nCount=4\r\n0=0x10\r\n1=$1F\r\n", "Integers", "1"},
      {"[Integers]\r\nCount=4\r\n", "Integers", "2"},
      {"[Integers]\r\nCount=4\r\n", "Strings", "Count"},
      {"", "a", "k"},
      {"[a]\r\nk=" + Long(3000) + "\r\n", "a", "k"},
      {"[a]\r\nk=\"" + Long(3000) + "\"\r\n", "a", "k"},
      {"[a]\r\nk=" + Long(2047) + "\r\n", "a", "k"},
  };
  for (const Query& q : queries) {
    std::string file = NewFile();
    folder.Write(file, q.text);
    EXPECT_EQ(OurRead(file, q.section, q.key), ProfileRead(file, q.section, q.key))
        << ::testing::PrintToString(q.text.substr(0, 80)) << " " << q.section << "/" << q.key;
  }
  EXPECT_EQ(OurRead(folder.Path("absent.ini"), "a", "k"),
            ProfileRead(folder.Path("absent.ini"), "a", "k"));
}

struct Difference {
  std::string text;
  const char* section;
  const char* key;
  std::string ours;
  std::string profile;
};

TEST_F(IniProfile, WhereTheReadsDifferOnPurpose) {
  const Difference differences[] = {
      // We match letters of the ANSI code page without regard to case, as the
      // store asks of section and key names; Wine folds only A to Z.
      {"[\xC4]\r\n\xC4=v\r\n", "\xE4", "\xE4", "v", Missing},
      // Wine converts a file with a UTF-8 mark to the ANSI code page; our
      // bytes stay as they are written.
      {"\xEF\xBB\xBF[a]\r\nk=v\xC3\xA4\r\n", "a", "k", "v\xC3\xA4", "v\xE4"},
      // Wine drops a trailing Ctrl-Z from a value; to us it is a byte like any other.
      {"[a]\r\nk=v\x1A\r\n", "a", "k", "v\x1A", "v"},
  };
  for (const Difference& d : differences) {
    std::string file = NewFile();
    folder.Write(file, d.text);
    EXPECT_EQ(OurRead(file, d.section, d.key), d.ours) << ::testing::PrintToString(d.text);
    EXPECT_EQ(ProfileRead(file, d.section, d.key), d.profile) << ::testing::PrintToString(d.text);
  }
}

struct Write {
  const char* section;
  const char* key;
  std::string value;
};

TEST_F(IniProfile, TheSameWritesReadBackTheSame) {
  const std::string start =
      "; by hand\r\n[Integers]\r\n  Count = 2 \r\n0=1\r\n\r\n[Other]\r\nx=1\r\n";
  const Write writes[] = {
      {"SettingsInformation", "Class", "TMTCSettings"},
      {"Integers", "Count", "4"},
      {"Strings", "Count", "0"},
      {"Floats", "Count", "0"},
      {"Integers", "0", "-12"},
      {"integers", "COUNT", "5"},
      {"Integers", "1", "0x10"},
      {"Strings", "long", Long(3000)},
      {"Strings", "quoted", "\"q\""},
      {"Strings", "blanks", "  b  "},
      {"Strings", "empty", ""},
      {"\xC4nderung", "\xD6l", "\xE4\x80\xFF"},
      {"Floats", "0", "0,100000001490116"},
      {"Other", "x", "2"},
      {"Strings", "quoted", "'r'"},
  };
  const std::string ours = NewFile();
  const std::string profile = NewFile();
  folder.Write(ours, start);
  folder.Write(profile, start);
  TIniFile ini(ours);
  for (const Write& w : writes) {
    ini.WriteString(w.section, w.key, w.value);
    ASSERT_TRUE(WritePrivateProfileStringA(w.section, w.key, w.value.c_str(), profile.c_str()));
  }

  std::vector<Write> queries(std::begin(writes), std::end(writes));
  queries.push_back({"Integers", "2", ""});
  queries.push_back({"Missing", "0", ""});
  for (const Write& q : queries) {
    SCOPED_TRACE(std::string(q.section) + "/" + q.key);
    const std::string expected = OurRead(ours, q.section, q.key);
    EXPECT_EQ(ProfileRead(ours, q.section, q.key), expected);
    EXPECT_EQ(OurRead(profile, q.section, q.key), expected);
    EXPECT_EQ(ProfileRead(profile, q.section, q.key), expected);
  }
  EXPECT_EQ(OurRead(ours, "Integers", "Count"), "5");
  EXPECT_EQ(OurRead(ours, "Strings", "long"), Long(2047));
  EXPECT_EQ(OurRead(ours, "Strings", "blanks"), "b");

  // The bytes differ where Wine rewrites the whole file: it drops blank lines
  // and the blanks around a written value. We keep every line that a write
  // does not concern and write a value as it is given.
  EXPECT_NE(folder.Read(ours).find("0=-12\r\n1=0x10\r\n\r\n[Other]"), std::string::npos);
  EXPECT_EQ(folder.Read(profile).find("\r\n\r\n"), std::string::npos);
  EXPECT_NE(folder.Read(ours).find("blanks=  b  \r\n"), std::string::npos);
  EXPECT_NE(folder.Read(profile).find("blanks=b\r\n"), std::string::npos);
}

TEST_F(IniProfile, ALineBreakInAValueAddsNoEntryToOurFile) {
  // The profile functions write the value as it is, so its second line becomes
  // an entry of its own; we cut the value at its first line break.
  const std::string ours = NewFile();
  const std::string profile = NewFile();
  TIniFile(ours).WriteString("Strings", "0", "x\r\nCount=99");
  ASSERT_TRUE(WritePrivateProfileStringA("Strings", "0", "x\r\nCount=99", profile.c_str()));
  EXPECT_EQ(ProfileRead(ours, "Strings", "0"), "x");
  EXPECT_EQ(ProfileRead(ours, "Strings", "Count"), Missing);
  EXPECT_EQ(ProfileRead(profile, "Strings", "Count"), "99");
}

TEST_F(IniProfile, BothFailOnAFileThatCannotBeWritten) {
  const std::string targets[] = {folder.Path("missing\\x.ini"), folder.Dir()};
  for (const std::string& target : targets) {
    EXPECT_FALSE(WritePrivateProfileStringA("S", "k", "v", target.c_str())) << target;
    EXPECT_THROW(TIniFile(target).WriteString("S", "k", "v"), EIniFileException) << target;
  }
}

class TProfileSettings : public TSettings {
 public:
  explicit TProfileSettings(TCreation creation) : TSettings(creation, "TProfileSettings") {}

 protected:
  void GetSlotCounts(TSlotCounts& counts) override { counts = {2, 1, 1}; }
};

TEST_F(IniProfile, TheStoresFileReadsTheSameThroughTheProfileFunctions) {
  auto store = TSettings::Create<TProfileSettings>();
  store->SetDirectory(folder.Dir());
  store->SetFileName("store.ini");
  store->SetInteger(0, -3);
  store->SetInteger(1, 400);
  store->SetString(0, "\xC4rger");
  store->SetSingle(0, 0.1f);
  store->Save();

  const std::string file = folder.Path("store.ini");
  EXPECT_EQ(ProfileRead(file, "SettingsInformation", "Class"), "TProfileSettings");
  EXPECT_EQ(ProfileRead(file, "Integers", "Count"), "2");
  EXPECT_EQ(ProfileRead(file, "Integers", "0"), "-3");
  EXPECT_EQ(ProfileRead(file, "Integers", "1"), "400");
  EXPECT_EQ(ProfileRead(file, "Strings", "Count"), "1");
  EXPECT_EQ(ProfileRead(file, "Strings", "0"), "\xC4rger");
  EXPECT_EQ(ProfileRead(file, "Floats", "0"), OurRead(file, "Floats", "0"));

  // A file that the profile functions wrote loads as well.
  const std::string written = folder.Path("written.ini");
  WritePrivateProfileStringA("SettingsInformation", "Class", "TProfileSettings", written.c_str());
  WritePrivateProfileStringA("Integers", "Count", "2", written.c_str());
  WritePrivateProfileStringA("Integers", "1", "0x20", written.c_str());
  store->SetFileName("written.ini");
  store->Load();
  EXPECT_EQ(store->GetInteger(0), -3);
  EXPECT_EQ(store->GetInteger(1), 32);
}

}  // namespace
