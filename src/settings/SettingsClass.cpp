/*
 * Keeps three lists of typed slots in memory and moves them to and from an INI file. Initialize
 * fixes the length of each list and gives it a key list of equal length, and Save and Load rely on
 * that when they use one index for both. The setters and getters touch memory only, so a change
 * reaches the file with the next Save. Both Save and Load compare the class name in the file with
 * their own before they move any slot.
 */
#include "settings/SettingsClass.h"

#include <algorithm>

#include "base/FileUtils.h"
#include "base/MemIniFile.h"
#include "base/NumberText.h"

namespace {

constexpr char InformationSection[] = "SettingsInformation";
constexpr char ClassKey[] = "Class";
constexpr char CountKey[] = "Count";
constexpr char IntegerSection[] = "Integers";
constexpr char StringSection[] = "Strings";
constexpr char SingleSection[] = "Floats";

// A count of 3 gives "0", "1" and "2". Such a key ties an entry to its position, so a slot
// inserted in the middle would make older files load their later values into the wrong slots.
std::vector<std::string> NumberedKeys(std::size_t count) {
  std::vector<std::string> keys;
  keys.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    keys.push_back(std::to_string(i));
  }
  return keys;
}

// The sign has to be tested before the cast, which would turn -1 into the largest size there is.
std::size_t Checked(std::int32_t count, const char* kind) {
  if (count < 0) {
    throw Exception(std::string("Die Anzahl der ") + kind + " Werte ist negativ.");
  }
  return static_cast<std::size_t>(count);
}

// Valid indexes run from 0 to size - 1: with three slots, 2 is the last and 3 throws. The lists
// never grow on access.
template <class Value>
Value& Slot(std::vector<Value>& values, std::int32_t index) {
  if (index < 0 || static_cast<std::size_t>(index) >= values.size()) {
    throw Exception(
        "Listenindex \xFC"
        "berschreitet das Maximum (" +
        std::to_string(index) + ")");
  }
  return values[static_cast<std::size_t>(index)];
}

// How many slots Load reads: no more than the file says and no more than there are.
std::size_t ReadCount(TCustomIniFile& iniFile, const char* section, std::size_t slots) {
  // With three slots, a count of 5 reads three and a count of 2 reads two, leaving the third as it
  // is. A missing count reads as 0, so that section changes nothing.
  std::int32_t count = iniFile.ReadInteger(section, CountKey, 0);
  return count <= 0 ? 0 : std::min(static_cast<std::size_t>(count), slots);
}

}  // namespace

// Only stores the name. GetSlotCounts cannot be called here, since a virtual call in a base
// constructor does not reach the concrete class; Create therefore calls Initialize afterwards.
TSettings::TSettings(TCreation, std::string className) : FClassName(std::move(className)) {}

void TSettings::Initialize() {
  TSlotCounts counts;
  GetSlotCounts(counts);
  FIntegerValues.assign(Checked(counts.IntegerCount, "Integer"), 0);
  FStringValues.assign(Checked(counts.StringCount, "String"), std::string());
  FSingleValues.assign(Checked(counts.SingleCount, "Single"), 0.0f);

  // Save and Load index the keys by the number of values without a check of their own, so a key
  // list of another length has to fail here.
  if (ISettingsKeys* named = Supports<ISettingsKeys>(this)) {
    FKeys = named->GetKeys();
    if (FKeys.IntegerKeys.size() != FIntegerValues.size()) {
      throw Exception(
          "Die L\xE4"
          "nge der Integer Keys ist nicht die der Werte.");
    }
    if (FKeys.StringKeys.size() != FStringValues.size()) {
      throw Exception(
          "Die L\xE4"
          "nge der String Keys ist nicht die der Werte.");
    }
    if (FKeys.SingleKeys.size() != FSingleValues.size()) {
      throw Exception(
          "Die L\xE4"
          "nge der Single Keys ist nicht die der Werte.");
    }
  } else {
    FKeys.IntegerKeys = NumberedKeys(FIntegerValues.size());
    FKeys.StringKeys = NumberedKeys(FStringValues.size());
    FKeys.SingleKeys = NumberedKeys(FSingleValues.size());
  }
}

// The cast matters because void* carries no type: the pointer must be that of the ISettings part,
// ready to be cast straight back to it.
void* TSettings::FindInterface(const TGUID& iid) {
  if (iid == ISettings::IID) {
    return static_cast<ISettings*>(this);
  }
  return TFakedInterfacedObject::FindInterface(iid);
}

std::string TSettings::FullFileName() const {
  return FDirectory + "\\" + FFileName;
}

