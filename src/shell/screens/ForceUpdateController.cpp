/*
 * Decides from a JSON rule whether the running version must or may be updated, and shows a popup
 * that asks for it. Awake builds the popup hidden; CheckForceUpdate then compares versions,
 * applies the display limits kept in PlayerPrefs and fills in the texts and buttons. The click and
 * focus handlers count the player's response and report it to analytics. They rely on popupType_
 * and canSendQuitEvent, which CheckForceUpdate sets.
 */
#include "shell/screens/ForceUpdateController.h"

#include <algorithm>
#include <cstdio>
#include <map>

#include "engine/Application.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "services/AnalyticsManager.h"
#include "shell/GameSystem.h"
#include "ui/PopupWidgets.h"

namespace {

constexpr engine::Vector2 kFrameSize{900, 820};
constexpr engine::Vector2 kButtonSize{360, 150};

// The rule's own title and message are shown as written, so these texts follow no language.
engine::Text* MakeText(const std::string& name, engine::GameObject* parent, engine::Vector2 position,
                       engine::Vector2 size, int fontSize, bool bold) {
  auto* rt = popupkit::Rect(name, parent, {0.5f, 0.5f}, {0.5f, 0.5f}, position, size);
  auto* text = rt->gameObject()->AddComponent<engine::Text>();
  text->SetAlignment(engine::TextAlign::Center);
  text->SetColor(popupkit::kInk);
  text->SetBold(bold);
  text->SetFontSize(fontSize);
  // Long texts shrink to fit their box, down to half the given size: a title of 56 can go to 28.
  text->SetResizeTextForBestFit(true);
  text->SetResizeTextMinSize(fontSize / 2);
  text->SetResizeTextMaxSize(fontSize);
  text->SetRaycastTarget(false);
  return text;
}

}  // namespace

void ForceUpdateController::Awake() {
  Singleton<ForceUpdateController>::Awake();
  // The order matters: HidePopup acts on the object BuildPopup creates.
  BuildPopup();
  HidePopup();
}

void ForceUpdateController::BuildPopup() {
  auto* canvasObject = engine::GameObject::CreateWith<engine::RectTransform>("ForceUpdateCanvas", gameObject());
  auto* canvas = canvasObject->AddComponent<engine::Canvas>();
  canvas->SetSortingOrder(kSortingOrder);
  canvasObject->AddComponent<engine::CanvasScaler>();

  forceUpdatePopup = popupkit::Stretched("ForceUpdatePopup", canvasObject)->gameObject();
  // The dim background takes every tap, so nothing behind the popup can be pressed.
  auto* dim = popupkit::Stretched("Dim", forceUpdatePopup)->gameObject()->AddComponent<engine::Image>();
  dim->SetColor(popupkit::kDim);
  dim->SetRaycastTarget(true);

  engine::Image* frame = popupkit::Picture("Frame", forceUpdatePopup, "UI/Popup", {0, 0}, kFrameSize);
  engine::GameObject* box = frame->gameObject();
  // The title sits on the frame's header band.
  txtTitle = MakeText("Title", box, {0, kFrameSize.y / 2 - 72}, {kFrameSize.x - 160, 90}, 56, true);
  txtTitle->SetColor(popupkit::kCream);
  txtTitle->SetOutlineColor(popupkit::kInk);
  txtTitle->SetOutlineWidth(3.0f);
  txtMessage = MakeText("Message", box, {0, 30}, {kFrameSize.x - 160, 320}, 44, false);
  // Raises the lower limit from the 22 that MakeText derives from 44.
  txtMessage->SetResizeTextMinSize(24);

  // The row is 800 wide, and two buttons of 360 with a gap of 40 take 760 of it. Its centre lies
  // 150 above the frame's bottom edge.
  content = popupkit::Rect("Buttons", box, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -kFrameSize.y / 2 + 150},
                           {kFrameSize.x - 100, kButtonSize.y});
  auto* row = content->gameObject()->AddComponent<engine::HorizontalLayoutGroup>();
  row->SetChildAlignment(engine::TextAnchor::MiddleCenter);
  row->SetSpacing(40);
  // The controller connects the buttons itself while it is enabled.
  btnClose = popupkit::LabelButton("NotNow", content->gameObject(), "UI/ButtonSecondary", {0, 0}, kButtonSize,
                                   "button_not_now", [] {});
  btnUpdate = popupkit::LabelButton("Update", content->gameObject(), "UI/ButtonPrimary", {0, 0}, kButtonSize,
                                    "button_update", [] {});
}

