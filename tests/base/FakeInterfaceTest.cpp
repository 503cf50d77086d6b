/*
 * Checks the interface lookup and the faked reference counting that a class gets from
 * TFakedInterfacedObject. TProbe implements two interfaces but names only one in FindInterface;
 * the tests query it through Supports and QueryInterface.
 */
#include "base/FakeInterface.h"

#include <gtest/gtest.h>

namespace {

class IProbe : public virtual IInterface {
 public:
  static constexpr TGUID IID{0x12345678, 0x1234, 0x5678, {1, 2, 3, 4, 5, 6, 7, 8}};
  virtual int Value() = 0;
};

class IUnnamed : public virtual IInterface {
 public:
  static constexpr TGUID IID = GUID_NULL;
};

class TProbe : public TFakedInterfacedObject, public IProbe, public IUnnamed {
 public:
  int Value() override { return 42; }

 protected:
  void* FindInterface(const TGUID& iid) override {
    if (iid == IProbe::IID) {
      // The result travels as void*, so it must already point to the IProbe part, which need not
      // lie at the object's start.
      return static_cast<IProbe*>(this);
    }
    return TFakedInterfacedObject::FindInterface(iid);
  }
};

TEST(FakeInterface, AnswersDeclaredInterfacesOnly) {
  TProbe probe;
  IProbe* found = Supports<IProbe>(&probe);
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->Value(), 42);
  EXPECT_NE(Supports<IInterface>(&probe), nullptr);

  // Starts out non-null, so the null below proves that a failed query clears it.
  void* obj = &probe;
  const TGUID other{0xD0BBFE50, 0x0BBF, 0x4293, {0x8B, 0x70, 0xAC, 0x4B, 0xBA, 0xD8, 0x0B, 0xDD}};
  EXPECT_FALSE(probe.QueryInterface(other, &obj));
  EXPECT_EQ(obj, nullptr);
}

TEST(FakeInterface, ZeroGuidIsNeverFoundByQuery) {
  TProbe probe;
  // FindInterface does not name IUnnamed, so the query falls through to the base class.
  EXPECT_EQ(Supports<IUnnamed>(&probe), nullptr);
  IUnnamed* converted = &probe;  // reachable by conversion only
  EXPECT_NE(converted, nullptr);
}

TEST(FakeInterface, ReferenceCountingIsFaked) {
  TProbe probe;
  IProbe* found = Supports<IProbe>(&probe);
  // The probe lives on the stack; a count that really reached zero must not delete it.
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(found->AddRef(), 1);
  }
  EXPECT_EQ(found->Release(), 1);
  EXPECT_EQ(found->Release(), 1);
  EXPECT_EQ(found->Value(), 42);  // still alive: its owner decides
}

}  // namespace
