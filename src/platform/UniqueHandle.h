#pragma once
// The one way this program owns a system resource: a unique handle over a
// traits type that names the handle's invalid value and the call that gives
// the resource back; and one scope guard for whatever else has to be undone on
// every way out of a scope. The traits of the handles that both platform
// backends know live here; those of a MIDI output beside the MIDI output's
// back ends (MidiOut.h), a backend's own (GDI objects, device contexts) next
// to their use.
#include <cstdio>
#include <utility>

#include "platform/Api.h"

// A traits type has
//   using Handle = ...;
//   static Handle Invalid() noexcept;  the value that holds nothing
//   void Close(Handle) const noexcept; gives the resource back (may be static)
// A traits object may carry what the close call needs besides the handle.
template <class Traits>
class UniqueHandle {
 public:
  using Handle = typename Traits::Handle;

  UniqueHandle() noexcept = default;
  explicit UniqueHandle(Handle handle, Traits traits = Traits{}) noexcept
      : handle_(handle), traits_(std::move(traits)) {}
  UniqueHandle(UniqueHandle&& other) noexcept
      : handle_(other.Release()), traits_(std::move(other.traits_)) {}
  UniqueHandle& operator=(UniqueHandle&& other) noexcept {
    if (this != &other) {
      Reset(other.Release());
      traits_ = std::move(other.traits_);
    }
    return *this;
  }
  UniqueHandle(const UniqueHandle&) = delete;
  UniqueHandle& operator=(const UniqueHandle&) = delete;
  ~UniqueHandle() { Reset(); }

  Handle Get() const noexcept { return handle_; }
  explicit operator bool() const noexcept { return handle_ != Traits::Invalid(); }
  // Gives back what is held, if anything, and holds the new handle.
  void Reset(Handle handle = Traits::Invalid()) noexcept {
    const Handle previous = std::exchange(handle_, handle);
    if (previous != Traits::Invalid()) {
      traits_.Close(previous);
    }
  }
  // Hands the resource to the caller, who gives it back.
  Handle Release() noexcept { return std::exchange(handle_, Traits::Invalid()); }

 private:
  Handle handle_ = Traits::Invalid();
  Traits traits_{};
};

// Runs the action when the scope is left, by its end, a return or an exception.
template <class Action>
class ScopeGuard {
 public:
  explicit ScopeGuard(Action action) : action_(std::move(action)) {}
  ScopeGuard(const ScopeGuard&) = delete;
  ScopeGuard& operator=(const ScopeGuard&) = delete;
  ~ScopeGuard() { action_(); }

 private:
  Action action_;
};

// An event or another kernel object: null when there is none.
struct KernelObjectTraits {
  using Handle = HANDLE;
  static HANDLE Invalid() noexcept { return nullptr; }
  static void Close(HANDLE handle) noexcept { CloseHandle(handle); }
};
using UniqueKernelObject = UniqueHandle<KernelObjectTraits>;

// An open file: CreateFileA answers INVALID_HANDLE_VALUE, not null, when it fails.
struct FileHandleTraits : KernelObjectTraits {
  static HANDLE Invalid() noexcept { return INVALID_HANDLE_VALUE; }
};
using UniqueFile = UniqueHandle<FileHandleTraits>;

// One reference to a library loaded at run time.
struct LibraryTraits {
  using Handle = HMODULE;
  static HMODULE Invalid() noexcept { return nullptr; }
  static void Close(HMODULE library) noexcept { FreeLibrary(library); }
};
using UniqueLibrary = UniqueHandle<LibraryTraits>;

// A C runtime file, for the logs of the test tools.
struct FileStreamTraits {
  using Handle = std::FILE*;
  static std::FILE* Invalid() noexcept { return nullptr; }
  static void Close(std::FILE* file) noexcept { std::fclose(file); }
};
using UniqueFileStream = UniqueHandle<FileStreamTraits>;

// A WinHTTP session, connection or request.
struct InternetHandleTraits {
  using Handle = HINTERNET;
  static HINTERNET Invalid() noexcept { return nullptr; }
  static void Close(HINTERNET handle) noexcept { WinHttpCloseHandle(handle); }
};
using UniqueInternet = UniqueHandle<InternetHandleTraits>;
