#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Object.h"
#include "engine/Shared.h"
#include "engine/render/SpriteGeometry.h"
#include "services/ButtonID.h"
#include "shell/StatesManager.h"

class AnimatedUI;
class ButtonManager;
class LiveOpsEvent;
class LocalizedFormat;
class LocalizedText;
class ProgressionItem;
class ShopItemData;
class SongInfo;
class StarUI;
class UISizeEqualizer;
class ViewEndResult;
enum class DeeplinkScreen;
namespace engine {
class AudioClip;
class GameObject;
class Image;
class Text;
class UIWindow;
}  // namespace engine

// The value of the ResultAdsImprovement setting: which result view is used, when interstitials
// come at the end of a run and whether the home star total follows star records at once.
enum class EResultAdsImprovement { Off = 0, Varian_1 = 1, Varian_2 = 2, Varian_3 = 3 };
std::string ToText(EResultAdsImprovement value);

// The end-of-run screen, for a completed song and for a failed run alike. Every ended run pays
// its score into the wallet once, with the earn location `song_finish`, in the same write as the
// run's bests and stars; the view then counts the same amount up on screen. After the count the
// screen advances the progression item and offers the next song, a replay, more songs or home.
class ResultScreen : public engine::Component {
 public:
  // What the end-of-run screens ask of the UI hub, which registers the answers when it is built.
  // Unset: the new home layout, no event gameplay, and no song list opened at home.
  struct Hooks {
    std::function<bool()> newHomeLayout;
    std::function<bool()> eventGameplay;
    // true: open the song list once home is shown; false: withdraw that.
    std::function<void(bool)> navigateToSongList;
  };

 private:
  struct State {
    engine::Ref<ResultScreen> instance;
    engine::Event<> OnShowResultCompleted;
    Hooks hooks;
  };

 public:
  using GameState = StatesManager::GameState;

  static constexpr engine::Shared<&State::instance> instance{};
  // Raised by the view when the score count has finished.
  static constexpr engine::Shared<&State::OnShowResultCompleted> OnShowResultCompleted{};
  static constexpr engine::Shared<&State::hooks> hooks{};
  static bool NewHomeLayout();
  static bool EventGameplay();
  static void NavigateToSongList(bool open);

  // The whole screen in code under the canvas parent (the hub's canvas): the window with title,
  // score, stars, progression item, both views and the buttons. The screen is hidden when built.
  static ResultScreen* Build(engine::GameObject* canvasParent);
  // Loads every picture and font a built screen draws, so the frame that first shows it does not
  // stall on decoding them.
  static void WarmUpDrawing(engine::GameObject* root);

  // Scene data.
  std::vector<engine::Ref<AnimatedUI>> resultUI;
  std::vector<engine::Ref<AnimatedUI>> failedUI;
  std::vector<engine::Ref<AnimatedUI>> unlockUI;
  engine::Ref<engine::UIWindow> window;
  engine::Ref<engine::Text> scoreText;
  engine::Ref<LocalizedText> message;
  engine::Ref<engine::GameObject> bubbleCompleted;
  engine::Ref<engine::GameObject> bubbleFailed;
  engine::Ref<engine::Image> dialogNewSkin;
  engine::SpriteRegion newSkinNormal;
  engine::SpriteRegion newSkinActive;
  engine::Ref<ProgressionItem> progressionItem;
  engine::Ref<AnimatedUI> mainDialog;
  engine::Ref<AnimatedUI> subDialog;
  engine::Ref<LocalizedFormat> subMessage;
  engine::Ref<ButtonManager> buttonManager;
  std::shared_ptr<engine::AudioClip> scoreCountingSfx;
  std::vector<engine::Ref<StarUI>> _stars;
  engine::Ref<engine::GameObject> starsGroup;
  std::shared_ptr<engine::AudioClip> starSfx;
  engine::Ref<UISizeEqualizer> sizeEqualizer;
  engine::Ref<engine::Text> endSongPanelScoreText;
  engine::Ref<AnimatedUI> btnMoreSongs;
  engine::Ref<AnimatedUI> btnDefaultHome;
  engine::Ref<AnimatedUI> btnNewHome;
  engine::Ref<ViewEndResult> viewEndResult;
  engine::Ref<ViewEndResult> verCaseDefault;
  engine::Ref<ViewEndResult> verCaseAddDisc;
  std::shared_ptr<ShopItemData> nextItem;
  bool isShowMoreSong = true;
  EResultAdsImprovement resultAdsImprovement = EResultAdsImprovement::Off;
  bool isCompleteSong = false;
  bool isSkipShowInterAds = false;
  const std::vector<GameState> resultStates{GameState::Complete, GameState::Failed, GameState::NextSong};
  const std::string tweenId = "ProcessResult";
  bool coverClicked = false;
  bool resultProcessed = false;
  engine::Ref<engine::Image> iconBlossomResult;
  engine::Ref<engine::Image> iconBlossomAds;

