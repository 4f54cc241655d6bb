#pragma once

#include <optional>

namespace engine {

// The machine's size as the device-information event reports it: system memory and graphics
// memory in MB, and processor count. Each can be pinned per engine, for tests.
class Hardware {
 public:
  struct Facts {
    int systemMemoryMB = 0;
    int processorCount = 0;
    // 0 where the graphics memory cannot be told (headless, software drawing).
    int graphicsMemoryMB = 0;
  };

  static Facts Get();
  // nullopt goes back to asking the system.
  static void SetOverride(std::optional<Facts> facts);
};

}  // namespace engine
