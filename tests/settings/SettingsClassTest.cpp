#include "settings/SettingsClass.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <limits>
#include <mutex>
#include <thread>
#include <vector>

#include "base/FileUtils.h"
#include "base/NumberText.h"
#include "platform/FilesTestFolder.h"
#if !defined(_WIN32)
#include "platform/standin/FileControl.h"
#include "platform/standin/LocaleControl.h"
#endif

namespace {

// A concrete class of any shape, named as the test asks.
class TTestSettings : public TSettings {
 public:
  // Create supplies the first argument, and the tests pass the rest. A virtual call from the base
  // constructor could not reach the override below, so FCounts is already set when GetSlotCounts
  // reads it.
  TTestSettings(TCreation creation, std::string className, TSlotCounts counts)
      : TSettings(creation, std::move(className)), FCounts(counts) {}

 protected:
  // The counts arrive as 0, so a class may set just those it needs. The expectations hold the base
  // to that.
  void GetSlotCounts(TSlotCounts& counts) override {
    EXPECT_EQ(counts.IntegerCount, 0);
    EXPECT_EQ(counts.StringCount, 0);
    EXPECT_EQ(counts.SingleCount, 0);
    ++FCalls;
    counts.IntegerCount = FCounts.IntegerCount;
    if (FCounts.StringCount != 0) {  // a count left alone stays 0
      counts.StringCount = FCounts.StringCount;
    }
    counts.SingleCount = FCounts.SingleCount;
  }

 public:
  // Lets a test show that creation asks for the counts exactly once.
  int FCalls = 0;

 private:
  TSlotCounts FCounts;
};

// Names its slots itself.
class TNamedSettings : public TSettings, public ISettingsKeys {
 public:
  // The key lists stand in the order integers, strings, singles. Their lengths are not checked
  // here, so a test can pass lists that do not fit the counts.
  TNamedSettings(TCreation creation, TSlotCounts counts, TKeyList keys)
      : TSettings(creation, "TNamedSettings"), FCounts(counts), FKeyList(std::move(keys)) {}

  TKeyList GetKeys() override {
    ++FKeyCalls;
    return FKeyList;
  }
  int FKeyCalls = 0;

 protected:
  void GetSlotCounts(TSlotCounts& counts) override { counts = FCounts; }
  // The cast to ISettingsKeys comes before the change to void*, because that base lies at another
  // address than the TSettings part and a void* can no longer be adjusted. Other ids go on to the
  // base, or ISettings would not be found.
  void* FindInterface(const TGUID& iid) override {
    if (iid == ISettingsKeys::IID) {
      return static_cast<ISettingsKeys*>(this);
    }
    return TSettings::FindInterface(iid);
  }

 private:
  TSlotCounts FCounts;
  TKeyList FKeyList;
};

// Keeps a note of its own in the file and records the order of the calls.
class TExtendedSettings : public TSettings, public ISettingsExtension {
 public:
  explicit TExtendedSettings(TCreation creation) : TSettings(creation, "TExtendedSettings") {}

  // The call is recorded and the note written before the throw, so a test can tell a failure after
  // the work from a hook that never ran.
  void SaveExtra(TCustomIniFile& iniFile) override {
    calls += "SaveExtra(" + iniFile.GetFileName() + ");";
    iniFile.WriteString("Extra", "Note", note);
    if (failInExtra) {
      throw Exception("extra failed");
    }
  }
  void LoadExtra(TCustomIniFile& iniFile) override {
    calls += "LoadExtra;";
    // "none" would show that the entry was missing, as opposed to present and empty.
    note = iniFile.ReadString("Extra", "Note", "none");
    if (failInExtra) {
      throw Exception("extra failed");
    }
  }

  std::string note = "hello";
  std::string calls;
  bool failInExtra = false;

 protected:
  // The string count keeps the 0 it came with. Two singles let a test read the first and fail on
  // the second.
  void GetSlotCounts(TSlotCounts& counts) override {
    counts.IntegerCount = 1;
    counts.SingleCount = 2;
  }
  // Without this answer the base would not find the extension, and neither SaveExtra nor LoadExtra
  // would run.
  void* FindInterface(const TGUID& iid) override {
    if (iid == ISettingsExtension::IID) {
      return static_cast<ISettingsExtension*>(this);
    }
    return TSettings::FindInterface(iid);
  }
};

// The class name is free text and need not match the C++ type. It is what goes into the file and
// is compared later, so two stores with the same name accept each other's files.
std::unique_ptr<TTestSettings> Make(TSlotCounts counts, std::string className = "TMixedSettings") {
  return TSettings::Create<TTestSettings>(std::move(className), counts);
}

// Returns the message of a platform Exception, or a fixed text if the action passes. Exceptions of
// other types go through and fail the test.
std::string ErrorOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const Exception& error) {
    return error.Message();
  }
  return "(no failure)";
}

