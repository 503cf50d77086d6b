#pragma once
// The settings store: a fixed number of integer, string and single-precision
// float slots, saved to and loaded from an INI file that records which settings
// class wrote it. A concrete class sizes the store through GetSlotCounts, names
// itself through the constructor, and may name the slots (ISettingsKeys) and
// keep entries of its own in the file (ISettingsExtension).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "base/FakeInterface.h"
#include "base/IniFiles.h"
#include "platform/Exception.h"

class TMemIniFile;
class TSettings;

// A settings file that another settings class wrote.
class EWrongSettingsClass : public Exception {
 public:
  using Exception::Exception;
};

struct TKeyList {
  std::vector<std::string> IntegerKeys;
  std::vector<std::string> StringKeys;
  std::vector<std::string> SingleKeys;
};

struct TSlotCounts {
  std::int32_t IntegerCount = 0;
  std::int32_t StringCount = 0;
  std::int32_t SingleCount = 0;
};

class ISettings : public virtual IInterface {
 public:
  static constexpr TGUID IID{
      0xB3D27526, 0x8684, 0x49F1, {0x9D, 0x7E, 0x79, 0xA7, 0x77, 0x27, 0x71, 0xA2}};

  virtual void Save() = 0;
  virtual void Load() = 0;
  virtual void SetInteger(std::int32_t index, std::int32_t value) = 0;
  virtual std::int32_t GetInteger(std::int32_t index) = 0;
  virtual void SetSingle(std::int32_t index, float value) = 0;
  virtual float GetSingle(std::int32_t index) = 0;
  virtual void SetString(std::int32_t index, const std::string& value) = 0;
  virtual std::string GetString(std::int32_t index) = 0;

 protected:
  ~ISettings() = default;
};

// Key names of the concrete class's own, asked for once while the store is created.
class ISettingsKeys : public virtual ISettings {
 public:
  static constexpr TGUID IID{
      0x2FE288E8, 0xDAC0, 0x4D01, {0xA1, 0x29, 0x65, 0x20, 0xAD, 0x1A, 0xAC, 0xDC}};

  virtual TKeyList GetKeys() = 0;

 protected:
  ~ISettingsKeys() = default;
};

// Entries of the concrete class's own, read and written through the INI file
// that the running Load or Save holds open; it must outlive neither call.
class ISettingsExtension : public virtual ISettings {
 public:
  static constexpr TGUID IID{
      0xF85A277F, 0xDBEC, 0x4352, {0xB1, 0xB9, 0xBF, 0xDF, 0x8C, 0x5D, 0x7C, 0x6B}};

  virtual void SaveExtra(TCustomIniFile& iniFile) = 0;
  virtual void LoadExtra(TCustomIniFile& iniFile) = 0;

 protected:
  ~ISettingsExtension() = default;
};

using TSettingsEvent = std::function<void(TSettings& sender)>;

class TSettings : public TFakedInterfacedObject, public virtual ISettings {
 protected:
  // Only Create makes one, so a store is never seen before it is sized and named.
  class TCreation {
    friend class TSettings;
    TCreation() = default;
  };

 public:
  // Constructs the concrete class T, whose constructor takes a TCreation first
  // and hands its own class name to ours, then sizes and names the slots. A
  // failure leaves no store.
  template <class T, class... Args>
  static std::unique_ptr<T> Create(Args&&... args) {
    static_assert(std::is_base_of_v<TSettings, T>);
    auto store = std::make_unique<T>(TCreation{}, std::forward<Args>(args)...);
    static_cast<TSettings&>(*store).Initialize();
    return store;
  }

  void Save() override;
  void Load() override;
  void SetInteger(std::int32_t index, std::int32_t value) override;
  std::int32_t GetInteger(std::int32_t index) override;
  void SetSingle(std::int32_t index, float value) override;
  float GetSingle(std::int32_t index) override;
  void SetString(std::int32_t index, const std::string& value) override;
  std::string GetString(std::int32_t index) override;

  const std::string& ClassName() const { return FClassName; }
  const std::string& GetFileName() const { return FFileName; }
  void SetFileName(const std::string& value) { FFileName = value; }
  const std::string& GetDirectory() const { return FDirectory; }
  void SetDirectory(const std::string& value) { FDirectory = value; }

  TSettingsEvent OnBeforeSave;
  TSettingsEvent OnAfterLoad;
  TSettingsEvent OnBeforeLoad;

 protected:
  TSettings(TCreation, std::string className);

  // Sets the counts that the class uses; all three are 0 on entry. Called once,
  // while the store is created.
  virtual void GetSlotCounts(TSlotCounts& counts) = 0;

  void* FindInterface(const TGUID& iid) override;

 private:
  void Initialize();
  std::string FullFileName() const;
  void CheckClass(TMemIniFile& iniFile, const char* leadIn) const;

  const std::string FClassName;
  TKeyList FKeys;
  std::string FFileName;
  std::string FDirectory;
  std::vector<std::int32_t> FIntegerValues;
  std::vector<std::string> FStringValues;
  std::vector<float> FSingleValues;
};
