#pragma once

#include <functional>
#include <string>

#include "economy/effects/TotalStarText.h"
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "shell/StatesManager.h"

class AnimatedUI;
class LifeManager;
class LocalizedText;
class RandomText;
namespace engine {
class Canvas;
class GameObject;
class Image;
class Text;
}  // namespace engine

// The running score of the song, grouped in thousands ("12,345").
class ScoreText : public engine::Component {
 public:
  engine::Ref<engine::Text> tmp;
  bool isFirstRead = false;

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void ForceRead();
  static std::string Formatted(int score);

 private:
  void Show(int score);
};

// The stars won in the song: "Star: " and the count.
class StarText : public engine::Component {
 public:
  engine::Ref<engine::Text> tmp;
  bool isFirstRead = false;

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void ForceRead();

 private:
  void Show(int stars);
};

// The in-song tutorial's speech bubble.
class TutorialMessage : public engine::Component {
 public:
  engine::Ref<AnimatedUI> animation;
  engine::Ref<LocalizedText> message;
  float appearDuration = 2.0f;

  bool WantsUpdate() const override { return false; }
  // The text is a translation key; the callback runs appearDuration seconds of real time later.
  void Show(const std::string& text, std::function<void()> callback = nullptr);
  void Hide(std::function<void()> callback = nullptr);
};

// The play screen's HUD: the life row at the top left, the score in the middle, the stars at the
// top right, a praise word over each cat and the tutorial bubble, on its own canvas.
struct GameplayHud {
  engine::Ref<engine::Canvas> canvas;
  engine::Ref<LifeManager> lives;
  engine::Ref<ScoreText> score;
  engine::Ref<StarText> stars;
  engine::Ref<RandomText> leftWord;
  engine::Ref<RandomText> rightWord;
  engine::Ref<TutorialMessage> tutorial;

  // Over the play field, under the popups and the reward overlay.
  static constexpr int kSortingOrder = 10;
  static constexpr const char* kHeart = "UI/Icons/Heart";
  static constexpr const char* kHeartEmpty = "UI/Icons/HeartEmpty";
  static constexpr const char* kStar = "UI/Icons/Star";

  static GameplayHud Build(engine::GameObject* parent = nullptr);
};