// Compares the bytes because == would take 0.0 and -0.0 for equal and a NaN for different from
// itself.
bool SameBits(float a, float b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

class SettingsFile : public ::testing::Test {
 protected:
  // Points the store at this test's folder.
  template <class T>
  T& Place(T& store, const std::string& fileName = "test.ini") {
    store.SetDirectory(folder.Dir());
    store.SetFileName(fileName);
    return store;
  }
  std::string File(const std::string& fileName = "test.ini") const { return folder.Path(fileName); }

  TestFolder folder;
  // Read when the fixture is built, so expected texts with floats follow the locale the test runs
  // under.
  std::string separator = UserDecimalSeparator();
};

TEST(Settings, CreationSizesTheSlotsAndNamesTheStore) {
  auto store = Make({2, 3, 1});
  EXPECT_EQ(store->FCalls, 1);
  EXPECT_EQ(store->ClassName(), "TMixedSettings");
  EXPECT_EQ(store->GetFileName(), "");
  EXPECT_EQ(store->GetDirectory(), "");
  // An event that is set converts to true, so a single set one would fail this check.
  EXPECT_FALSE(store->OnBeforeSave || store->OnAfterLoad || store->OnBeforeLoad);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(store->GetInteger(i), 0);
  }
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(store->GetString(i), "");
  }
  EXPECT_EQ(store->GetSingle(0), 0.0f);

  store->SetInteger(1, -5);
  // The literal is split because a hex escape takes every hex digit that follows: "\xDFe" would be
  // read as one escape and not as two characters.
  store->SetString(2,
                   "Gr\xFC\xDF"
                   "e");
  store->SetSingle(0, 0.1f);
  EXPECT_EQ(store->GetInteger(1), -5);
  EXPECT_EQ(store->GetString(2),
            "Gr\xFC\xDF"
            "e");
  EXPECT_EQ(store->GetSingle(0), 0.1f);
}

TEST(Settings, OffersOnlyTheInterfacesItsClassDeclares) {
  auto plain = Make({1, 0, 0});
  ISettings* settings = Supports<ISettings>(plain.get());
  ASSERT_NE(settings, nullptr);
  settings->SetInteger(0, 9);
  // The value set through the interface shows up in the store, so both pointers lead to the same
  // object.
  EXPECT_EQ(plain->GetInteger(0), 9);
  EXPECT_EQ(Supports<ISettingsKeys>(plain.get()), nullptr);
  EXPECT_EQ(Supports<ISettingsExtension>(plain.get()), nullptr);

  auto extended = TSettings::Create<TExtendedSettings>();
  EXPECT_NE(Supports<ISettingsExtension>(extended.get()), nullptr);
  EXPECT_EQ(Supports<ISettingsKeys>(extended.get()), nullptr);
  auto named = TSettings::Create<TNamedSettings>(TSlotCounts{1, 0, 0}, TKeyList{{"Left"}, {}, {}});
  EXPECT_EQ(named->FKeyCalls, 1);
  EXPECT_NE(Supports<ISettingsKeys>(named.get()), nullptr);
  // The query starts from the other base of the object here and must still reach ISettings.
  EXPECT_NE(Supports<ISettings>(static_cast<ISettingsKeys*>(named.get())), nullptr);
}

// The first index past the end equals the count: with two integers, 0 and 1 are valid and 2 fails.
// A negative index fails too.
TEST(Settings, AnIndexOutsideTheSlotsFailsInsteadOfTouchingMemory) {
  auto store = Make({2, 1, 1});
  EXPECT_THROW(store->GetInteger(2), Exception);
  EXPECT_THROW(store->SetInteger(-1, 0), Exception);
  EXPECT_THROW(store->GetString(1), Exception);
  EXPECT_THROW(store->SetSingle(1, 0), Exception);
  // The number in the message is the index asked for, not the highest one allowed, which would be
  // 1.
  EXPECT_EQ(ErrorOf([&] { store->GetInteger(7); }),
            "Listenindex \xFC"
            "berschreitet das Maximum (7)");
}

TEST(Settings, KeyNamesThatDoNotMatchTheCountsLeaveNoStore) {
  struct Case {
    TSlotCounts counts;
    TKeyList keys;
    const char* message;
  };
  // Too few and too many keys are both refused. The kinds are checked in the order integers,
  // strings, singles, and the first mismatch is reported: with counts 1, 1, 1 and no keys it is
  // the integers, and with one string key for 0, 1, 1 the strings pass and the singles fail.
  const Case cases[] = {
      {{4, 0, 0},
       {{"a", "b", "c"}, {}, {}},
       "Die L\xE4nge der Integer Keys ist nicht die der Werte."},
      {{0, 1, 0}, {{}, {}, {}}, "Die L\xE4nge der String Keys ist nicht die der Werte."},
      {{0, 0, 1}, {{}, {}, {"x", "y"}}, "Die L\xE4nge der Single Keys ist nicht die der Werte."},
      {{1, 1, 1}, {{}, {}, {}}, "Die L\xE4nge der Integer Keys ist nicht die der Werte."},
      {{0, 1, 1}, {{}, {"s"}, {}}, "Die L\xE4nge der Single Keys ist nicht die der Werte."},
  };
  for (const Case& c : cases) {
    std::unique_ptr<TNamedSettings> store;
    EXPECT_EQ(ErrorOf([&] { store = TSettings::Create<TNamedSettings>(c.counts, c.keys); }),
              c.message);
    // The exception leaves Create before the assignment, so the pointer is still null.
    EXPECT_EQ(store, nullptr);
  }
}

