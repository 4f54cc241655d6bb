#pragma once

#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "engine/json/JsonRecord.h"
#include "engine/system/Calendar.h"
#include "services/SemVer.h"
#include "shell/BuildConfig.h"
#include "shell/SingletonMono.h"

namespace engine {
class Button;
class GameObject;
class RectTransform;
class Text;
}  // namespace engine

// The update rules of remote configuration ("gdk_force_update").
struct GDKForceUpdate {
  std::string soft_version;
  std::string hard_version;
  std::vector<std::string> specific_versions;
  int max_show = 0;
  int show_perday = 0;
  std::string hard_description;
  std::string soft_description;
  std::string title;

  static constexpr auto jsonFields =
      std::make_tuple(engine::JsonField("soft_version", &GDKForceUpdate::soft_version),
                      engine::JsonField("hard_version", &GDKForceUpdate::hard_version),
                      engine::JsonField("specific_versions", &GDKForceUpdate::specific_versions),
                      engine::JsonField("max_show", &GDKForceUpdate::max_show),
                      engine::JsonField("show_perday", &GDKForceUpdate::show_perday),
                      engine::JsonField("hard_description", &GDKForceUpdate::hard_description),
                      engine::JsonField("soft_description", &GDKForceUpdate::soft_description),
                      engine::JsonField("title", &GDKForceUpdate::title));
};

enum class EUpdateRequire { None = 0, Soft = 1, Hard = 2 };

// Asks the player to install a newer version: a soft invitation that may be declined (capped per
// day and per soft version) or a hard one that stays. Kept across scene loads, with its popup on
// a canvas of its own above everything.
class ForceUpdateController : public Singleton<ForceUpdateController> {
 public:
  static inline const std::string GDK_GAME_CURRENT_VERSION = "GDK_GAME_CURRENT_VERSION";
  static inline const std::string GDK_SOFT_VERSION = "GDK_SOFT_VERSION";
  static inline const std::string GDK_SHOWED_COUNT = "GDK_SHOWED_COUNT";
  static inline const std::string GDK_SHOWED_IN_DAY_COUNT = "GDK_SHOWED_IN_DAY_COUNT";
  static inline const std::string GDK_LAST_DAY = "GDK_LAST_DAY";
  static inline const std::string GDK_ACCUMULATED_COUNT_SHOW = "GDK_ACCUMULATED_COUNT_SHOW";
  static inline const std::string GDK_ACCUMULATED_COUNT_UPDATE = "GDK_ACCUMULATED_COUNT_UPDATE";
  static inline const std::string GDK_ACCUMULATED_COUNT_NOTNOW = "GDK_ACCUMULATED_COUNT_NOTNOW";
  static inline const std::string GDK_ACCUMULATED_COUNT_QUIT_APP = "GDK_ACCUMULATED_COUNT_QUIT_APP";
  // The stored day; days stored by older builds in the short month/day/year form still read.
  static constexpr const char* kDayFormat = "yyyy-MM-dd";
  // Above every other canvas.
  static constexpr int kSortingOrder = 30000;

  // Set before the object starts: the running version and the store page come from here.
  BuildConfig buildConfig;

  engine::GameObject* forceUpdatePopup = nullptr;
  engine::Text* txtTitle = nullptr;
  engine::Text* txtMessage = nullptr;
  engine::Button* btnClose = nullptr;
  engine::Button* btnUpdate = nullptr;
  engine::RectTransform* content = nullptr;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnApplicationFocus(bool focused) override;
  bool WantsUpdate() const override { return false; }

  void CheckForceUpdate(const std::string& rules);
  // The popup is shown.
  bool isCheckUpdate() const;
  bool NeedForceUpdate(const std::string& version) const;
  static bool IsSameDay(const engine::DateTime& a, const engine::DateTime& b);
  void OnCloseClick();
  void OnUpdateClick();

  EUpdateRequire popupType() const { return popupType_; }
  const std::string& gameVersion() const { return gameVersion_; }

  // A stored day as a date: the fixed form or the old short one; nullopt for anything else.
  static std::optional<engine::DateTime> ParseDay(const std::string& text);

 private:
  void BuildPopup();
  void ShowPopup();
  void HidePopup();
  static SemVer ToSemVer(const std::string& text);
  static int AddToCount(const std::string& key);
  std::string TypeText() const { return popupType_ == EUpdateRequire::Hard ? "hard" : "soft"; }

  SemVer softSemVer;
  SemVer hardSemVer;
  SemVer currentSemVer;
  std::string gameVersion_;
  EUpdateRequire popupType_ = EUpdateRequire::None;
  GDKForceUpdate forceUpdate;
  bool canSendQuitEvent = true;
};
