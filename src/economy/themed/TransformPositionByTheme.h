#pragma once

#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Object.h"

namespace engine {
class Transform;
}

// A reference point listed for one theme.
struct TransformReference {
  std::string theme;
  engine::Ref<engine::Transform> referencePosition;
};

// Moves its target to the reference point listed for the selected theme, or to the default point
// when the theme has none.
class TransformPositionByTheme : public engine::Component {
 public:
  // Set in the scene.
  engine::Ref<engine::Transform> target;
  engine::Ref<engine::Transform> defaultReference;
  std::vector<TransformReference> positionByThemes;

  bool WantsUpdate() const override { return false; }
  void OnEnable() override;
  void OnDisable() override;

  // The cats are back in place after the theme screen: the current theme decides.
  void OnThemeScreenClosed();
  void UpdatePositionByTheme(const std::string& theme);

 private:
  engine::EventHandle selectedHandle_ = 0;
};