// A negative count has to fail during creation, before a caller can hold a store with unusable
// slots.
TEST(Settings, ANegativeCountLeavesNoStore) {
  std::unique_ptr<TTestSettings> store;
  EXPECT_THROW(store = Make({0, -1, 0}), Exception);
  EXPECT_EQ(store, nullptr);
}

// A missing file is no error: Load runs both of its events, leaves the slots as they were and
// creates nothing. OnBeforeSave is hooked as well, to show that Load does not save.
TEST_F(SettingsFile, LoadWithoutAFileKeepsTheSlotsAndCallsBothEvents) {
  auto store = Make({2, 1, 1});
  Place(*store);
  store->SetInteger(1, 42);
  store->SetString(0, "kept");
  store->SetSingle(0, 1.5f);
  std::string events;
  store->OnBeforeLoad = [&](TSettings& sender) {
    EXPECT_EQ(&sender, store.get());
    events += "before;";
  };
  store->OnAfterLoad = [&](TSettings&) { events += "after;"; };
  store->OnBeforeSave = [&](TSettings&) { events += "save;"; };
  store->Load();
  EXPECT_EQ(events, "before;after;");
  EXPECT_EQ(store->GetInteger(1), 42);
  EXPECT_EQ(store->GetString(0), "kept");
  EXPECT_EQ(store->GetSingle(0), 1.5f);
  EXPECT_FALSE(folder.Exists(File()));
}

TEST_F(SettingsFile, SaveWritesANewFileInTheOrderOfTheSections) {
  auto store = Make({2, 2, 2});
  Place(*store);
  store->SetInteger(0, 5);
  store->SetInteger(1, -7);
  store->SetString(0, "hello world");
  // The float is written with 15 significant digits, which shows how 0.1f is really stored:
  // 0.100000001490116. -2.5 is exact in binary and stays short.
  store->SetSingle(0, 0.1f);
  store->SetSingle(1, -2.5f);
  store->Save();
  // The second string was never set and still gets its line, with nothing after the equals sign.
  EXPECT_EQ(folder.Read(File()),
            "[SettingsInformation]\r\nClass=TMixedSettings\r\n"
            "[Integers]\r\nCount=2\r\n0=5\r\n1=-7\r\n"
            "[Strings]\r\nCount=2\r\n0=hello world\r\n1=\r\n"
            "[Floats]\r\nCount=2\r\n0=0" +
                separator + "100000001490116\r\n1=-2" + separator + "5\r\n");
}

// A kind without slots still gets its section with Count=0, so the sections of a new file do not
// depend on the shape of the store.
TEST_F(SettingsFile, TheProgramsShapeGivesFourIntegersAndEmptySections) {
  auto store = Make({4, 0, 0}, "TMTCSettings");
  Place(*store, "mtc.ini");
  for (int i = 0; i < 4; ++i) {
    store->SetInteger(i, 100 * i - 50);
  }
  store->Save();
  EXPECT_EQ(folder.Read(File("mtc.ini")),
            "[SettingsInformation]\r\nClass=TMTCSettings\r\n"
            "[Integers]\r\nCount=4\r\n0=-50\r\n1=50\r\n2=150\r\n3=250\r\n"
            "[Strings]\r\nCount=0\r\n[Floats]\r\nCount=0\r\n");
}

TEST_F(SettingsFile, WhatSaveWritesLoadReadsBack) {
  auto saved = Make({3, 2, 3});
  Place(*saved);
  // The two ends of the 32-bit range; the smallest one has no positive counterpart, so its sign
  // cannot be split off and applied afterwards within 32 bits.
  saved->SetInteger(0, INT32_MIN);
  saved->SetInteger(1, INT32_MAX);
  saved->SetInteger(2, 0);
  saved->SetString(0, "\xC4rger \x80 \"quoted\" mid");
  // The line in the file becomes 1=a=b;c, so the first equals sign alone may split it, and the
  // semicolon must not start a comment.
  saved->SetString(1, "a=b;c");
  // Nine significant digits are enough to tell two floats apart, so the 15 written bring back the
  // same bits. The largest float is the tight case, as rounding to 15 digits puts it slightly
  // above its true value and it must not count as an overflow. -1e-40f lies below the smallest
  // normal float.
  saved->SetSingle(0, 1.0f / 3.0f);
  saved->SetSingle(1, std::numeric_limits<float>::max());
  saved->SetSingle(2, -1e-40f);
  saved->Save();

  auto loaded = Make({3, 2, 3});
  Place(*loaded);
  loaded->Load();
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(loaded->GetInteger(i), saved->GetInteger(i));
    EXPECT_TRUE(SameBits(loaded->GetSingle(i), saved->GetSingle(i))) << i;
  }
  EXPECT_EQ(loaded->GetString(0), saved->GetString(0));
  EXPECT_EQ(loaded->GetString(1), saved->GetString(1));
}

TEST_F(SettingsFile, AnEmptyDirectoryMeansTheRootOfTheCurrentDrive) {
  auto store = Make({1, 0, 0});
  // The store joins the empty directory and the file name, which puts back the leading character
  // cut off here.
  store->SetFileName(folder.RootFile().substr(1));
  store->SetInteger(0, 33);
  store->Save();
  EXPECT_TRUE(folder.Exists(folder.RootFile()));
  EXPECT_NE(folder.Read(folder.RootFile()).find("0=33"), std::string::npos);

  auto other = Make({1, 0, 0});
  other->SetFileName(folder.RootFile().substr(1));
  other->Load();
  EXPECT_EQ(other->GetInteger(0), 33);
}

