/*
 * Imitates the system's data protection and random number calls in memory. Protecting derives a
 * key from the current user's name, and from it a tag, a check of the clear bytes and the
 * keystream that scrambles them; unprotecting verifies the tag, unscrambles and then verifies the
 * check. Output blocks stay registered in one mutex-guarded state until LocalFree removes them.
 * The same state holds the user name and the random bytes that tests script.
 */
#include "platform/standin/Crypt.h"

#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <vector>

#include "platform/standin/CryptControl.h"
#include "platform/standin/Kernel.h"

namespace {

// The layout of a protected blob: magic, the user's tag, the scrambled
// secret, a check of the clear secret.
constexpr BYTE kMagic[4] = {'D', 'P', 'S', '1'};
constexpr std::size_t kTagSize = 8;
constexpr std::size_t kCheckSize = 8;
// 4 + 8 + 8 = 20 bytes, which is also the size of the blob of an empty secret.
constexpr std::size_t kOverhead = sizeof kMagic + kTagSize + kCheckSize;

// The start value can be replaced: passing a user's key makes the tag and the check depend on that
// user.
std::uint64_t Fnv1a(const BYTE* data, std::size_t size, std::uint64_t hash = 1469598103934665603u) {
  for (std::size_t i = 0; i < size; ++i) {
    hash = (hash ^ data[i]) * 1099511628211u;
  }
  return hash;
}

std::uint64_t UserKey(const std::string& user) {
  return Fnv1a(reinterpret_cast<const BYTE*>(user.data()), user.size());
}

// splitmix64: each user's key gives its own stream of bytes.
void Scramble(std::uint64_t key, BYTE* data, std::size_t size) {
  // The stream depends only on the key and is applied by XOR, so a second call with the same key
  // restores the data.
  std::uint64_t state = key;
  for (std::size_t i = 0; i < size; ++i) {
    state += 0x9E3779B97F4A7C15u;
    std::uint64_t z = state;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
    data[i] ^= static_cast<BYTE>(z ^ (z >> 31));
  }
}

// Lowest byte first whatever the host's byte order: 0x0102 is stored as 02 01 and six zeros.
// GetU64 reads the same order.
void PutU64(BYTE* out, std::uint64_t value) {
  for (int i = 0; i < 8; ++i) {
    out[i] = static_cast<BYTE>(value >> (8 * i));
  }
}

std::uint64_t GetU64(const BYTE* in) {
  std::uint64_t value = 0;
  for (int i = 0; i < 8; ++i) {
    value |= std::uint64_t{in[i]} << (8 * i);
  }
  return value;
}

class CryptState {
 public:
  static CryptState& Instance() {
    static CryptState state;
    return state;
  }

  std::string User() {
    std::lock_guard lock(mutex_);
    return user_;
  }
  void SetUser(const std::string& user) {
    std::lock_guard lock(mutex_);
    user_ = user;
  }

  BYTE* Allocate(const std::vector<BYTE>& contents) {
    // The spare byte gives even empty contents a block with storage; Hand leaves it out of the
    // reported size.
    auto block = std::make_unique<BYTE[]>(contents.size() + 1);
    if (!contents.empty()) {
      std::memcpy(block.get(), contents.data(), contents.size());
    }
    // The address is taken before the block moves into the map, as it serves as the key by which
    // Free finds it.
    BYTE* address = block.get();
    std::lock_guard lock(mutex_);
    blocks_.emplace(address, std::move(block));
    return address;
  }
  bool Free(void* address) {
    std::lock_guard lock(mutex_);
    // Erasing the entry destroys its unique_ptr and so releases the memory; an unknown address
    // erases nothing and gives false.
    return blocks_.erase(static_cast<BYTE*>(address)) == 1;
  }
  int Outstanding() {
    std::lock_guard lock(mutex_);
    return static_cast<int>(blocks_.size());
  }
  void Reset() {
    std::lock_guard lock(mutex_);
    user_ = kDefaultUser;
    // Releases blocks that were never given back, so pointers to them must not be used after a
    // reset.
    blocks_.clear();
    scripted_.clear();
    failRandom_ = false;
  }

  void Script(const std::vector<std::uint8_t>& bytes) {
    std::lock_guard lock(mutex_);
    scripted_.insert(scripted_.end(), bytes.begin(), bytes.end());
  }
  void SetFailRandom(bool fail) {
    std::lock_guard lock(mutex_);
    failRandom_ = fail;
  }
  bool Random(BYTE* out, std::size_t size) {
    std::lock_guard lock(mutex_);
    // A failing call uses up no scripted bytes; they are still there once failing is switched off.
    if (failRandom_) {
      return false;
    }
    for (std::size_t i = 0; i < size; ++i) {
      // One request can mix both sources: with two bytes scripted and four wanted, the first two
      // are scripted and the rest the host's.
      if (!scripted_.empty()) {
        out[i] = scripted_.front();
        scripted_.pop_front();
      } else {
        out[i] = static_cast<BYTE>(host_());
      }
    }
    return true;
  }

 private:
  static constexpr const char* kDefaultUser = "user";