void ForceUpdateController::OnEnable() {
  // Paired with the Clear calls in OnDisable, so enabling again does not make one click run a
  // handler twice.
  if (btnClose) btnClose->onClick.Add([this] { OnCloseClick(); }, this);
  if (btnUpdate) btnUpdate->onClick.Add([this] { OnUpdateClick(); }, this);
}

void ForceUpdateController::OnDisable() {
  if (btnClose) btnClose->onClick.Clear();
  if (btnUpdate) btnUpdate->onClick.Clear();
}

bool ForceUpdateController::isCheckUpdate() const {
  return forceUpdatePopup && forceUpdatePopup->activeSelf();
}

bool ForceUpdateController::NeedForceUpdate(const std::string& version) const {
  const auto& list = forceUpdate.specific_versions;
  // Compares plain text, not version order: a listed "1.2" does not match "1.2.0".
  return std::find(list.begin(), list.end(), version) != list.end();
}

bool ForceUpdateController::IsSameDay(const engine::DateTime& a, const engine::DateTime& b) {
  return a.year == b.year && a.month == b.month && a.day == b.day;
}

std::optional<engine::DateTime> ForceUpdateController::ParseDay(const std::string& text) {
  int year = 0;
  int month = 0;
  int day = 0;
  int used = 0;
  // The %n stores how many characters were read and is not part of the returned count, so 3 still
  // means three numbers. "2024-05-07" sets used to 10.
  const bool fixed = std::sscanf(text.c_str(), "%4d-%2d-%2d%n", &year, &month, &day, &used) == 3;
  // Tried only after the fixed form fails, and overwrites what that attempt left behind:
  // "5/7/2024" first puts 5 in year, then reads as month 5, day 7, year 2024.
  const bool shortForm = !fixed && std::sscanf(text.c_str(), "%2d/%2d/%4d%n", &month, &day, &year, &used) == 3;
  // The whole text must have been used, so "2024-05-07x" is refused.
  if ((!fixed && !shortForm) || used != static_cast<int>(text.size())) return std::nullopt;
  if (year < 1 || month < 1 || month > 12 || day < 1 || day > 31) return std::nullopt;
  engine::DateTime date;
  date.year = year;
  date.month = month;
  date.day = day;
  return date;
}

// A limit that is empty or unreadable becomes 0.0.0, so it asks for no update from a version at or
// above that. Only the unreadable one is logged.
SemVer ForceUpdateController::ToSemVer(const std::string& text) {
  if (std::optional<SemVer> v = SemVer::Parse(text)) return *v;
  if (!text.empty())
    GameSystem::Log("[FORCE_UPDATE] \"" + text + "\" is not a version; read as 0.0.0", LogLevel::Warning);
  return SemVer{};
}

// A missing key counts from zero. The caller has to save, which lets it group several writes into
// one Save.
int ForceUpdateController::AddToCount(const std::string& key) {
  const int total = engine::PlayerPrefs::GetInt(key, 0) + 1;
  engine::PlayerPrefs::SetInt(key, total);
  return total;
}

