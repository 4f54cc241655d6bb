#pragma once

#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "shell/SettingButtonName.h"
#include "ui/SettingItemData.h"

// The fixed table of the admin pages: one list of records per group. The records live for the
// process, so a value changed on a row stays in its record until saved or reloaded.
class AdvancedSettingsData {
 public:
  using Records = std::vector<std::shared_ptr<SettingItemData>>;
  using Group = std::pair<SettingButtonName, Records>;

  // The groups in the order their buttons stand on the settings page.
  static const std::vector<Group>& Data();
  // The records of one group; null when the table has no such group.
  static const Records* Find(SettingButtonName group);
};