TEST_F(SettingsFile, SaveCreatesTheMissingFoldersAndLoadCreatesNone) {
  auto store = Make({1, 0, 0});
  store->SetDirectory(folder.Path("a\\b"));
  store->SetFileName("deep.ini");
  // Load comes first on purpose: after Save the folders exist, and it could no longer be shown
  // that Load makes none.
  store->Load();
  EXPECT_FALSE(folder.Exists(folder.Path("a")));
  store->Save();
  EXPECT_TRUE(folder.Exists(folder.Path("a\\b\\deep.ini")));
}

// A file's text and the class name the refusal should quote, which is empty if the file names
// none.
struct ClassCheckCase {
  const char* file;
  const char* nameInMessage;
};

// Load and Save both refuse such a file, but at different moments. Load checks the class before
// its first event, whereas Save runs OnBeforeSave first and checks afterwards.
TEST_F(SettingsFile, AFileOfAnotherClassIsNeitherLoadedNorOverwritten) {
  // The second name differs from the store's in case alone, so the comparison is exact. The third
  // file has no class entry. The fourth has no section either, but its one letter keeps it from
  // passing as a blank file.
  const ClassCheckCase cases[] = {
      {"[SettingsInformation]\r\nClass=TOtherSettings\r\n[Integers]\r\nCount=1\r\n0=5\r\n",
       "TOtherSettings"},
      {"[SettingsInformation]\r\nClass=tmixedsettings\r\n[Integers]\r\nCount=1\r\n0=5\r\n",
       "tmixedsettings"},
      {"[Integers]\r\nCount=1\r\n0=5\r\n", ""},
      {"\r\n  x\r\n", ""},
  };
  for (const ClassCheckCase& c : cases) {
    SCOPED_TRACE(c.file);
    folder.Write(File(), c.file);
    auto store = Make({1, 0, 0});
    Place(*store);
    store->SetInteger(0, 77);
    std::string events;
    store->OnBeforeLoad = [&](TSettings&) { events += "beforeLoad;"; };
    store->OnAfterLoad = [&](TSettings&) { events += "afterLoad;"; };
    store->OnBeforeSave = [&](TSettings& sender) {
      events += "beforeSave;";
      sender.SetInteger(0, 78);
    };

    try {
      store->Load();
      ADD_FAILURE() << "Load passed";
    } catch (const EWrongSettingsClass& error) {
      EXPECT_EQ(error.Message(), std::string("The Class which wrote the Settings-File was '") +
                                     c.nameInMessage +
                                     "' it is not equal to this one 'TMixedSettings'");
    }
    // The refusal comes before OnBeforeLoad, so a handler cannot have changed anything for a load
    // that does not take place.
    EXPECT_EQ(events, "");
    EXPECT_EQ(store->GetInteger(0), 77);

    try {
      store->Save();
      ADD_FAILURE() << "Save passed";
    } catch (const EWrongSettingsClass& error) {
      // This message says "original Settings-File" where the one from Load does not, so the two
      // refusals can be told apart.
      EXPECT_EQ(error.Message(),
                std::string("The Class which wrote the original Settings-File was '") +
                    c.nameInMessage + "' it is not equal to this one 'TMixedSettings'");
    }
    EXPECT_EQ(events, "beforeSave;");
    EXPECT_EQ(store->GetInteger(0), 78);  // the event's change stays
    EXPECT_EQ(folder.Read(File()), c.file);
  }
}

// The look for the file does not count a folder, so Load treats the file as missing and runs both
// events. Save cannot put a file in the folder's place and reports a write failure, not a wrong
// class.
TEST_F(SettingsFile, AFolderOfTheFilesNameIsNoFileOfAnotherClass) {
  ASSERT_TRUE(ForceDirectories(folder.Path("test.ini")));
  auto store = Make({1, 0, 0});
  Place(*store);
  int events = 0;
  store->OnBeforeLoad = [&](TSettings&) { ++events; };
  store->OnAfterLoad = [&](TSettings&) { ++events; };
  store->Load();
  EXPECT_EQ(events, 2);
  EXPECT_EQ(ErrorOf([&] { store->Save(); }), "In " + File() + " kann nicht geschrieben werden");
}

// In the expected values, 10 and up come from the file, while 100 and up are what the slots held
// before.
struct CountCase {
  const char* count;  // nullptr: no entry
  std::int32_t expected[4];
};

