#pragma once
// What the device dialog may know of a MIDI output port: the names of the
// system's outputs and the number of the one in use, nothing of the port.
#include <cstdint>
#include <string>
#include <vector>

#include "base/FakeInterface.h"

// Index i names device number i.
using TStrArray = std::vector<std::string>;

class IDeviceInformation : public virtual IInterface {
 public:
  // No identifier of its own: reached by converting the port, never by query.
  static constexpr TGUID IID = GUID_NULL;

  virtual TStrArray GetDeviceNames() = 0;
  virtual std::int32_t GetCurrentDevice() = 0;

 protected:
  ~IDeviceInformation() = default;
};
