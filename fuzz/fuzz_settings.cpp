// Bad settings files must never crash the INI reader or the store's Load. The
// first byte of an input chooses: bit 0 puts the store's own class line in
// front of the rest (so that Load gets past the class check), bit 1 makes the
// comma the decimal separator, bit 2 saves and loads again after a good Load.
// The rest is the file.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include "base/FileUtils.h"
#include "base/IniText.h"
#include "base/NumberText.h"
#include "platform/standin/FileControl.h"
#include "platform/standin/LocaleControl.h"
#include "settings/SettingsClass.h"

namespace {

class TFuzzSettings : public TSettings {
 public:
  explicit TFuzzSettings(TCreation creation) : TSettings(creation, "TFuzzSettings") {}

 protected:
  void GetSlotCounts(TSlotCounts& counts) override { counts = {3, 2, 2}; }
};

constexpr char ClassLine[] = "[SettingsInformation]\r\nClass=TFuzzSettings\r\n";

void Check(bool condition) {
  if (!condition) {
    __builtin_trap();
  }
}

std::unique_ptr<TFuzzSettings> NewStore() {
  auto store = TSettings::Create<TFuzzSettings>();
  store->SetFileName("fuzz.ini");
  for (int i = 0; i < 3; ++i) {
    store->SetInteger(i, -1);
  }
  return store;
}

// Up to `count` bytes from `offset`, nothing beyond the end.
std::string_view Slice(std::string_view text, std::size_t offset, std::size_t count) {
  return offset < text.size() ? text.substr(offset, count) : std::string_view();
}

void FuzzText(const std::string& text, const std::string& separator) {
  TIniText ini(text);
  Check(ini.Text() == text);  // reading changes nothing
  std::string_view name = Slice(text, 0, 12);
  ini.Read(name, Slice(text, 12, 12));
  ini.Read("", name);
  ini.Write(name, name, Slice(text, 24, 40));
  ini.Write("Integers", "Count", "7");
  Check(ini.Read("Integers", "Count") == "7");
  TryStrToInt(Slice(text, 0, 40));
  TryStrToFloat(Slice(text, 0, 40), separator);
}

}  // namespace

// The store's file lives in memory where the machine has a memory file system:
// the disk would make every run a hundred times slower.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::error_code ec;
  const std::filesystem::path memory = "/dev/shm";
  if (std::filesystem::is_directory(memory, ec)) {
    static const std::filesystem::path folder =
        memory / ("mtc-fuzz-settings-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder, ec);
    if (!ec) {
      standin::MapDriveRoot(folder);
      std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
      });
    }
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) {
    return 0;
  }
  const std::uint8_t flags = data[0];
  std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  if ((flags & 1) != 0) {
    text = ClassLine + text;
  }
  const std::string separator = (flags & 2) != 0 ? "," : ".";
  FuzzText(text, separator);

  standin::SetDecimalSeparator(separator);
  if (!WriteFileText("\\fuzz.ini", text)) {
    __builtin_trap();
  }
  auto store = NewStore();
  try {
    store->Load();
  } catch (const EWrongSettingsClass&) {
    return 0;
  } catch (const EOverflow&) {
    return 0;
  }
  if ((flags & 4) == 0) {
    return 0;
  }
  // What Save writes into any file that Load took, Load reads back.
  store->Save();
  auto again = NewStore();
  again->Load();
  for (int i = 0; i < 3; ++i) {
    Check(again->GetInteger(i) == store->GetInteger(i));
  }
  for (int i = 0; i < 2; ++i) {
    Check(again->GetSingle(i) == store->GetSingle(i));
  }
  return 0;
}
