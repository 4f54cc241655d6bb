#pragma once

// The remote-configuration store with its built-in defaults.
class RemoteConfig {
 public:
  // Applies the remote tower prices ("building_pricing") to the tower catalogue.
  static void ApplyBuildingPriceControl();
};
