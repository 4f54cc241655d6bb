#pragma once

#include <string>

// Build information set with the build; the settings' credits line shows it.
struct BuildConfig {
  int buildVersion = DRAVONQUIL_BUILD_NUMBER;
  // "yyyy-MM-dd"; empty when the build gave no date.
  std::string buildDate = BuiltOn();
  // The version players see, compared by the update prompt.
  std::string appVersion = DRAVONQUIL_VERSION;
  // The game's page in the app store, opened by the update prompt.
  std::string storeUrl = kDefaultStoreUrl;

  static constexpr const char* kDefaultStoreUrl = "https://store.dravonquil.invalid/apps/wexo-cats";

  // The date this build was made, as the build system stamped it.
  static std::string BuiltOn();
  // The access code of the hidden tester commands, as the build set it.
  static std::string AdminCode();
};