TEST_F(SettingsFile, LoadReadsNoMoreThanCountAndNoMoreThanTheSlots) {
  // With "2" slots 0 and 1 take 10 and 11, and slots 2 and 3 keep 102 and 103. "9" is cut to the
  // four slots. A count that is missing, empty, negative or not a number reads no entries, and
  // "0x3" is hexadecimal for three.
  const CountCase cases[] = {
      {"2", {10, 11, 102, 103}},       {"9", {10, 11, 12, 13}},     {"4", {10, 11, 12, 13}},
      {nullptr, {100, 101, 102, 103}}, {"0", {100, 101, 102, 103}}, {"-3", {100, 101, 102, 103}},
      {"abc", {100, 101, 102, 103}},   {"0x3", {10, 11, 12, 103}},  {"", {100, 101, 102, 103}},
  };
  for (const CountCase& c : cases) {
    SCOPED_TRACE(c.count ? c.count : "(none)");
    std::string text = "[SettingsInformation]\r\nClass=TMixedSettings\r\n[Integers]\r\n";
    if (c.count != nullptr) {
      text += std::string("Count=") + c.count + "\r\n";
    }
    // The file has nine entries in every case, so reading is limited by Count or by the slots and
    // not by a lack of entries.
    for (int i = 0; i < 9; ++i) {
      text += std::to_string(i) + "=" + std::to_string(10 + i) + "\r\n";
    }
    folder.Write(File(), text);
    auto store = Make({4, 0, 0});
    Place(*store);
    for (int i = 0; i < 4; ++i) {
      store->SetInteger(i, 100 + i);
    }
    store->Load();
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(store->GetInteger(i), c.expected[i]) << i;
    }
  }
}

TEST_F(SettingsFile, BadIntegerTextLeavesTheSlotsValue) {
  struct Case {
    const char* text;
    std::int32_t expected;
  };
  // A dollar sign and 0x both mark hexadecimal, so $10 is 16. Blanks around a number are ignored.
  // 2147483648 is one past the largest 32-bit integer and leaves the slot at its starting -1,
  // while -2147483648 is still in range.
  const Case cases[] = {
      {"0x10", 16},   {"$10", 16}, {"abc", -1}, {"2147483648", -1}, {"-2147483648", INT32_MIN},
      {"  42  ", 42}, {"", -1},    {"1.5", -1}, {"0xFFFFFFFF", -1}};
  for (const Case& c : cases) {
    // Section and count are in lower case here and are still found: names in the file are matched
    // without regard to case, unlike the value of Class.
    folder.Write(File(), std::string("[SettingsInformation]\r\nClass=TMixedSettings\r\n"
                                     "[integers]\r\ncount=1\r\n0=") +
                             c.text + "\r\n");
    auto store = Make({1, 0, 0});
    Place(*store);
    store->SetInteger(0, -1);
    store->Load();
    EXPECT_EQ(store->GetInteger(0), c.expected) << c.text;
  }
}

TEST_F(SettingsFile, AStringLongerThanTheProfileLimitComesBackCut) {
  auto store = Make({0, 1, 0});
  Place(*store);
  std::string value;
  // The letters repeat every 26 characters, so a piece lost from the middle would show up as well
  // as a wrong length.
  for (int i = 0; i < 3000; ++i) {
    value += static_cast<char>('a' + i % 26);
  }
  store->SetString(0, value);
  store->Save();
  // Emptied so that the text compared below can come from the file alone.
  store->SetString(0, "");
  store->Load();
  EXPECT_EQ(store->GetString(0), value.substr(0, 2047));
}

// Text that is no number is passed over, but a number too large for a float raises EOverflow: 1E39
// lies above the largest float, about 3.4E38. Load does not roll back, so slots read before the
// failure keep their new values.
TEST_F(SettingsFile, ABadFloatLeavesTheSlotAndAnOverflowStopsLoad) {
  folder.Write(
      File(),
      "[SettingsInformation]\r\nClass=TExtendedSettings\r\n[Integers]\r\nCount=1\r\n0=4\r\n"
      "[Floats]\r\nCount=2\r\n0=2" +
          separator + "5\r\n1=1E39\r\n[Extra]\r\nNote=x\r\n");
  auto store = TSettings::Create<TExtendedSettings>();
  Place(*store);
  store->SetSingle(1, 7.0f);
  bool after = false;
  store->OnAfterLoad = [&](TSettings&) { after = true; };
  EXPECT_THROW(store->Load(), EOverflow);
  EXPECT_EQ(store->GetInteger(0), 4);
  EXPECT_EQ(store->GetSingle(0), 2.5f);  // read before the failure
  EXPECT_EQ(store->GetSingle(1), 7.0f);
  EXPECT_EQ(store->calls, "");  // neither LoadExtra
  EXPECT_FALSE(after);          // nor OnAfterLoad

  // Two commas make "1,5,5" unreadable whether the user's decimal separator is a comma or a point.
  // These loads end normally, as entry 0 is missing and entry 1 is passed over.
  for (const char* bad : {"abc", "", "1,5,5", "INF"}) {
    folder.Write(File(), std::string("[SettingsInformation]\r\nClass=TExtendedSettings\r\n"
                                     "[Floats]\r\nCount=2\r\n1=") +
                             bad + "\r\n");
    store->Load();
    EXPECT_EQ(store->GetSingle(1), 7.0f) << bad;
  }
}

