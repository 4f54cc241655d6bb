#pragma once

#include <functional>

#include "engine/Math.h"
#include "engine/Object.h"
#include "events/RewardMilestone.h"
#include "ui/Popup.h"

namespace engine {
class GameObject;
class RectTransform;
}  // namespace engine
class LocalizedText;

// A name and tag bubble placed over a reward preview of the live-ops event's reward track.
// Positions are screen pixels (the tooltip sits on an overlay canvas).
class ToolTips : public Popup {
 public:
  engine::Ref<LocalizedText> _txtNameReward;
  engine::Ref<LocalizedText> _txtTagReward;
  engine::Ref<engine::GameObject> _bubbleShowNameReward;
  engine::Ref<engine::RectTransform> _bubbleLabel;
  engine::Ref<engine::RectTransform> _expander;
  engine::Ref<engine::RectTransform> _arrow;
  engine::Ref<engine::GameObject> _cover;

  // The extra room kept between the arrow and the screen's edges.
  static constexpr float kEdgeMargin = 20.0f;

  // Places the bubble over the target; a target off the screen's side hides the tooltip instead.
  // The callbacks are kept for callers and not used; the popup is not shown by this.
  void Show(ProgressState state, const RewardMilestone& reward, const engine::RectTransform* target,
            std::function<void()> onShown = nullptr, std::function<void()> onClosed = nullptr);
  using Popup::Show;
  static bool IsArrowOutOfScreen(float posArrowX, float widthSelectShowName, float screenWidth, float alignment);
  void SetNameAndTagRewardPopup(ProgressState state, const RewardMilestone& reward);
  void SetBubbleSizeAndArrowPos(float screenWidth, engine::Vector3 targetPosition, float alignment);
};

// The tooltip's objects under parent (an overlay canvas), switched off.
ToolTips* BuildToolTips(engine::GameObject* parent);
