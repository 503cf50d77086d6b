#pragma once
// The one table of handles of the stand-in's families: objects under
// numbers that are never handed out twice, not even after a reset, so that a
// handle closed twice, made up or kept from before a reset is noticed rather
// than naming a newer object. Ordered by number, which is the order of
// creation. It holds no lock: the family that keeps it guards it with its own.
#include <cstdint>
#include <map>
#include <utility>

namespace standin::detail {

template <typename TObject>
class HandleMap {
 public:
  // Numbers run from `first` in steps of 4, as Windows' handles do.
  explicit HandleMap(std::uintptr_t first) : next_(first) {}

  template <typename THandle>
  static THandle ToHandle(std::uintptr_t id) {
    return reinterpret_cast<THandle>(id);
  }
  template <typename THandle>
  static std::uintptr_t ToId(THandle handle) {
    return reinterpret_cast<std::uintptr_t>(handle);
  }

  // The new object's number.
  std::uintptr_t Add(TObject object) {
    const std::uintptr_t id = next_;
    next_ += kStep;
    objects_.emplace(id, std::move(object));
    return id;
  }
  // nullptr when the number names nothing (any more).
  TObject* Find(std::uintptr_t id) {
    const auto found = objects_.find(id);
    return found == objects_.end() ? nullptr : &found->second;
  }
  bool Erase(std::uintptr_t id) { return objects_.erase(id) == 1; }
  // Every object, for the caller to let go of outside its lock; the numbers
  // go on where they were.
  std::map<std::uintptr_t, TObject> TakeAll() { return std::exchange(objects_, {}); }
  std::size_t Count() const { return objects_.size(); }

  auto begin() { return objects_.begin(); }
  auto end() { return objects_.end(); }
  auto begin() const { return objects_.begin(); }
  auto end() const { return objects_.end(); }

 private:
  static constexpr std::uintptr_t kStep = 4;

  std::uintptr_t next_;
  std::map<std::uintptr_t, TObject> objects_;
};

}  // namespace standin::detail