// leadIn has to end with an opening quote, which the message closes after the written name. A file
// that holds text but no class entry is refused too, as its name reads as empty.
void TSettings::CheckClass(TMemIniFile& iniFile, const char* leadIn) const {
  std::string written = iniFile.ReadString(InformationSection, ClassKey, "");
  // An empty file says nothing about who wrote it: it reads as a missing one.
  if (written != FClassName && iniFile.HoldsText()) {
    throw EWrongSettingsClass(leadIn + written + "' it is not equal to this one '" + FClassName +
                              "'");
  }
}

void TSettings::Save() {
  if (!FDirectory.empty()) {
    ForceDirectories(FDirectory + "\\");  // a folder that is not there fails the first write
  }
  // The whole save goes to the file at once, in UpdateFile below: nothing of
  // it is there when a step fails, and another process never sees it half done.
  TMemIniFile iniFile(FullFileName());
  // The handler may still change slots, as they are written further down. The path is already
  // taken, so a new file name or directory counts only for the next call. It runs before the class
  // check, so also for a save that is then refused.
  if (OnBeforeSave) {
    OnBeforeSave(*this);
  }
  // Must come before the first write, which would replace the class name it compares.
  CheckClass(iniFile, "The Class which wrote the original Settings-File was '");

  iniFile.WriteString(InformationSection, ClassKey, FClassName);
  iniFile.WriteInteger(IntegerSection, CountKey, static_cast<std::int32_t>(FIntegerValues.size()));
  iniFile.WriteInteger(StringSection, CountKey, static_cast<std::int32_t>(FStringValues.size()));
  iniFile.WriteInteger(SingleSection, CountKey, static_cast<std::int32_t>(FSingleValues.size()));
  for (std::size_t i = 0; i < FIntegerValues.size(); ++i) {
    iniFile.WriteInteger(IntegerSection, FKeys.IntegerKeys[i], FIntegerValues[i]);
  }
  for (std::size_t i = 0; i < FStringValues.size(); ++i) {
    iniFile.WriteString(StringSection, FKeys.StringKeys[i], FStringValues[i]);
  }
  for (std::size_t i = 0; i < FSingleValues.size(); ++i) {
    iniFile.WriteFloat(SingleSection, FKeys.SingleKeys[i], FSingleValues[i]);
  }
  // Before UpdateFile, so that the extra entries go out in the same write as the slots.
  if (ISettingsExtension* extension = Supports<ISettingsExtension>(this)) {
    extension->SaveExtra(iniFile);
  }
  iniFile.UpdateFile();
}

void TSettings::Load() {
  // One read of the file: every entry comes from the same save.
  TMemIniFile iniFile(FullFileName());
  // Ahead of the handler and the reads: a file of another class throws while the slots are still
  // untouched.
  CheckClass(iniFile, "The Class which wrote the Settings-File was '");
  if (OnBeforeLoad) {
    OnBeforeLoad(*this);
  }
  std::size_t count = ReadCount(iniFile, IntegerSection, FIntegerValues.size());
  for (std::size_t i = 0; i < count; ++i) {
    // The present value is the default, so an entry missing from the file leaves its slot as it
    // was.
    FIntegerValues[i] =
        iniFile.ReadInteger(IntegerSection, FKeys.IntegerKeys[i], FIntegerValues[i]);
  }
  count = ReadCount(iniFile, StringSection, FStringValues.size());
  for (std::size_t i = 0; i < count; ++i) {
    FStringValues[i] = iniFile.ReadString(StringSection, FKeys.StringKeys[i], FStringValues[i]);
  }
  count = ReadCount(iniFile, SingleSection, FSingleValues.size());
  for (std::size_t i = 0; i < count; ++i) {
    FSingleValues[i] =
        NarrowToSingle(iniFile.ReadFloat(SingleSection, FKeys.SingleKeys[i], FSingleValues[i]));
  }
  // Runs after the slots are filled, so LoadExtra can already use the loaded values; OnAfterLoad
  // then sees both.
  if (ISettingsExtension* extension = Supports<ISettingsExtension>(this)) {
    extension->LoadExtra(iniFile);
  }
  if (OnAfterLoad) {
    OnAfterLoad(*this);
  }
}

void TSettings::SetInteger(std::int32_t index, std::int32_t value) {
  Slot(FIntegerValues, index) = value;
}

std::int32_t TSettings::GetInteger(std::int32_t index) {
  return Slot(FIntegerValues, index);
}

void TSettings::SetSingle(std::int32_t index, float value) {
  Slot(FSingleValues, index) = value;
}

float TSettings::GetSingle(std::int32_t index) {
  return Slot(FSingleValues, index);
}

void TSettings::SetString(std::int32_t index, const std::string& value) {
  Slot(FStringValues, index) = value;
}

std::string TSettings::GetString(std::int32_t index) {
  return Slot(FStringValues, index);
}
