#pragma once
// Interfaces in the COM style of the original design: every interface starts
// with query, add reference and release. Objects that offer interfaces belong
// to their owners, never to interface references, so counting is faked.
#include <cstdint>

struct TGUID {
  std::uint32_t D1;
  std::uint16_t D2;
  std::uint16_t D3;
  std::uint8_t D4[8];

  friend constexpr bool operator==(const TGUID&, const TGUID&) = default;
};

// An interface without an identifier carries the all-zero GUID and can only be
// reached by converting an object that implements it, never by query.
inline constexpr TGUID GUID_NULL{};
inline constexpr TGUID IID_IInterface{
    0x00000000, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

class IInterface {
 public:
  static constexpr TGUID IID = IID_IInterface;

  // On success stores the interface in *obj and answers true; otherwise
  // stores nullptr and answers false.
  virtual bool QueryInterface(const TGUID& iid, void** obj) = 0;
  virtual std::int32_t AddRef() = 0;
  virtual std::int32_t Release() = 0;

 protected:
  // Nobody deletes an object through an interface.
  ~IInterface() = default;
};

class TFakedInterfacedObject : public virtual IInterface {
 public:
  TFakedInterfacedObject() = default;
  TFakedInterfacedObject(const TFakedInterfacedObject&) = delete;
  TFakedInterfacedObject& operator=(const TFakedInterfacedObject&) = delete;
  virtual ~TFakedInterfacedObject() = default;

  bool QueryInterface(const TGUID& iid, void** obj) final;
  std::int32_t AddRef() final { return 1; }
  std::int32_t Release() final { return 1; }

 protected:
  // The interfaces that the class declares: a class answers for its own and
  // hands every other identifier to its base. The all-zero GUID never gets here.
  virtual void* FindInterface(const TGUID& iid);
};

// The typed form of a query: the interface, or nullptr when the object does
// not offer it (or there is no object).
template <class I>
I* Supports(IInterface* object) {
  void* found = nullptr;
  if (object != nullptr && object->QueryInterface(I::IID, &found)) {
    return static_cast<I*>(found);
  }
  return nullptr;
}
