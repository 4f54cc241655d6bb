#pragma once

#include "engine/Component.h"
#include "engine/Object.h"

class AnimatedUI;
class LocalizedText;

// The play guide over the cats between runs: "Touch and hold both sides to play", or the shorter
// line once the player has finished a song.
class GuideUI : public engine::Component {
 public:
  engine::Ref<AnimatedUI> animatedUI;
  engine::Ref<LocalizedText> title;
  engine::Ref<LocalizedText> subtitle;

  bool WantsUpdate() const override { return false; }

  // Picks the guide's lines for this player.
  void InitGuideMessage();
  void GuideShow();
  void GuideHide();
  bool IsShowing() const { return showing_; }

 private:
  bool showing_ = false;
};