void ForceUpdateController::CheckForceUpdate(const std::string& rules) {
  canSendQuitEvent = true;
  gameVersion_ = buildConfig.appVersion;
  using engine::PlayerPrefs;

  // Runs before the rule is read, so a version change is reported even when the rule is empty or
  // broken. The first run only stores the version, as there is nothing to compare it with.
  if (PlayerPrefs::HasKey(GDK_GAME_CURRENT_VERSION)) {
    const std::string before = PlayerPrefs::GetString(GDK_GAME_CURRENT_VERSION);
    if (before != gameVersion_) {
      AnalyticsManager::LogForceUpdateEvent("app_update_successful",
                                            {{"build_version_before", before}, {"build_version_after", gameVersion_}});
      PlayerPrefs::SetString(GDK_GAME_CURRENT_VERSION, gameVersion_);
    }
  } else {
    PlayerPrefs::SetString(GDK_GAME_CURRENT_VERSION, gameVersion_);
  }
  PlayerPrefs::Save();

  std::optional<engine::Json> parsed = rules.empty() ? std::nullopt : engine::ParseJson(rules, "gdk_force_update");
  // An unusable rule ends here, leaving the previous rule and the popup as they were.
  if (!parsed || !parsed->is_object()) return;
  // Starts from defaults so that fields absent from this rule do not keep values from an earlier
  // one.
  forceUpdate = GDKForceUpdate{};
  engine::FromJson(*parsed, forceUpdate, "gdk_force_update");
  softSemVer = ToSemVer(forceUpdate.soft_version);
  hardSemVer = ToSemVer(forceUpdate.hard_version);
  currentSemVer = ToSemVer(gameVersion_);

  const engine::DateTime today = GameSystem::TimeNow();
  const std::string todayText = today.Format(kDayFormat);
  // Filling in missing keys first keeps a first run from looking like a new day or a new soft
  // version in the checks below.
  if (!PlayerPrefs::HasKey(GDK_LAST_DAY)) PlayerPrefs::SetString(GDK_LAST_DAY, todayText);
  if (!PlayerPrefs::HasKey(GDK_SOFT_VERSION)) PlayerPrefs::SetString(GDK_SOFT_VERSION, forceUpdate.soft_version);

  const std::string storedDay = PlayerPrefs::GetString(GDK_LAST_DAY);
  std::optional<engine::DateTime> lastDay = ParseDay(storedDay);
  if (!lastDay) {
    GameSystem::Log("[FORCE_UPDATE] The stored day \"" + storedDay + "\" cannot be read; counting today as a new day",
                    LogLevel::Warning);
  }
  // A new day clears only the daily count; the total for this soft version goes on.
  if (!lastDay || !IsSameDay(*lastDay, today)) {
    PlayerPrefs::SetString(GDK_LAST_DAY, todayText);
    PlayerPrefs::DeleteKey(GDK_SHOWED_IN_DAY_COUNT);
  } else if (storedDay != todayText) {
    // Today in the old short form: kept as today, in the fixed form from now on.
    PlayerPrefs::SetString(GDK_LAST_DAY, todayText);
  }
  // A different soft version starts both limits afresh. The day key deleted here is written again
  // by the next check.
  if (PlayerPrefs::GetString(GDK_SOFT_VERSION) != forceUpdate.soft_version) {
    PlayerPrefs::SetString(GDK_SOFT_VERSION, forceUpdate.soft_version);
    PlayerPrefs::DeleteKey(GDK_SHOWED_COUNT);
    PlayerPrefs::DeleteKey(GDK_SHOWED_IN_DAY_COUNT);
    PlayerPrefs::DeleteKey(GDK_LAST_DAY);
  }
  // Must be read after the resets above, so that a cleared count comes back as 0.
  const int shown = PlayerPrefs::GetInt(GDK_SHOWED_COUNT, 0);
  const int shownToday = PlayerPrefs::GetInt(GDK_SHOWED_IN_DAY_COUNT, 0);
  PlayerPrefs::Save();

  if (!(hardSemVer < softSemVer)) {
    GameSystem::Log("[FORCE_UPDATE] The hard version should require less than the soft version.", LogLevel::Warning);
  }
  // The hard limit is tested first because a version below both must get Hard. With hard 1.2.0 and
  // soft 1.5.0, version 1.1.0 gives Hard, 1.4.0 gives Soft and 1.5.0 gives None.
  if (currentSemVer < hardSemVer) {
    popupType_ = EUpdateRequire::Hard;
  } else if (currentSemVer < softSemVer) {
    popupType_ = EUpdateRequire::Soft;
  } else {
    popupType_ = EUpdateRequire::None;
  }
  // A listed version is Hard even if it meets both limits. Otherwise None leaves before anything
  // is counted.
  if (NeedForceUpdate(gameVersion_)) {
    popupType_ = EUpdateRequire::Hard;
  } else if (popupType_ == EUpdateRequire::None) {
    return;
  }
  // The limits hold back only Soft. With max_show 5 and show_perday 2, a third popup on one day is
  // skipped even if the total is only 2.
  if (popupType_ == EUpdateRequire::Soft && (shown >= forceUpdate.max_show || shownToday >= forceUpdate.show_perday)) {
    return;
  }

  // Hard popups are counted too, so they use up the allowance of a later Soft one under the same
  // soft version.
  PlayerPrefs::SetInt(GDK_SHOWED_IN_DAY_COUNT, shownToday + 1);
  PlayerPrefs::SetInt(GDK_SHOWED_COUNT, shown + 1);
  ShowPopup();
  // Unlike the two counts above, this one is not cleared by a new day or soft version.
  const int total = AddToCount(GDK_ACCUMULATED_COUNT_SHOW);
  PlayerPrefs::Save();
  AnalyticsManager::LogForceUpdateEvent("update_popup_show",
                                        {{"type", TypeText()}, {"accumulated_count", std::to_string(total)}});

  btnUpdate->gameObject()->SetActive(true);
  // Only a Soft popup can be dismissed; Hard leaves Update as the single button.
  btnClose->gameObject()->SetActive(popupType_ == EUpdateRequire::Soft);
  txtMessage->SetText(popupType_ == EUpdateRequire::Soft ? forceUpdate.soft_description : forceUpdate.hard_description);
  txtTitle->SetText(forceUpdate.title);
  // The row is laid out again now because the set of visible buttons may just have changed.
  engine::LayoutRebuilder::ForceRebuildLayoutImmediate(*content);
}

