#pragma once

#include <string>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Object.h"

namespace engine {
class GameObject;
class Image;
class Text;
}  // namespace engine
class DragUI;
class SpriteStates;

// The testers' seasonal overlay: the active event, its start, its state and the live-ops download
// progress, shown while the setting SeasonalDebugMode is on. The runner refreshes it.
class SeasonalDebug : public engine::Component {
 public:
  engine::Ref<engine::GameObject> details;
  engine::Ref<engine::Text> eventName;
  engine::Ref<engine::Text> startedDate;
  engine::Ref<engine::Text> currentState;
  engine::Ref<engine::Text> progressValue;
  engine::Ref<DragUI> dragUI;
  engine::Ref<SpriteStates> icon;
  engine::Ref<engine::Image> progressBar;
  bool showDetailed = false;

  void Awake() override;
  void OnDestroy() override;
  void OnEnable() override;
  void OnDisable() override;
  bool WantsUpdate() const override { return false; }

  void UpdateSettings();
  void OnClick();
  void HideDetails();

  // "Started date: {0:g}" of a start in milliseconds since 1970, in the device's local time.
  static std::string StartedDateText(long long startMs);
  // Builds the overlay on its own canvas, kept across scene loads and hidden until refreshed.
  static SeasonalDebug* Build();

 private:
  void OnProgress(float progress);
  void OnFinish();
  engine::EventHandle refreshHandle_ = 0;
};
