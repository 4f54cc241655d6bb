/*
 * Builds the on-screen log panel and decides when it is visible. Create assembles a canvas, a
 * shaded strip and its text, then hands the hidden panel to the manager. Start makes the first
 * decision through LoadSettings, and while the component is enabled a change of ShowDebugLogs
 * repeats it.
 */
#include "ui/DebugManager.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "ui/LogView.h"
#include "ui/PopupWidgets.h"

using Setting = SettingManager::SettingName;

void DebugManager::Awake() {
  engine::GameObject::DontDestroyOnLoad(gameObject());
}

void DebugManager::OnEnable() {
  // The handler holds a reference that it checks on each call, so a notification arriving after
  // the manager has gone does nothing.
  engine::Ref<DebugManager> self(this);
  settingsHandle_ = SettingManager::OnSettingsChanged.Add([self](const std::vector<Setting>& changed) {
    if (DebugManager* m = self.Get()) m->OnSettingsChanged(changed);
  });
}

void DebugManager::OnDisable() {
  SettingManager::OnSettingsChanged.Remove(settingsHandle_);
  settingsHandle_ = 0;
}

void DebugManager::Start() {
  LoadSettings();
}

void DebugManager::LoadSettings() {
  engine::GameObject* view = debugLogs.Get();
  if (!view) return;
  // Both settings must be on, so ShowDebugLogs without AdminMode leaves the panel hidden.
  // enableDebugLogs shows it whatever the two settings say.
  const bool tester = SettingManager::GetBool(Setting::AdminMode) && SettingManager::GetBool(Setting::ShowDebugLogs);
  view->SetActive(tester || enableDebugLogs);
}

void DebugManager::OnSettingsChanged(const std::vector<Setting>& changed) {
  if (std::find(changed.begin(), changed.end(), Setting::ShowDebugLogs) != changed.end()) LoadSettings();
}

DebugManager* DebugManager::Create() {
  auto* root = engine::GameObject::CreateWith<engine::RectTransform>("DebugManager");
  auto* canvas = root->AddComponent<engine::Canvas>();
  canvas->SetSortingOrder(kSortingOrder);
  root->AddComponent<engine::CanvasScaler>();
  // The anchors span the bottom edge from x 0 to 1, so the strip is as wide as the canvas and the
  // offsets alone give it a height of 620.
  auto* panel = popupkit::Inset("DebugLogs", root, {0, 0}, {1, 0}, {0, 0}, {0, 620});
  engine::Image* shade = popupkit::Fill(panel, engine::Color::FromRgb(0x000000, 0.55f));
  shade->SetRaycastTarget(false);
  auto* textRect = popupkit::Inset("Text", panel->gameObject(), {0, 0}, {1, 1}, {24, 16}, {-24, -16});
  auto* text = textRect->gameObject()->AddComponent<engine::Text>();
  text->SetFontSize(30);
  text->SetColor(engine::Color::White());
  text->SetAlignment(engine::TextAlign::BottomLeft);
  text->SetRaycastTarget(false);
  auto* view = panel->gameObject()->AddComponent<LogView>();
  view->text = engine::Ref<engine::Text>(text);
  // Hidden until LoadSettings has read the settings, so the panel does not appear first and vanish
  // afterwards. Start needs debugLogs, which is set just below; Awake and OnEnable do not read it.
  panel->gameObject()->SetActive(false);
  auto* manager = root->AddComponent<DebugManager>();
  manager->debugLogs = engine::Ref<engine::GameObject>(panel->gameObject());
  return manager;
}
