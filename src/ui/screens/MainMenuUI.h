#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Prefabs.h"
#include "engine/Shared.h"
#include "services/ButtonID.h"
#include "ui/QueueManager.h"
#include "ui/TutorialUI.h"

class AnimatedUI;
class BoosterExtraHeartsUI;
class ButtonManager;
class CanvasMenuGameplay;
class CurrencyManager;
class GuideUI;
class ResponsiveLayoutHome;
class SongInfo;
class TotalStarText;
namespace engine {
class GameObject;
class Image;
class Text;
class Transform;
}  // namespace engine

// The home screen over the room between runs: the current song, the buttons to the other screens,
// the coin and star counters and the play guide. It decides which buttons the player has earned,
// queues the one-time introductions of new features, and hides and shows as the hub tells it.
class MainMenuUI : public engine::Component {
 public:
  // The new-songs popup sits beside the menu; the game's wiring registers how to show it.
  struct Hooks {
    // Shows the popup; onClosed runs once it has closed. False when it could not show.
    std::function<bool(std::function<void()> onClosed)> showNewSongs;
  };

 private:
  struct State {
    Hooks hooks;
    engine::Ref<MainMenuUI> instance;
    bool IsEventActive = false;
    bool _enableEventGameplay = false;
    engine::Prefabs::Builder eventSongCoverTemplate;
    // The new songs were offered in this launch: the popup shows once, not at every home visit.
    bool newSongsOffered = false;
  };

 public:
  static constexpr engine::Shared<&State::instance> instance{};
  static constexpr engine::Shared<&State::IsEventActive> IsEventActive{};
  static constexpr engine::Shared<&State::_enableEventGameplay> _enableEventGameplay{};
  static constexpr engine::Shared<&State::eventSongCoverTemplate> eventSongCoverTemplate{};
  static constexpr engine::Shared<&State::newSongsOffered> newSongsOffered{};
  static constexpr engine::Shared<&State::hooks> hooks{};
  // After every other home step.
  static constexpr int kShowNewSongsIndex = 100;
  static constexpr int kIntroduceDailyRewardIndex = 5;

  engine::Ref<GuideUI> guideUI;
  engine::Ref<AnimatedUI> skinButton;
  engine::Ref<AnimatedUI> songButton;
  engine::Ref<AnimatedUI> themeButton;
  engine::Ref<AnimatedUI> buildingButton;
  // The skin picker's button; it comes with the shop.
  engine::Ref<AnimatedUI> selectSkinButton;
  engine::Ref<AnimatedUI> dailyRewardButton;
  engine::Ref<AnimatedUI> extraHeartsButton;
  engine::Ref<BoosterExtraHeartsUI> boosterExtraHearts;
  engine::Ref<AnimatedUI> settingsButton;
  engine::Ref<AnimatedUI> coinAnimatedUI;
  engine::Ref<CurrencyManager> currencyManager;
  // The song cover: the current song's picture under its name.
  engine::Ref<engine::GameObject> newSongNameUI;
  engine::Ref<engine::Image> songCover;
  engine::Ref<engine::Text> songName;
  engine::Ref<AnimatedUI> songNameAnimatedUI;
  engine::Ref<AnimatedUI> songThumbnailAnimatedUI;
  std::vector<engine::Ref<AnimatedUI>> listAnimatedMainMenuUI;
  engine::Ref<engine::Transform> countDownButtonTransform;
  engine::Ref<engine::Transform> eventBannerTransform;
  engine::Ref<engine::Transform> eventButtonSlot;
  engine::Ref<engine::GameObject> topPadding;
  engine::Ref<AnimatedUI> TopRightUI;
  engine::Ref<ResponsiveLayoutHome> responsiveLayout;
  engine::Ref<ButtonManager> buttonManager;
  engine::Ref<TotalStarText> starManger;
  engine::Ref<CanvasMenuGameplay> canvasMenu;
  bool isVisible = false;

  QueueActionPtr introduceSkin;
  QueueActionPtr introduceSongs;
  QueueActionPtr introduceTheme;
  QueueActionPtr introduceBuilding;
  QueueActionPtr introduceDailyReward;
  QueueActionPtr showNewSongs;
  engine::Ref<engine::GameObject> eventSongCover;

