#pragma once

#include <string>

namespace engine {

// Facts about the machine the game runs on.
class DeviceInfo {
 public:
  // This machine's identifier: 32 lower-case hexadecimal digits, the same on every launch (the
  // system's machine id where it has one). Set per engine, for tests.
  static std::string uniqueIdentifier();
  static void SetUniqueIdentifier(const std::string& id);
  // The hardware model a phone reports ("iPad13,1", ...); empty on desktop and headless, where no
  // model is known. Set per engine, for tests.
  static std::string deviceModel();
  static void SetDeviceModel(const std::string& model);
};

}  // namespace engine
