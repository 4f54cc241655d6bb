#pragma once

#include <string>

// The loading screen's tips.
class LoadingManager {
 public:
  static std::string GetRandomTip();
};
