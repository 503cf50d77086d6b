/*
 * Keeps string-named values for two registry views in memory and serves the open, read and close
 * calls from them. Keys have no entries of their own: a key exists because a value is stored in it
 * or below it. Paths and names are folded to one letter case when stored and again when looked up.
 * An open handle stands for a view and a path, which Locate finds, Joined extends by the subkey,
 * and Exists and Find then look up. Each Registry method takes the mutex itself, so none may call
 * another while holding it.
 */
#include "platform/standin/Registry.h"

#include <cstring>
#include <cwctype>
#include <map>
#include <mutex>
#include <string>
#include <utility>

#include "platform/standin/HandleMap.h"
#include "platform/standin/RegistryControl.h"

namespace {

using standin::RegistryView;

std::wstring Folded(std::wstring text) {
  for (wchar_t& c : text) {
    c = static_cast<wchar_t>(std::towlower(static_cast<std::wint_t>(c)));
  }
  return text;
}

// A key's path without the leading, trailing or doubled backslashes that
// name the same key.
std::wstring Normalised(const std::wstring& path) {
  std::wstring out;
  for (wchar_t c : path) {
    if (c == L'\\' && (out.empty() || out.back() == L'\\')) {
      continue;
    }
    out += c;
  }
  // Doubled backslashes were skipped above, so at most one is left to drop.
  if (!out.empty() && out.back() == L'\\') {
    out.pop_back();
  }
  return Folded(out);
}

// Expects key to be normalised already. A null or empty subKey means the key itself, which lets
// RegGetValueW read straight from an open handle.
std::wstring Joined(const std::wstring& key, LPCWSTR subKey) {
  if (subKey == nullptr || *subKey == L'\0') {
    return key;
  }
  const std::wstring sub = Normalised(subKey);
  return key.empty() ? sub : key + L"\\" + sub;
}

struct Value {
  DWORD type;
  std::wstring text;
};

// What a handle stands for. It holds a path and not the values, so values set after the opening
// are seen through it too.
struct OpenKey {
  RegistryView view;
  std::wstring path;
};

class Registry {
 public:
  static Registry& Instance() {
    static Registry registry;
    return registry;
  }

  void Set(RegistryView view, const std::wstring& key, const std::wstring& name, Value value) {
    std::lock_guard lock(mutex_);
    // Setting the same name again replaces both its type and its text.
    values_[{view, Normalised(key)}][Folded(name)] = std::move(value);
  }

  // The key's own values when it exists, which it does when it or a key
  // below it holds a value.
  bool Exists(RegistryView view, const std::wstring& path) {
    std::lock_guard lock(mutex_);
    for (const auto& [where, values] : values_) {
      // The added backslash keeps software\foobar from counting as a key below software\foo. An
      // empty path is the root, which exists once the view holds any value.
      if (where.first == view &&
          (where.second == path || where.second.rfind(path + L"\\", 0) == 0 || path.empty())) {
        return true;
      }
    }
    return false;
  }

  std::pair<bool, Value> Find(RegistryView view, const std::wstring& path,
                              const std::wstring& name) {
    std::lock_guard lock(mutex_);
    // Exact match only: a key that exists just through the keys below it has no entry here and so
    // no values.
    const auto key = values_.find({view, path});
    if (key == values_.end()) {
      return {false, {}};
    }
    const auto value = key->second.find(Folded(name));
    if (value == key->second.end()) {
      return {false, {}};
    }
    // The value is copied while the lock is held, so a later Set or Reset does not disturb the
    // caller.
    return {true, value->second};
  }

  HKEY Open(OpenKey key) {
    std::lock_guard lock(mutex_);
    return Keys::ToHandle<HKEY>(open_.Add(std::move(key)));
  }

  bool Close(HKEY key) {
    std::lock_guard lock(mutex_);
    return open_.Erase(Keys::ToId(key));
  }

  // Where a handle stands: the root of the 64-bit view for HKEY_LOCAL_MACHINE.
  bool Locate(HKEY key, OpenKey& where) {
    // The predefined root is recognised by its value and is not in open_, so it does not add to
    // OpenCount.
    if (key == HKEY_LOCAL_MACHINE) {
      where = {RegistryView::Bits64, {}};
      return true;
    }
    std::lock_guard lock(mutex_);
    const OpenKey* found = open_.Find(Keys::ToId(key));
    if (found == nullptr) {
      return false;
    }
    where = *found;
    return true;
  }

