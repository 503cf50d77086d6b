/*
 * Checks who frees components and in what order, using a probe that writes its destruction steps
 * to a shared log. Owned components are made through Create and go with their owner in reverse
 * order, or earlier through FreeComponent. The log then shows the order as plain text.
 */
#if !defined(_WIN32)

#include "framework/Component.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Holds the log by reference, so the log must be declared before the owner and outlive every
// probe.
class TProbe : public TComponent {
 public:
  TProbe(TComponent* owner, std::string name, std::vector<std::string>& log)
      : TComponent(owner), log_(log) {
    SetName(std::move(name));
  }
  // The name belongs to the base part, which is still intact while this body runs.
  ~TProbe() override { log_.push_back("~" + GetName()); }
  void BeforeDestruction() override {
    TComponent::BeforeDestruction();
    log_.push_back("before " + GetName());
  }

 private:
  std::vector<std::string>& log_;
};

TEST(ComponentTest, AnOwnerFreesItsComponentsLastMadeFirst) {
  std::vector<std::string> log;
  {
    auto owner = TComponent::Make<TProbe>("owner", log);
    owner->Create<TProbe>("a", log);
    owner->Create<TProbe>("b", log);
    EXPECT_EQ(owner->GetComponentCount(), 2);
  }
  // The owner's own destructor body runs first; its components go after it,
  // while the owner's base part still holds them.
  EXPECT_EQ(log, (std::vector<std::string>{"before owner", "~owner", "before b", "~b", "before a",
                                           "~a"}));
}

TEST(ComponentTest, FreeingOneComponentLeavesTheOthersWithTheOwner) {
  std::vector<std::string> log;
  auto owner = TComponent::Make<TProbe>("owner", log);
  auto& a = owner->Create<TProbe>("a", log);
  owner->Create<TProbe>("b", log);
  // The reference a dangles from here on, so the checks below go through the owner.
  owner->FreeComponent(a);
  EXPECT_EQ(log, (std::vector<std::string>{"before a", "~a"}));
  ASSERT_EQ(owner->GetComponentCount(), 1);
  EXPECT_EQ(owner->GetComponent(0)->GetName(), "b");
  EXPECT_EQ(owner->FindComponent("a"), nullptr);
  EXPECT_EQ(owner->FindComponent("b"), owner->GetComponent(0));
  EXPECT_EQ(owner->GetComponent(0)->GetOwner(), owner.get());
}

}  // namespace

#endif
