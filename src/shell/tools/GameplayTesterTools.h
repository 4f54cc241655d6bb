#pragma once

#include "engine/Object.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine
class CanvasMenuGameplay;
class CanvasTestSync;
class FirebaseVariantName;
class GameplaySettingPanel;
class GameplayTestManager;
class LagSimulator;
class SongTimeMonitor;

// The gameplay scene's tools for testers, placed as the scene's designer would, on a canvas of
// their own over the hub: the tuning panel and the button that opens it in admin mode, the
// note-sync test and its overlay, the song clock (the hub shows it when ShowSongTime is on), the
// hidden variant label of the home menu and the lag simulator.
struct GameplayTesterTools {
  engine::Ref<engine::GameObject> canvas;
  engine::Ref<GameplaySettingPanel> settingPanel;
  // Shown over the home menu in admin mode.
  engine::Ref<engine::GameObject> settingPanelButton;
  engine::Ref<GameplayTestManager> testManager;
  engine::Ref<CanvasTestSync> syncOverlay;
  engine::Ref<SongTimeMonitor> songTime;
  engine::Ref<FirebaseVariantName> variantName;
  engine::Ref<LagSimulator> lagSimulator;

  static constexpr int kSortingOrder = 450;

  // Builds the tools, hands the song clock to the hub and points eaten notes at the sync test.
  static GameplayTesterTools Build(CanvasMenuGameplay* hub);
};

// The tuning panel alone under parent, hidden; its rows read their values when it is first shown.
// The readout, when given, shows the long-note rig's time.
GameplaySettingPanel* BuildGameplaySettingPanel(engine::GameObject* parent, engine::Text* longNoteReadout = nullptr);
