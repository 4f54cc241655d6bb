#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/render/SpriteGeometry.h"

class AnimatedUI;
class AutoRotate;
class LocalizedFormat;
class LocalizedText;
class ResultScreen;
class ShineFXImage;
class SongInfo;
class StarUI;
namespace engine {
class GameObject;
class Image;
class Text;
class Transform;
}  // namespace engine

// The value of the ViewEndResult setting. No view reads it: the result screen chooses its view
// by ResultAdsImprovement alone.
enum class EViewEndResult { Default = 0, Show_Disc = 1 };

// The part of the result screen that turns the run into rewards on screen: it counts the score
// up, shows the coins paid for it, lights the stars won and says when it has finished.
class ViewEndResult : public engine::Component {
 public:
  using Callback = std::function<void()>;

  engine::Ref<ResultScreen> _resultScreen;

  bool WantsUpdate() const override { return false; }

  // onShowResultScreenCompleted when the count has finished, onCompleted when the view has.
  virtual void ShowResultScreen(Callback onCompleted, Callback onShowResultScreenCompleted, bool isHaveProgressItem);
  virtual void ResetResultScreen();

  // The count-up's length for a score: total / 100 seconds, clamped to 0.5..2.5.
  static float CountDuration(int total);
  static constexpr float kCountDelay = 0.5f;
  static constexpr float kStarInterval = 0.3f;

 protected:
  // The run's score and stars, 0 without a score keeper.
  static int RunScore();
  static int RunStars();
  // The home coin display, or null.
  static void SetHomeCoins(int value);
};

// The plain view: the result screen's score label counts up and its star row lights.
class VERDefault : public ViewEndResult {
 public:
  void ShowResultScreen(Callback onCompleted, Callback onShowResultScreenCompleted, bool isHaveProgressItem) override;
  void ResetResultScreen() override {}
  // Lights the result screen's stars one by one, 0.3 s apart, then calls back.
  void ShowStars(Callback onCompleted);

 private:
  void StarStep(int i, int count, Callback onCompleted);
};

// The song disc with its stars and a point counter; the coins fly to the home coin counter.
class VERAddDisc : public ViewEndResult {
 public:
  engine::Ref<engine::Transform> _mainDisc;
  engine::Ref<engine::Image> _imgDiscPreview;
  engine::Ref<engine::Text> _txtDiscName;
  engine::Ref<ShineFXImage> _shineHardLabel;
  std::vector<engine::Ref<StarUI>> _listStarUsed;
  engine::Ref<AnimatedUI> _endGameDialog;
  engine::Ref<LocalizedText> _endGameMessenger;
  engine::Ref<AnimatedUI> _subDialog;
  engine::Ref<LocalizedFormat> _subMess;
  engine::Ref<AnimatedUI> _mainDialog;
  engine::Ref<LocalizedText> _mainMessenger;
  engine::Ref<engine::Text> _txtPoint;
  engine::Ref<engine::GameObject> _bubbleFail;
  engine::Ref<engine::GameObject> _bubbleWin;
  float effectDuration = 0.5f;
  engine::Ref<engine::Transform> _topPivotMainBubble;
  engine::Ref<engine::Transform> _topPivotView;
  engine::Ref<engine::Transform> _bottomPivotView;
  engine::Ref<engine::Transform> _posShowCatBubble;

  void Awake() override;
  void Start() override;

  void ShowResultScreen(Callback onCompleted, Callback onShowResultScreenCompleted, bool isHaveProgressItem) override;
  void ResetResultScreen() override;

  // The coins that fly for a score: 10 above 10, the score itself below 5, else 5.
  static int CalcCoinNumber(int totalScore);
  // The star routine from the old best (new stars fly to the home star total), then onCompleted.
  void ShowStars(Callback onCompleted, int highScore);
  // The cat's bubble, with onCompleted at once.
  void ShowViewEndResult(Callback onCompleted, bool isHaveProgressItem);
  // Lights every star below the run's count from the first, then onCompleted.
  void ShowStars(Callback onCompleted);

 private:
  void ShowSongDisc(int oldBest, int stars);
  void StarStep(int i, int stars, bool showNew, Callback onCompleted);
  void PlainStarStep(int i, int stars, Callback onCompleted);
  void ShowCatTalkBubble(Callback onCompleted, bool isHaveProgressItem);

  int total_ = 0;
  int coinsBefore_ = 0;
};

// The event's result view: shows nothing and never calls back.
class VEROnEvent : public ViewEndResult {
 public:
  void ShowResultScreen(Callback, Callback, bool) override {}
  void ResetResultScreen() override {}
};

// The home menu's spinning song disc with the song's thumbnail.
class SongThumbnailUI : public engine::Component {
 public:
  std::shared_ptr<SongInfo> songData;
  engine::Ref<AutoRotate> disc;
  engine::Ref<engine::Image> thumbnailSong;
  std::vector<engine::Ref<AnimatedUI>> animations;

  bool WantsUpdate() const override { return false; }

  void Show();
  void Hide();
  void SetData(std::shared_ptr<SongInfo> song, const engine::SpriteRegion* sprite);
  void StartRotateDisc();
  void StopRotateDisc();
};
