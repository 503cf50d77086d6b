#pragma once
// Components with owners: an owner keeps its components and frees them, last
// made first, when it goes itself.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "framework/Object.h"

class TComponent : public TObject {
 public:
  explicit TComponent(TComponent* owner);
  ~TComponent() override;

  // Makes a component owned by this one and hands back a reference that stays
  // valid until this owner frees it.
  template <class T, class... Args>
  T& Create(Args&&... args) {
    auto component = std::make_unique<T>(this, std::forward<Args>(args)...);
    T& made = *component;
    InsertComponent(std::move(component));
    made.AfterConstruction();
    return made;
  }

  // Frees one of the components that this one owns, at once.
  void FreeComponent(TComponent& component);

  TComponent* GetOwner() const { return FOwner; }
  const std::string& GetName() const { return FName; }
  void SetName(std::string name) { FName = std::move(name); }
  int GetTag() const { return FTag; }
  void SetTag(int tag) { FTag = tag; }
  int GetComponentCount() const { return static_cast<int>(FComponents.size()); }
  TComponent* GetComponent(int index) const { return FComponents.at(index).get(); }
  TComponent* FindComponent(const std::string& name) const;
  bool IsDestroying() const { return FDestroying; }

  // Runs once, right before destruction starts, while the whole object still
  // exists: forms fire their destroy event here.
  virtual void BeforeDestruction();
  // Runs once the whole object is made and its owner has taken it in: forms
  // fire their create event here, when the derived class can answer.
  virtual void AfterConstruction() {}

  // Frees an ownerless component the framework's way (destroy event first).
  struct Deleter {
    void operator()(TComponent* component) const;
  };
  // Makes an ownerless component that the caller frees through TOwned.
  template <class T, class... Args>
  static std::unique_ptr<T, Deleter> Make(Args&&... args) {
    std::unique_ptr<T, Deleter> made(new T(nullptr, std::forward<Args>(args)...));
    made->AfterConstruction();
    return made;
  }

 protected:
  // Frees the owned components now, last made first; a derived destructor
  // calls this when its components must go before its own parts.
  void DestroyComponents();

 private:
  void InsertComponent(std::unique_ptr<TComponent> component);

  TComponent* FOwner;
  std::string FName;
  int FTag = 0;
  bool FDestroying = false;
  std::vector<std::unique_ptr<TComponent>> FComponents;
};

template <class T>
using TOwned = std::unique_ptr<T, TComponent::Deleter>;
