#pragma once

#include "economy/ThemeManager.h"
#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Math.h"
#include "engine/Object.h"

class LocalizedText;
namespace engine {
class Text;
}

// A label whose colour and outline follow a theme's text records: the records for its own id and
// the records meant for every text.
class ThemeDataAssetComponentText : public engine::Component {
 public:
  // The material property that carries the outline of a label without a localized text.
  static constexpr const char* kOutlineColorProperty = "_OutlineColor";

  // Set in the scene; localizedText may be absent.
  ComponentIdText id = ComponentIdText::Text_Default;
  engine::Ref<engine::Text> label;
  engine::Ref<LocalizedText> localizedText;

  bool WantsUpdate() const override { return false; }
  // The subscriptions stay while the text is hidden, so a hidden label is dressed too.
  void OnEnable() override;
  void OnDestroy() override;

  void ChangeDataText(const ThemeComponentText& data);
  void ChangeDataAllText(const ThemeComponentTextAll& data);

 private:
  void Apply(bool isOutLined, engine::Color textColor, engine::Color outlinedColor);

  engine::EventHandle textHandle_ = 0;
  engine::EventHandle allTextHandle_ = 0;
};
