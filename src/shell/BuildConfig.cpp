#include "shell/BuildConfig.h"

// Only this file receives the date, so a new date rebuilds one file rather than the game.
std::string BuildConfig::BuiltOn() {
#ifdef DRAVONQUIL_BUILD_DATE
  return DRAVONQUIL_BUILD_DATE;
#else
  return {};
#endif
}