TEST_F(SettingsFile, AStoreWithFewerSlotsKeepsTheEntriesBeyondItsCount) {
  // Both stores carry the same class name, or the class check would refuse the second one before
  // its shape mattered.
  auto four = Make({4, 0, 0}, "TSame");
  Place(*four);
  for (int i = 0; i < 4; ++i) {
    four->SetInteger(i, i + 1);
  }
  four->Save();

  auto two = Make({2, 0, 0}, "TSame");
  Place(*two);
  two->SetInteger(0, 10);
  two->SetInteger(1, 20);
  two->Save();
  // Save sets Count to its own 2 but does not remove 2=3 and 3=4, which the larger store had
  // written.
  EXPECT_EQ(folder.Read(File()),
            "[SettingsInformation]\r\nClass=TSame\r\n"
            "[Integers]\r\nCount=2\r\n0=10\r\n1=20\r\n2=3\r\n3=4\r\n"
            "[Strings]\r\nCount=0\r\n[Floats]\r\nCount=0\r\n");

  four->Load();
  EXPECT_EQ(four->GetInteger(0), 10);
  EXPECT_EQ(four->GetInteger(1), 20);
  EXPECT_EQ(four->GetInteger(2), 3);  // kept: not read because of Count
  EXPECT_EQ(four->GetInteger(3), 4);
}

TEST_F(SettingsFile, SaveChangesExistingEntriesInPlaceAndKeepsTheRest) {
  // A file edited by hand: names in lower case, blanks around an entry, a comment, a foreign entry
  // and the class section last.
  folder.Write(File(),
               "; by hand\r\n[integers]\r\n 0 = 1 \r\nmine=yes\r\n\r\n"
               "[settingsinformation]\r\nclass=TMixedSettings\r\n");
  auto store = Make({2, 0, 0});
  Place(*store);
  store->SetInteger(0, 8);
  store->SetInteger(1, 9);
  store->Save();
  // The line " 0 = 1 " is rewritten as "0=8". Count and 1 are new and go after the last entry of
  // their section, ahead of the blank line, and the sections that were missing go to the end of
  // the file.
  EXPECT_EQ(folder.Read(File()),
            "; by hand\r\n[integers]\r\n0=8\r\nmine=yes\r\nCount=2\r\n1=9\r\n\r\n"
            "[settingsinformation]\r\nclass=TMixedSettings\r\n"
            "[Strings]\r\nCount=0\r\n[Floats]\r\nCount=0\r\n");
}

TEST_F(SettingsFile, NamedKeysAreWrittenAndReadUnderTheirNames) {
  // The lists are as long as the counts, without which Create would fail. The names replace the
  // numbers 0, 1 and so on, while Count is still written.
  auto store = TSettings::Create<TNamedSettings>(TSlotCounts{2, 1, 1},
                                                 TKeyList{{"Left", "Top"}, {"Title"}, {"Gain"}});
  Place(*store);
  store->SetInteger(0, 3);
  store->SetInteger(1, 4);
  store->SetString(0, "t");
  store->SetSingle(0, 0.5f);
  store->Save();
  EXPECT_EQ(folder.Read(File()),
            "[SettingsInformation]\r\nClass=TNamedSettings\r\n"
            "[Integers]\r\nCount=2\r\nLeft=3\r\nTop=4\r\n[Strings]\r\nCount=1\r\nTitle=t\r\n"
            "[Floats]\r\nCount=1\r\nGain=0" +
                separator + "5\r\n");
}

TEST_F(SettingsFile, TheExtensionWorksOnTheOpenFileAfterTheSlots) {
  auto store = TSettings::Create<TExtendedSettings>();
  Place(*store);
  store->OnBeforeSave = [&](TSettings&) { store->calls += "beforeSave;"; };
  store->OnBeforeLoad = [&](TSettings&) { store->calls += "beforeLoad;"; };
  store->OnAfterLoad = [&](TSettings&) { store->calls += "afterLoad;"; };
  store->Save();
  // SaveExtra receives an ini file that already carries the full path, directory and name joined.
  EXPECT_EQ(store->calls, "beforeSave;SaveExtra(" + File() + ");");
  // A float of zero is written as a plain 0, so the decimal separator does not appear in this
  // text.
  EXPECT_EQ(folder.Read(File()),
            "[SettingsInformation]\r\nClass=TExtendedSettings\r\n"
            "[Integers]\r\nCount=1\r\n0=0\r\n[Strings]\r\nCount=0\r\n[Floats]\r\nCount=2\r\n0=0\r\n"
            "1=0\r\n[Extra]\r\nNote=hello\r\n");
  store->calls.clear();
  // Cleared so that "hello" can come back through LoadExtra alone.
  store->note = "";
  store->Load();
  EXPECT_EQ(store->calls, "beforeLoad;LoadExtra;afterLoad;");
  EXPECT_EQ(store->note, "hello");
}

// A plain file stands where a folder is needed, so the folders cannot be made and the write fails.
// The message names the full path and not the folder that is in the way.
TEST_F(SettingsFile, AnUnwritableFileFailsSaveWithTheFilesName) {
  folder.Write(folder.Path("blocker"), "a file where a folder should be");
  auto store = TSettings::Create<TExtendedSettings>();
  store->SetDirectory(folder.Path("blocker\\sub"));
  store->SetFileName("test.ini");
  EXPECT_EQ(ErrorOf([&] { store->Save(); }),
            "In " + folder.Path("blocker\\sub\\test.ini") + " kann nicht geschrieben werden");
  // The file is written once, whole, after the extension's entries.
  EXPECT_EQ(store->calls, "SaveExtra(" + folder.Path("blocker\\sub\\test.ini") + ");");
}

