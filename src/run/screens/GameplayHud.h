#pragma once

#include <functional>
#include <string>

#include "economy/effects/TotalStarText.h"
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "shell/StatesManager.h"

class AnimatedUI;
class GameplayUI;
class LifeManager;
class LocalizedText;
class RandomText;
class SongProgressionBar;
class TutorialManager;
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

// The play screen's HUD on its own canvas: the song's progress bar along the top, the pause button,
// the score and the stars under it, the lives and the extra-heart marker below those, a praise word
// over each cat and the tutorial bubble.
struct GameplayHud {
  engine::Ref<engine::Canvas> canvas;
  engine::Ref<LifeManager> lives;
  engine::Ref<ScoreText> score;
  engine::Ref<StarText> stars;
  engine::Ref<RandomText> leftWord;
  engine::Ref<RandomText> rightWord;
  engine::Ref<TutorialMessage> tutorial;
  // The HUD's component on the canvas: the hub shows, hides and wires it.
  engine::Ref<GameplayUI> gameplayUI;
  engine::Ref<SongProgressionBar> progressionBar;
  // The tutorial song's messages, on their own object under the canvas.
  engine::Ref<TutorialManager> tutorialManager;

  // Over the play field, under the popups and the reward overlay.
  static constexpr int kSortingOrder = 10;
  static constexpr const char* kHeart = "UI/Icons/Heart";
  static constexpr const char* kHeartEmpty = "UI/Icons/HeartEmpty";
  static constexpr const char* kStar = "UI/Icons/Star";
  static constexpr const char* kStarEmpty = "UI/Icons/StarEmpty";
  static constexpr const char* kPauseIcon = "UI/Icons/Pause";
  static constexpr const char* kProgressFill = "UI/SongProgressFill";
  // Canvas units from the top edge and the sides: the progress bar runs along the very top, the
  // pause button, score and stars share the row under it, the lives and the extra heart the next.
  static constexpr float kProgressBarY = -84.0f;
  static constexpr float kProgressBarSideInset = 150.0f;
  static constexpr float kProgressBarHeight = 40.0f;
  static constexpr float kStarMarkSize = 72.0f;
  static constexpr float kTopRowY = -200.0f;
  static constexpr float kSecondRowY = -318.0f;
  static constexpr float kSideMargin = 40.0f;
  static constexpr float kPauseButtonSize = 96.0f;

  static GameplayHud Build(engine::GameObject* parent = nullptr);
};