  // The resource path of a song's cover, or the title logo for a song without one.
  static std::string CoverPath(const SongInfo* song);
  static constexpr const char* kLogo = "UI/Logo";
  // The top area (raised on a notched screen while a banner shows) and the counters row in it.
  static constexpr const char* kTopAreaName = "TopArea";
  static constexpr const char* kTopBarName = "TopBar";
  // The area the home layout places at the cats' heads.
  static constexpr const char* kMidAreaName = "MidArea";
  // The notice shown for a screen this version does not have.
  static constexpr const char* kNotInVersionKey = "message_screen_not_in_version";
  static constexpr const char* kNotInVersionTitleKey = "title_not_available_error_popup";

  // The home menu's scene data, under the hub's canvas.
  static MainMenuUI* Build(engine::GameObject* parent);

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  bool WantsUpdate() const override { return false; }

  void Show();
  void Hide(bool isAnimatedDisappear);
  void SetDisappear();
  void ShowSongInfo();
  void UpdateSong();
  void UpdateSong(const SongInfo* song);
  void OnRestart();
  void OnNextSong();
  void OnLevelCompleted();
  void OnFailed();
  void ShowEventBanner(bool isVisible);
  void SetEventGameplay(bool isEnabled);
  void SetTopPadding(bool isVisible);
  void HideCurrency();
  void AddAnimatedMenuUI(AnimatedUI* element);
  void RemoveAnimatedMenuUI(AnimatedUI* element);
  void FinishIntroduceSkins();
  void FinishIntroduceSongs();
  void FinishIntroduceTheme();
  void FinishIntroduceBuilding();
  void FinishIntroduceDailyReward();
  // Queues the new-songs popup when the catalogue has new songs for a player who knows the song
  // list, once a launch.
  void QueueNewSongs();
  // The queue step: the popup in NewSongs; the step ends when the popup closes.
  void ShowNewSongs();
  void FinishShowNewSongs();
  void OnSongsClick();
  void OnSettingsClick();
  void OnShopClick();
  void OnThemeClick();
  void OnBuildingClick();
  void OnDailyRewardClick();
  void OnExtraHeartsClick();
  void OnUIAppeared(AnimatedUI* element);
  void SetButtonEnabled(AnimatedUI* button, bool isEnabled);
  void ShowButtonDailyReward(bool isShow);
  // The daily reward popup, its closing and its coins flying to the counter.
  void ShowDailyReward();
  void OnDailyRewardClosed();
  void OnDailyRewardCoinClaim(engine::Transform* source, int amount);
  // A daily reward waits for a player who knows the shop.
  static bool IsDailyRewardDue();
  void UpdateResponsiveLayout();
  void SetCanvasMenu(CanvasMenuGameplay* hub);
  static void SetEventSongCover(engine::Prefabs::Builder songCoverTemplate);

  GuideUI* GetGuideUI() const { return guideUI.Get(); }
  engine::GameObject* SongCover();
  engine::Transform* GetCountDownButtonTransform() const { return countDownButtonTransform.Get(); }
  CurrencyManager* GetMainMMenuCurrencyManager() const { return currencyManager.Get(); }
  TotalStarText* GetStarManager() const { return starManger.Get(); }
  engine::Transform* GetEventBannerTransform() const { return eventBannerTransform.Get(); }
  engine::Transform* GetEventButtonSlot() const { return eventButtonSlot.Get(); }

  void HandleShowExtraHeartButton();
  void ShowExtraHeartButton();
  void ShowExtraHeartAndDisableTopRightUI();
  void ActivateExtraHeart();
  void HideExtraHeartButton();
  void ShowExtraHeartGamePlayUIAndDisableCoinUIMainMenu();

  // Whether the button's element is enabled (the availability rules of Show decided it).
  static bool IsButtonEnabled(const AnimatedUI* button);
  // The spotlight on a button, its click acting as the button's; a click that changes no game
  // state leaves the tutorial to show again.
  void Spotlight(TutorialID id, AnimatedUI* target, MessagePosition position, float coverAlpha,
                 std::function<void()> onClick);

 private:
  void OnButtonClicked(ButtonID id);
  // A screen this version does not have: logged, and a notice for the player; no state change.
  void TellScreenMissing(const std::string& screen);
  void Introduce(QueueActionPtr& field, QueueID queueId, int index, bool autoNext, std::function<void()> onStart);
  void BindAppeared(AnimatedUI* element);
  void ShowSongs();
  bool HasScreen(ButtonID id) const;
};
