#pragma once

#include <optional>
#include <string>
#include <vector>

namespace engine {

// The named sorting layers of the world, drawn in the order they were registered. "Default" is
// always there and first; the game registers its own ("Eatable", ...) at start-up.
class SortingLayers {
 public:
  static constexpr const char* kDefault = "Default";

  // Appends a layer after the existing ones; registering a known name again changes nothing.
  // Returns its value (its position in the drawing order).
  static int Register(const std::string& name);
  // The layer's value, or nothing for an unknown name.
  static std::optional<int> ValueOf(const std::string& name);
  static std::vector<std::string> names();
  // Changes whenever a layer is added, so holders of a cached value know to look again.
  static int generation();
};

}  // namespace engine
