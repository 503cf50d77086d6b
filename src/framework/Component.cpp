/*
 * Implements ownership: each component sits in its owner's list, gets BeforeDestruction while it
 * is still whole, and is then deleted. Both ways of freeing take it off the list first, so a
 * search by its destroy code no longer finds it.
 */
#include "framework/Component.h"

#include <algorithm>

TComponent::TComponent(TComponent* owner) : FOwner(owner) {}

TComponent::~TComponent() {
  DestroyComponents();
}

void TComponent::InsertComponent(std::unique_ptr<TComponent> component) {
  FComponents.push_back(std::move(component));
}

void TComponent::BeforeDestruction() {
  FDestroying = true;
}

void TComponent::DestroyComponents() {
  // The list is read afresh each round, so a destroy event may free siblings or add components.
  while (!FComponents.empty()) {
    std::unique_ptr<TComponent> last = std::move(FComponents.back());
    FComponents.pop_back();
    last->BeforeDestruction();
    last.reset();
  }
}

void TComponent::FreeComponent(TComponent& component) {
  auto found = std::find_if(FComponents.begin(), FComponents.end(),
                            [&](const auto& owned) { return owned.get() == &component; });
  // A component with another owner is left alone.
  if (found == FComponents.end()) {
    return;
  }
  std::unique_ptr<TComponent> freed = std::move(*found);
  FComponents.erase(found);
  // The deletion itself happens when freed goes out of scope.
  freed->BeforeDestruction();
}

TComponent* TComponent::FindComponent(const std::string& name) const {
  for (const auto& component : FComponents) {
    if (component->GetName() == name) {
      return component.get();
    }
  }
  return nullptr;
}

void TComponent::Deleter::operator()(TComponent* component) const {
  if (component == nullptr) {
    return;
  }
  component->BeforeDestruction();
  delete component;
}