  int OpenCount() {
    std::lock_guard lock(mutex_);
    return static_cast<int>(open_.Count());
  }

  void Reset() {
    std::lock_guard lock(mutex_);
    values_.clear();
    // Handles go together with the values; one kept from before the reset is no longer found.
    open_.TakeAll();
  }

 private:
  std::mutex mutex_;
  std::map<std::pair<RegistryView, std::wstring>, std::map<std::wstring, Value>> values_;
  using Keys = standin::detail::HandleMap<OpenKey>;
  Keys open_{0x1000};
};

}  // namespace

LSTATUS WINAPI RegOpenKeyExW(HKEY hKey, LPCWSTR lpSubKey, DWORD, REGSAM samDesired,
                             PHKEY phkResult) {
  if (phkResult == nullptr) {
    return ERROR_INVALID_PARAMETER;
  }
  *phkResult = nullptr;
  Registry& registry = Registry::Instance();
  OpenKey where;
  if (!registry.Locate(hKey, where)) {
    return ERROR_INVALID_HANDLE;
  }
  // The view is chosen only at the root. A key opened through another open key keeps that key's
  // view, whatever samDesired says.
  if (hKey == HKEY_LOCAL_MACHINE && (samDesired & KEY_WOW64_32KEY) != 0) {
    where.view = RegistryView::Bits32;
  }
  where.path = Joined(where.path, lpSubKey);
  if (!registry.Exists(where.view, where.path)) {
    return ERROR_FILE_NOT_FOUND;
  }
  *phkResult = registry.Open(std::move(where));
  return ERROR_SUCCESS;
}

LSTATUS WINAPI RegGetValueW(HKEY hkey, LPCWSTR lpSubKey, LPCWSTR lpValue, DWORD dwFlags,
                            LPDWORD pdwType, PVOID pvData, LPDWORD pcbData) {
  // A buffer without a size is refused, as its capacity would be unknown.
  if ((pvData != nullptr && pcbData == nullptr) || (dwFlags & RRF_RT_REG_SZ) == 0) {
    return ERROR_INVALID_PARAMETER;
  }
  Registry& registry = Registry::Instance();
  OpenKey where;
  if (!registry.Locate(hkey, where)) {
    return ERROR_INVALID_HANDLE;
  }
  where.path = Joined(where.path, lpSubKey);
  if (!registry.Exists(where.view, where.path)) {
    return ERROR_FILE_NOT_FOUND;
  }
  const auto [found, value] = registry.Find(where.view, where.path, lpValue ? lpValue : L"");
  if (!found) {
    return ERROR_FILE_NOT_FOUND;
  }
  // Tested before any output is written, so a value of the wrong type leaves pdwType and pcbData
  // as they were.
  if (value.type != REG_SZ) {
    return ERROR_UNSUPPORTED_TYPE;
  }
  if (pdwType != nullptr) {
    *pdwType = REG_SZ;
  }
  // In bytes, with the closing zero: "abc" needs 4 * sizeof(WCHAR), which is 8 where a WCHAR has
  // two bytes.
  const auto needed = static_cast<DWORD>((value.text.size() + 1) * sizeof(WCHAR));
  // With neither buffer nor size the call still tells whether the value exists and is a string.
  if (pcbData == nullptr) {
    return ERROR_SUCCESS;
  }
  if (pvData == nullptr) {
    *pcbData = needed;
    return ERROR_SUCCESS;
  }
  // On this path the type has already been reported, but the buffer is not touched.
  if (*pcbData < needed) {
    *pcbData = needed;
    return ERROR_MORE_DATA;
  }
  // c_str ends in a zero, so the copy of needed bytes takes the terminator along.
  std::memcpy(pvData, value.text.c_str(), needed);
  *pcbData = needed;
  return ERROR_SUCCESS;
}

LSTATUS WINAPI RegCloseKey(HKEY hKey) {
  return Registry::Instance().Close(hKey) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

namespace standin {

void SetRegistryValue(RegistryView view, const std::wstring& key, const std::wstring& name,
                      const std::wstring& text, DWORD type) {
  Registry::Instance().Set(view, key, name, Value{type, text});
}

int OpenRegistryKeyCount() {
  return Registry::Instance().OpenCount();
}

void ResetRegistry() {
  Registry::Instance().Reset();
}

}  // namespace standin