TEST_F(SettingsFile, AnEmptyFileReadsAsAMissingOneAndTheNextSaveWritesItWhole) {
  // Blanks, tabs and line ends in various mixes, including a lone line feed. None of these files
  // names a class, and still none is refused.
  const char* const blanks[] = {"", "   ", "\r\n\r\n", " \t\r\n \n"};
  for (const char* blank : blanks) {
    // PrintToString shows the line ends as escapes, which would otherwise be invisible in the
    // trace.
    SCOPED_TRACE(testing::PrintToString(std::string(blank)));
    folder.Write(File(), blank);
    auto store = Make({1, 0, 0});
    Place(*store);
    store->SetInteger(0, 77);
    std::string events;
    store->OnBeforeLoad = [&](TSettings&) { events += "beforeLoad;"; };
    store->OnAfterLoad = [&](TSettings&) { events += "afterLoad;"; };
    store->Load();
    EXPECT_EQ(events, "beforeLoad;afterLoad;");
    EXPECT_EQ(store->GetInteger(0), 77);
    store->Save();
    // The blank text is replaced and not added to, so no stray line is left ahead of the first
    // section.
    EXPECT_EQ(folder.Read(File()),
              "[SettingsInformation]\r\nClass=TMixedSettings\r\n[Integers]\r\nCount=1\r\n"
              "0=77\r\n[Strings]\r\nCount=0\r\n[Floats]\r\nCount=0\r\n");
  }
}

// The inner save runs from start to end inside the outer one. The outer store writes last, so the
// file must hold its values throughout, with nothing left of the other's 2, 22 and "second".
TEST_F(SettingsFile, ASaveThatIsInterruptedByAnotherEndsWithTheLastWritersWholeFile) {
  auto first = Make({2, 1, 0});
  auto second = Make({2, 1, 0});
  Place(*first);
  Place(*second);
  first->SetInteger(0, 1);
  first->SetInteger(1, 11);
  first->SetString(0, "first");
  second->SetInteger(0, 2);
  second->SetInteger(1, 22);
  second->SetString(0, "second");
  // The second store saves whole while the first is in the middle of its save.
  first->OnBeforeSave = [&](TSettings&) { second->Save(); };
  first->Save();
  auto reader = Make({2, 1, 0});
  Place(*reader);
  reader->Load();
  EXPECT_EQ(reader->GetInteger(0), 1);
  EXPECT_EQ(reader->GetInteger(1), 11);
  EXPECT_EQ(reader->GetString(0), "first");
  EXPECT_EQ(folder.Read(File()),
            "[SettingsInformation]\r\nClass=TMixedSettings\r\n[Integers]\r\nCount=2\r\n"
            "0=1\r\n1=11\r\n[Strings]\r\nCount=1\r\n0=first\r\n[Floats]\r\nCount=0\r\n");
}