  std::mutex mutex_;
  std::string user_ = kDefaultUser;
  std::map<BYTE*, std::unique_ptr<BYTE[]>> blocks_;
  std::deque<std::uint8_t> scripted_;
  bool failRandom_ = false;
  // The host's generator (getrandom on Linux).
  std::random_device host_;
};

void Hand(const std::vector<BYTE>& contents, DATA_BLOB* out) {
  out->pbData = CryptState::Instance().Allocate(contents);
  out->cbData = static_cast<DWORD>(contents.size());
}

}  // namespace

BOOL WINAPI CryptProtectData(DATA_BLOB* pDataIn, LPCWSTR, DATA_BLOB*, PVOID,
                             CRYPTPROTECT_PROMPTSTRUCT*, DWORD, DATA_BLOB* pDataOut) {
  if (pDataIn == nullptr || pDataOut == nullptr ||
      (pDataIn->cbData > 0 && pDataIn->pbData == nullptr)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const std::uint64_t key = UserKey(CryptState::Instance().User());
  const std::size_t size = pDataIn->cbData;
  std::vector<BYTE> blob(kOverhead + size);
  std::memcpy(blob.data(), kMagic, sizeof kMagic);
  PutU64(blob.data() + sizeof kMagic, Fnv1a(reinterpret_cast<const BYTE*>("tag"), 3, key));
  BYTE* body = blob.data() + sizeof kMagic + kTagSize;
  if (size > 0) {
    std::memcpy(body, pDataIn->pbData, size);
  }
  // The check covers the clear bytes, so it must be computed before Scramble changes them in
  // place.
  PutU64(body + size, Fnv1a(body, size, key));
  Scramble(key, body, size);
  Hand(blob, pDataOut);
  SetLastError(ERROR_SUCCESS);
  return TRUE;
}

BOOL WINAPI CryptUnprotectData(DATA_BLOB* pDataIn, LPWSTR* ppszDataDescr, DATA_BLOB*, PVOID,
                               CRYPTPROTECT_PROMPTSTRUCT*, DWORD, DATA_BLOB* pDataOut) {
  if (pDataIn == nullptr || pDataOut == nullptr ||
      (pDataIn->cbData > 0 && pDataIn->pbData == nullptr)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (ppszDataDescr != nullptr) {
    *ppszDataDescr = nullptr;
  }
  const std::uint64_t key = UserKey(CryptState::Instance().User());
  const BYTE* in = pDataIn->pbData;
  // The size is tested first, so that a short or empty blob is rejected before its magic or tag is
  // read. It also keeps the subtraction below from wrapping around.
  if (pDataIn->cbData < kOverhead || std::memcmp(in, kMagic, sizeof kMagic) != 0 ||
      GetU64(in + sizeof kMagic) != Fnv1a(reinterpret_cast<const BYTE*>("tag"), 3, key)) {
    SetLastError(ERROR_INVALID_DATA);
    return FALSE;
  }
  const std::size_t size = pDataIn->cbData - kOverhead;
  // Unscrambling works on a copy and leaves the caller's input blob as it was.
  std::vector<BYTE> clear(in + sizeof kMagic + kTagSize, in + sizeof kMagic + kTagSize + size);
  Scramble(key, clear.data(), size);
  // The tag only shows whose blob it is; this comparison finds a body or check that was changed
  // afterwards.
  if (GetU64(in + sizeof kMagic + kTagSize + size) != Fnv1a(clear.data(), size, key)) {
    SetLastError(ERROR_INVALID_DATA);
    return FALSE;
  }
  Hand(clear, pDataOut);
  SetLastError(ERROR_SUCCESS);
  return TRUE;
}

HLOCAL WINAPI LocalFree(HLOCAL hMem) {
  // Null counts as freed. Freeing a block twice returns the pointer with ERROR_INVALID_HANDLE,
  // since the first call removed its entry.
  if (hMem == nullptr || CryptState::Instance().Free(hMem)) {
    return nullptr;
  }
  SetLastError(ERROR_INVALID_HANDLE);
  return hMem;
}

NTSTATUS WINAPI BCryptGenRandom(BCRYPT_ALG_HANDLE hAlgorithm, PUCHAR pbBuffer, ULONG cbBuffer,
                                ULONG dwFlags) {
  // A null buffer is accepted only when no bytes are asked for.
  if (hAlgorithm != nullptr || dwFlags != BCRYPT_USE_SYSTEM_PREFERRED_RNG ||
      (pbBuffer == nullptr && cbBuffer > 0)) {
    return STATUS_INVALID_PARAMETER;
  }
  // A broken generator fails as the system's does, unsuccessful.
  return CryptState::Instance().Random(pbBuffer, cbBuffer) ? 0 : static_cast<NTSTATUS>(0xC0000001);
}

namespace standin {

void ScriptRandomBytes(const std::vector<std::uint8_t>& bytes) {
  CryptState::Instance().Script(bytes);
}

void FailRandom(bool fail) {
  CryptState::Instance().SetFailRandom(fail);
}

// Affects later calls only. Blobs made under another name fail the tag comparison until that name
// is set again.
void SetCurrentUser(const std::string& name) {
  CryptState::Instance().SetUser(name);
}

int OutstandingCryptBlobs() {
  return CryptState::Instance().Outstanding();
}

void ResetCrypt() {
  CryptState::Instance().Reset();
}

}  // namespace standin
