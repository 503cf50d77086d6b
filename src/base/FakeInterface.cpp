/*
 * Answers interface queries by passing the identifier to a virtual lookup that derived classes can
 * extend; a miss clears the caller's pointer.
 */
#include "base/FakeInterface.h"

bool TFakedInterfacedObject::QueryInterface(const TGUID& iid, void** obj) {
  void* found = iid == GUID_NULL ? nullptr : FindInterface(iid);
  if (obj != nullptr) {
    *obj = found;
  }
  return found != nullptr;
}

void* TFakedInterfacedObject::FindInterface(const TGUID& iid) {
  if (iid == IID_IInterface) {
    return static_cast<IInterface*>(this);
  }
  return nullptr;
}