// Two writers and a reader share one path. A writer puts its id into every slot, so a mixture can
// be seen: writer 2 in round 7 saves 2, 2007 and "writer 2", and 2007 / 1000 gives 2 again.
TEST_F(SettingsFile, StoresSavingAtTheSameMomentNeverLeaveAFileThatALoadRefusesOrMixes) {
  // Must stay below 1000, or id * 1000 + round would run into the range of the next id.
  constexpr int kRounds = 150;
  std::atomic<bool> stop{false};
  std::atomic<int> loads{0};
  std::vector<std::string> failures;
  std::mutex failuresLock;
  // Called from the writers and the reader, so the shared list is changed under a lock.
  auto note = [&](const std::string& failure) {
    std::lock_guard lock(failuresLock);
    failures.push_back(failure);
  };
  auto saver = [&](std::int32_t id) {
    // Every thread has a store of its own, so the file is all that the stores have in common.
    auto store = Make({2, 1, 0});
    Place(*store);
    for (int round = 0; round < kRounds; ++round) {
      store->SetInteger(0, id);
      store->SetInteger(1, id * 1000 + round);
      store->SetString(0, "writer " + std::to_string(id));
      try {
        store->Save();
      } catch (const std::exception& error) {
        note(std::string("save: ") + error.what());
      }
    }
  };
  std::thread reader([&] {
    auto store = Make({2, 1, 0});
    Place(*store);
    while (!stop) {
      // -1 is no writer's id and marks a load that found no file.
      store->SetInteger(0, -1);
      try {
        store->Load();
      } catch (const std::exception& error) {
        note(std::string("load: ") + error.what());
        continue;
      }
      ++loads;
      const std::int32_t id = store->GetInteger(0);
      // Before the first save there is no file, and the slots stay.
      if (id != -1 && (store->GetInteger(1) / 1000 != id ||
                       store->GetString(0) != "writer " + std::to_string(id))) {
        note("mixed: " + std::to_string(id) + " " + std::to_string(store->GetInteger(1)) + " " +
             store->GetString(0));
      }
      // A reader that never lets go would keep every replacement out on
      // Windows; a program reads its file once at start.
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  });
  std::thread one(saver, 1);
  std::thread two(saver, 2);
  one.join();
  two.join();
  // Set after both writers have ended, so the reader goes on loading for as long as they save.
  stop = true;
  reader.join();
  // The three threads have been joined by now, so the list can be read without the lock.
  EXPECT_EQ(failures, std::vector<std::string>());
  // Without this the test would also pass if no load had succeeded.
  EXPECT_GT(loads.load(), 0);
  auto last = Make({2, 1, 0});
  Place(*last);
  last->Load();
  // Whichever writer came last, its final save was round 149, so the slot holds 1149 or 2149.
  EXPECT_EQ(last->GetInteger(1), last->GetInteger(0) * 1000 + kRounds - 1);
  EXPECT_FALSE(FileExists(File() + ".~0"));
}

#if !defined(_WIN32)
// Another instance saves just after this one looked for the file and found
// none: a file missing at the look is missing, not unreadable (which the
// class check would refuse, and a save would not replace).
TEST_F(SettingsFile, AFileMadeJustAfterTheLookFoundItMissingLoadsAsMissing) {
  standin::MakeFileAfterMissingLook(
      File(), "[SettingsInformation]\r\nClass=TMixedSettings\r\n[Integers]\r\nCount=2\r\n0=9\r\n");
  auto store = Make({2, 1, 0});
  Place(*store);
  store->SetInteger(0, 7);
  EXPECT_EQ(ErrorOf([&] { store->Load(); }), "(no failure)");
  EXPECT_EQ(store->GetInteger(0), 7);
  // The next start reads what the other instance wrote.
  store->Load();
  EXPECT_EQ(store->GetInteger(0), 9);
}

// An old file has to survive a failing save byte for byte, with no side file left next to it. Both
// limits have to end the same way.
TEST_F(SettingsFile, AFailedWriteLeavesTheOldFileAsItWas) {
  const std::string old =
      "[SettingsInformation]\r\nClass=TExtendedSettings\r\n[Integers]\r\n0=5\r\n";
  folder.Write(File(), old);
  auto store = TSettings::Create<TExtendedSettings>();
  Place(*store);
  for (int limit : {0, 1}) {
    standin::FailFileWritesAfter(limit);
    EXPECT_EQ(ErrorOf([&] { store->Save(); }), "In " + File() + " kann nicht geschrieben werden");
    standin::FailFileWritesAfter(-1);
    EXPECT_EQ(folder.Read(File()), old) << limit;
    EXPECT_FALSE(FileExists(File() + ".~0")) << limit;
  }
  // A failure after the first entries writes nothing either.
  store->failInExtra = true;
  // SaveExtra has already made its entry when it throws, and even so nothing of this save reaches
  // the disk.
  EXPECT_EQ(ErrorOf([&] { store->Save(); }), "extra failed");
  EXPECT_EQ(folder.Read(File()), old);
}

// Goes through the ways a save or load can end: normally, by a failing extension, by a failing
// event, by an overflow among the floats and by the class check. The count of open files has to
// return to 0 after each.
TEST_F(SettingsFile, TheFileIsClosedOnEveryWayOut) {
  auto store = TSettings::Create<TExtendedSettings>();
  Place(*store);
  store->Save();
  EXPECT_EQ(standin::OpenFileCount(), 0);
  store->Load();
  EXPECT_EQ(standin::OpenFileCount(), 0);

  store->failInExtra = true;
  EXPECT_THROW(store->Save(), Exception);
  EXPECT_EQ(standin::OpenFileCount(), 0);
  EXPECT_THROW(store->Load(), Exception);
  EXPECT_EQ(standin::OpenFileCount(), 0);
  // Switched off so that the next failure comes from the event and not from the extension.
  store->failInExtra = false;

  // This handler stays set for the rest of the test. It does not disturb the loads below, since
  // Load does not call OnBeforeSave.
  store->OnBeforeSave = [](TSettings&) { throw Exception("event failed"); };
  EXPECT_THROW(store->Save(), Exception);
  EXPECT_EQ(standin::OpenFileCount(), 0);

  folder.Write(
      File(),
      "[SettingsInformation]\r\nClass=TExtendedSettings\r\n[Floats]\r\nCount=1\r\n0=1E39\r\n");
  EXPECT_THROW(store->Load(), EOverflow);
  EXPECT_EQ(standin::OpenFileCount(), 0);

  folder.Write(File(), "[SettingsInformation]\r\nClass=TOther\r\n");
  EXPECT_THROW(store->Load(), EWrongSettingsClass);
  EXPECT_EQ(standin::OpenFileCount(), 0);
}

TEST_F(SettingsFile, AFloatWrittenWithACommaIsUnreadableUnderAPoint) {
  // The separator is set by the test itself, so the text expected below can be spelled out and
  // does not use the fixture's separator.
  standin::SetDecimalSeparator(",");
  auto store = Make({0, 0, 1});
  Place(*store);
  store->SetSingle(0, 0.1f);
  store->Save();
  EXPECT_NE(folder.Read(File()).find("\r\n0=0,100000001490116\r\n"), std::string::npos);
  // 9 is a marker: it has to give way to the value read here, and has to remain when the text
  // cannot be read further down.
  store->SetSingle(0, 9.0f);
  store->Load();
  EXPECT_TRUE(SameBits(store->GetSingle(0), 0.1f));

  // The file is unchanged, but "0,100000001490116" is no number once the separator is a point, so
  // Load passes over it without an error.
  standin::SetDecimalSeparator(".");
  store->SetSingle(0, 9.0f);
  store->Load();
  EXPECT_EQ(store->GetSingle(0), 9.0f);
}
#endif

}  // namespace
