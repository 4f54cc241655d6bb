#include "services/kit/Analytics.h"

#include "services/kit/Logging.h"

void ZvkGDK::Analytics::Init() {
  if (initialized_) {
    Logging::LogWarning("Analytics init has been called!");
    return;
  }
  initialized_ = true;
  Logging::Log("Analytics initialized");
}

bool ZvkGDK::Analytics::isInitialized() {
  return initialized_;
}
