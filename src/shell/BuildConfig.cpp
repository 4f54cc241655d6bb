#include "shell/BuildConfig.h"

// Only this file receives the date, so a new date rebuilds one file rather than the game.
std::string BuildConfig::BuiltOn() {
#ifdef DRAVONQUIL_BUILD_DATE
  return DRAVONQUIL_BUILD_DATE;
#else
  return {};
#endif
}

std::string BuildConfig::AdminCode() {
#ifdef DRAVONQUIL_ADMIN_CODE
  return DRAVONQUIL_ADMIN_CODE;
#else
  return "507942";
#endif
}