void ForceUpdateController::OnCloseClick() {
  const int total = AddToCount(GDK_ACCUMULATED_COUNT_NOTNOW);
  engine::PlayerPrefs::Save();
  AnalyticsManager::LogForceUpdateEvent("update_popup_action",
                                        {{"type", "not_now"}, {"accumulated_count", std::to_string(total)}});
  HidePopup();
}

void ForceUpdateController::OnUpdateClick() {
  // Cleared before the store opens, because leaving for it takes the focus away and would
  // otherwise be counted as quitting. The popup stays open.
  canSendQuitEvent = false;
  const int total = AddToCount(GDK_ACCUMULATED_COUNT_UPDATE);
  engine::PlayerPrefs::Save();
  AnalyticsManager::LogForceUpdateEvent("update_popup_action",
                                        {{"type", "update"}, {"accumulated_count", std::to_string(total)}});
  engine::Application::OpenURL(buildConfig.storeUrl);
}

void ForceUpdateController::OnApplicationFocus(bool focused) {
  // Coming back arms the quit count again, so leaving after a visit to the store is counted if the
  // popup is still shown.
  if (focused) {
    canSendQuitEvent = true;
    return;
  }
  // Losing focus counts as quitting only while the popup is active and the player has not just
  // pressed Update.
  if (!isCheckUpdate() || !canSendQuitEvent) return;
  const int total = AddToCount(GDK_ACCUMULATED_COUNT_QUIT_APP);
  engine::PlayerPrefs::Save();
  AnalyticsManager::LogForceUpdateEvent("update_popup_quit_app",
                                        {{"type", TypeText()}, {"accumulated_count", std::to_string(total)}});
}

void ForceUpdateController::ShowPopup() {
  if (forceUpdatePopup) forceUpdatePopup->SetActive(true);
}

void ForceUpdateController::HidePopup() {
  if (forceUpdatePopup) forceUpdatePopup->SetActive(false);
}