  // Read by subclasses and views.
  LocalizedText* Message() const;
  engine::Text* ScoreText() const;
  const std::shared_ptr<engine::AudioClip>& ScoreCountingSfx() const { return scoreCountingSfx; }
  const std::vector<engine::Ref<StarUI>>& Stars() const { return _stars; }
  const std::shared_ptr<engine::AudioClip>& StarSfx() const { return starSfx; }
  AnimatedUI* SubDialog() const;
  AnimatedUI* MainDialog() const;
  engine::Image* DialogNewSkin() const;
  EResultAdsImprovement ResultAdsImprovement() const { return resultAdsImprovement; }
  const std::string& TweenId() const { return tweenId; }

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  bool WantsUpdate() const override { return false; }

  // Overridable by the event's own result screen, which calls the base forms.
  virtual void ButtonClicked(ButtonID id);
  virtual void ShowResult(std::function<void(bool)> onShowResult);
  virtual void ProcessResult(std::function<void()> onCompleted, bool isHaveProgressItem);
  virtual void ShowCompleted();
  virtual void ShowFailed();
  virtual void SetEventInstance(LiveOpsEvent* event);

  void Hide();
  void Hide(std::function<void()> onHidden);
  void ShowCompletedUI();
  void ShowCompletedUI(bool adImpression);
  void ShowReplayUI();
  void ShowUnlockUI();
  void ShowNewItem(bool isSuccess);
  void ShowNextSong();
  void PlayEndlessModeThisSong();
  void OnNextClick();
  void OnRestartClick();
  void OnMoreSongs();
  void GoHome();
  void OnHomeClick() { GoHome(); }
  void GoHomeAndPlaySongSummerEvent() { GoHome(); }
  void UnlockItem();
  void CheckConditionShowInterstitial(bool condition, std::function<void()> callback);
  void CheckForNextSongPreview();
  // The result's cover: the first tap of a result skips its count-up and fills.
  void OnCoverClick();
  void UpdateStarSprites(int starRecord);
  void OnDeepLinkSong(const std::shared_ptr<SongInfo>& song);
  void OnDeepLinkNavigate(DeeplinkScreen screen);

  bool isShown() const;
  // Coins paid for the current run (0 before it ended), and the wallet before that payment: the
  // views count the home coin display up from there.
  int paid() const { return paid_; }
  int CoinsBeforePayment() const { return coinsBeforePayment_; }
  // The song's best star count when the run started.
  int HighestStarRecorded() const { return highestStarRecorded_; }

 protected:
  void PayScore();

 private:
  void SetBubbles(bool completed);
  static void SetLayoutEnabled(AnimatedUI* element, bool enabled);
  // Asks for Restart; from a state the map does not lead to Restart from, through NextSong.
  static bool RequestRestart();

  void OnGameStateChanged(GameState state);

  bool paidThisRun_ = false;
  bool shownWithoutWindow_ = false;
  int paid_ = 0;
  int coinsBeforePayment_ = 0;
  int highestStarRecorded_ = 0;
};
