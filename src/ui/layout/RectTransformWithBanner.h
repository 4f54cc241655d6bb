#pragma once

#include <vector>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Object.h"
#include "engine/routine/Routine.h"
#include "services/AdsManager.h"
#include "shell/StatesManager.h"

class CanvasUtil;
namespace engine {
class RectTransform;
}

// Moves the top edge (and optionally the bottom edge) of its rect down by the banner offset while
// a banner shows. The edges are recorded when the component is created: set the rect up first
// (or call RecordEdges after changing it).
class RectTransformWithBanner : public engine::Component {
 public:
  using GameState = StatesManager::GameState;
  // Which edges move: the anchors (as a fraction of the screen) or the offsets (canvas units).
  enum class RectTransformProperty { Anchor = 0, Offset = 1 };

  RectTransformProperty property = RectTransformProperty::Anchor;
  engine::Ref<CanvasUtil> canvasUtil;
  std::vector<GameState> updateOnStates;
  bool moveBottom = false;
  float anchorTop = 0.0f;
  float anchorBottom = 0.0f;
  float offsetTop = 0.0f;
  float offsetBottom = 0.0f;
  engine::Ref<engine::RectTransform> rect;
  bool isStarted = false;
  float scaleFactor = 1.0f;

  void UpdateWithBanner(bool bannerVisible);
  void UpdateScaleFactor();
  CanvasUtil* GetCanvasUtil();
  void OnBannerVisibilityChanged(bool visible, AdsManager::BannerSize size);
  void OnGameStateChanged(GameState state);
  void RecordEdges();

  bool WantsUpdate() const override { return false; }
  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  engine::EventHandle bannerHandle_ = 0;
  engine::EventHandle stateHandle_ = 0;
  engine::Routine UpdateNextFrame();
  engine::RoutineHandle pending_;
};
