#pragma once

#include <string>

// Build information set with the build; the settings' credits line shows it.
struct BuildConfig {
  int buildVersion = DRAVONQUIL_BUILD_NUMBER;
  // "yyyy-MM-dd"; empty when the build gave no date.
  std::string buildDate = BuiltOn();

  // The date this build was made, as the build system stamped it.
  static std::string BuiltOn();
};
