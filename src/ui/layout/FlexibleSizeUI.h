#pragma once

#include <functional>
#include <string>

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/routine/Routine.h"

namespace engine {
class ContentSizeFitter;
class RectTransform;
class Text;
}  // namespace engine

// A width that follows its text between minSize and maxSize (plus margin). A text too wide for
// maxSize is capped and switched to automatic font sizing.
class FlexibleSizeUI : public engine::Component {
 public:
  float minSize = 0.0f;
  float maxSize = 0.0f;
  float margin = 0.0f;
  // The rect of the text that drives the width.
  engine::Ref<engine::RectTransform> modifier;
  engine::Ref<engine::ContentSizeFitter> modifierFitter;
  engine::Ref<engine::Text> modifierText;
  bool updateOnStart = true;
  engine::Ref<engine::RectTransform> rect;
  // The width set last.
  float currentSize = 0.0f;
  float originalFontSize = 0.0f;
  bool debug = false;
  bool isUpdated = false;

  float Size() const { return currentSize; }
  void SetSize(float value);
  void SetAutoSize(bool on);
  // Measures now, activating the object for it and restoring its own active state afterwards.
  void ForceUpdate();
  void UpdateSize();
  // Measures once if not measured yet; the object stays active.
  void CheckUpdate();

  // Gives a built button a width that follows its child label: never narrower than it is now, up to
  // `growth` times as wide, keeping the room it has around the label now.
  static FlexibleSizeUI* FitAroundLabel(engine::GameObject* object, const std::string& labelName = "Label",
                                        float growth = 1.2f);

  bool WantsUpdate() const override { return false; }
  void Awake() override;
  void OnEnable() override;

 private:
  void RecordFontSize();
  void StartMeasure(std::function<void()> done);
  engine::Routine Measure(std::function<void()> done);
  bool fontSizeRecorded_ = false;
};
