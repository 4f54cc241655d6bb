/*
 * Joins the game's parts by installing lambdas in their static hooks and events, so that a part
 * can call another through a slot instead of directly. WireGame is the only entry and runs the
 * wiring functions once per engine. The start scene calls it before creating its objects, so the
 * lambdas look instances up when they are called and have an answer for a missing one. What must
 * last between calls, such as the song request counter and the note looks, sits in WiringState.
 */
#include "shell/startup/GameWiring.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>

#include "economy/ScoresManager.h"
#include "economy/ShopManager.h"
#include "economy/ThemeManager.h"
#include "engine/Shared.h"
#include "run/BonusCoinRewardManager.h"
#include "run/CatMovement.h"
#include "run/ExtraHeartManager.h"
#include "run/GameplaySceneManager.h"
#include "run/tuning/GameplaySceneTesterSetting.h"
#include "services/AdsManager.h"
#include "services/AnalyticsManager.h"
#include "services/ButtonID.h"
#include "services/IronSourceAdapter.h"
#include "services/SurveyManager.h"
#include "services/kit/UserProfile.h"
#include "services/kit/ZvkGDK.h"
#include "shell/AppOpenAdController.h"
#include "shell/CMPWrapper.h"
#include "shell/DeepLinkManager.h"
#include "shell/GameSystem.h"
#include "shell/RemoteConfig.h"
#include "shell/SecurityManager.h"
#include "shell/StatesManager.h"
#include "shell/screens/ForceUpdateController.h"
#include "shell/startup/AnalyticsWiring.h"
#include "shell/startup/ContentBundleWiring.h"
#include "shell/startup/NewSongsWiring.h"
#include "shell/startup/NotificationWiring.h"
#include "shell/startup/PreviewWiring.h"
#include "shell/startup/ShopAnalyticsWiring.h"
#include "shell/startup/ShopScreenWiring.h"
#include "shell/startup/ToolsWiring.h"
#include "songs/SongManager.h"
#include "tower/BuildingManager.h"
#include "track/EatableCollection.h"
#include "track/EatableGenerator2.h"
#include "track/LongNote.h"
#include "track/NoteThemeSO.h"
#include "track/SongPlayer.h"
#include "track/VFXFloor.h"
#include "ui/DownloadPopup.h"
#include "ui/LoadingManager.h"
#include "ui/LoadingScreen.h"
#include "ui/PopupManager.h"
#include "ui/TutorialUI.h"
#include "ui/audio/SoundManager.h"
#include "ui/screens/CanvasMenuGameplay.h"
#include "ui/screens/MainMenuUI.h"

namespace {

using GameState = StatesManager::GameState;

// Reached through engine::StateOf, so it belongs to the engine and not to the process. It owns the
// note looks, which leave this code as raw pointers.
struct WiringState {
  bool wired = false;
  // Song loads asked of the scene's player, so that a load a newer one replaced stays quiet.
  std::uint64_t songRequests = 0;
  // The note looks of the shop's foods, made on first use.
  std::map<std::string, std::unique_ptr<NoteThemeSO>> foodThemes;
};

// The shop's current food, unless it is the catalogue's first: that one is the track's built-in look.
FoodItemDataPtr ShopFoodWithOwnLook() {
  FoodItemDataPtr food = ShopManager::CurrentFood();
  // The empty check must come before front(), which is undefined on an empty list. Foods are
  // compared as pointers, not by id: with a list of A and B, current food A gives null and B gives
  // B.
  if (!food || ShopManager::ListFoodData->empty() || ShopManager::ListFoodData->front() == food) return nullptr;
  return food;
}

// Shows the loading screen first and does the work in its appear callback: tower data, prices,
// then the scene load, which reports back to the screen. The callbacks share one heap-held
// reference, filled in after ShowLoadingScreen returns; a copy captured by value would stay empty.
void LoadBuilding(std::function<void()> onComplete) {
  AnalyticsManager::LogButtonClick(ButtonID::Building);
  // The screen's appear callback needs the screen itself, which exists only once shown.
  auto screen = std::make_shared<engine::Ref<LoadingScreen>>();
  auto onAppear = [screen, onComplete] {
    // Prices are applied after the tower data is loaded, and both calls come before the scene load
    // is started.
    BuildingManager::LoadTowerData();
    RemoteConfig::ApplyBuildingPriceControl();
    GameSystem::LoadSceneAsync(
        SceneName::Building,
        [screen](float p) {
          // Looked up at each step, so progress is dropped quietly when the screen is gone or was
          // never shown.
          if (LoadingScreen* l = screen->Get()) l->SetProgress(p);
        },
        [screen, onComplete](std::function<void()> action) {
          // The caller's callback runs while the cover is still up; only then is the screen told
          // to hide, taking the scene's action with it.
          if (onComplete) onComplete();
          if (LoadingScreen* l = screen->Get()) l->Hide(std::move(action));
        });
  };
  LoadingScreen* loading = PopupManager::ShowLoadingScreen(onAppear, false);
  *screen = engine::Ref<LoadingScreen>(loading);
  if (loading) {
    loading->SetImage(SceneName::Building);
    loading->SetTips(LoadingManager::GetRandomTip());
  } else {
    // No popup manager (a bare test engine): load without the cover.
    onAppear();
  }
  AnalyticsManager::SetAdLocation(AdsLocation::building);
  AnalyticsManager::SetSongLocation(ScreenLocation::building);
}

// A song that ends completes the run; the tutorial song's end also starts the remaining ad units.
void HandleSongEnd() {
  // Without an active state machine nothing below happens, so the tutorial isn't passed either.
  // The end is reported to analytics before the state moves to Complete.
  StatesManager* machine = StatesManager::instance.Get();
  if (!machine || !machine->isActiveAndEnabled()) return;
  AnalyticsManager::SongEnd();
  machine->ChangeGameState(GameState::Complete);
  // The tutorial is marked as passed only after the change to Complete, so this handler leaves the
  // flag untouched while that change runs.
  if (SongManager::isTutorial) {
    SongManager::PassTutorialSong();
    IronSourceAdapter::InitRemainingAdUnits();
  }
}

// Listeners joined with Add pile up, while hooks set by assignment replace the earlier one. The
// Add calls are why this must not run twice for one engine.
void WireStateMachine() {
  StatesManager::OnStartPlaying.Add([] {
    AnalyticsManager::SetAdLocation(AdsLocation::gameplay);
    EatableCollection::EnableNotes();
  });
  StatesManager::OnChangeToActionPhase.Add([] { AnalyticsManager::SendFnEvent(FnEvent::fn_song_ap); });
  StatesManager::OnBeforeHome.Add([](bool resetGame) {
    // Only a way home without a reset clears the last impression; the endless mode setting is
    // reset either way.
    if (!resetGame) AdsManager::ResetLastFsImpressionFromScreen();
    SongPlayer::ResetEndlessModeSettingOnHomeAndRestart();
  });
  StatesManager::OnHomeEntered.Add([](bool resetGame) {
    AnalyticsManager::SetAdLocation(AdsLocation::home_screen);
    // The ad location is set on every arrival at home, while the run and the booster are touched
    // only when a reset was asked for.
    if (!resetGame) return;
    if (GameplaySceneManager* run = GameplaySceneManager::instance.Get()) run->ResetGame();
    // Home from a menu screen keeps the booster, so its lives come back after the reset.
    if (ExtraHeartManager* booster = ExtraHeartManager::instance.Get()) booster->RestoreLivesAfterReset();
  });
  StatesManager::OnBeforeRestart.Add([] { SongPlayer::ResetEndlessModeSettingOnHomeAndRestart(); });
  StatesManager::OnRewardProgressEventOpened.Add([] {
    if (MainMenuUI* menu = MainMenuUI::instance.Get()) menu->Hide(true);
  });
  SongPlayer::OnSongEnd.Add(HandleSongEnd);

  StatesManager::Hooks& hooks = StatesManager::hooks;
  hooks.runLives = [] {
    GameplaySceneManager* run = GameplaySceneManager::instance.Get();
    // With no run the answer is one life, not zero, so a missing run doesn't read as a lost one.
    return run ? run->currentLifes : 1;
  };
  hooks.eventGameplay = [] { return GameplaySceneManager::EnableEventGameplay.value(); };
  hooks.lastCoinCollected = [] { return BonusCoinRewardManager::LastCoinCollected.value(); };
  hooks.songTimes = [] {
    SongPlayer* player = SongPlayer::instance.Get();
    // Playing time comes first and the song's own time second. Both are doubles, so swapping them
    // would compile unnoticed.
    return player ? std::pair<double, double>(player->songTimeDuringPlaying, player->GetSongTime())
                  : std::pair<double, double>(0.0, 0.0);
  };
  hooks.openSongs = [] {
    if (CanvasMenuGameplay* hub = CanvasMenuGameplay::instance.Get()) hub->OpenSongs();
  };
  hooks.openShop = [] {
    if (CanvasMenuGameplay* hub = CanvasMenuGameplay::instance.Get()) hub->OpenShop();
  };
  hooks.loadBuilding = LoadBuilding;
}

// The track asks the run what the cats are eating and which coins close the song.
void WireTrack() {
  SongPlayer::eatingLongNoteDurationMS = [] {
    GameplaySceneManager* run = GameplaySceneManager::instance.Get();
    // The longer of the two cats' notes counts: left 0 and right 350 milliseconds give 350.
    // Without a run it is 0.
    return run ? static_cast<float>(
                     std::max(run->GetLeftCatEatingNoteDurationMS(), run->GetRightCatEatingNoteDurationMS()))
               : 0.0f;
  };
  EatableGenerator2::bonusCoinPatternSource = []() -> std::optional<engine::Prefabs::Builder> {
    BonusCoinRewardManager* coins = BonusCoinRewardManager::instance.Get();
    // There are three distinct answers: no value when the coin manager is missing, an empty
    // builder when it exists but coins are off, and the real pattern otherwise. Merging the first
    // two would hide from the track which case it has.
    if (!coins) return std::nullopt;
    if (!BonusCoinRewardManager::BonusCoinActive()) return engine::Prefabs::Builder{};
    return coins->GetPatternTemplate();
  };
}

// These are translation keys, not texts: the first goes with loading a song for play, the second
// with fetching it from the cloud.
constexpr const char* kLoadSongError = "message_load_song_error";
constexpr const char* kDownloadSongError = "message_download_song_error";

// A song the player's scene cannot play says so; closing the error leads back to the menu.
SongManager::Completion TellPlayerOnFailure(SongManager::Completion onComplete, const char* messageKey) {
  // Takes a number for this load and keeps it in the callback. If load 1 is followed by load 2,
  // the counter stands at 2, so a failure of 1 shows nothing and a failure of 2 shows the popup.
  // Both kinds of load share the counter.
  const std::uint64_t request = ++engine::StateOf<WiringState>().songRequests;
  return [onComplete = std::move(onComplete), messageKey, request](bool ok) {
    // The caller hears of every result, including that of a replaced load. It must run before the
    // check below: if it starts another load at once, the counter moves on and this error stays
    // quiet.
    if (onComplete) onComplete(ok);
    if (ok || request != engine::StateOf<WiringState>().songRequests) return;
    GameSystem::Log(std::string("Song failed to play: ") + messageKey, LogLevel::Error);
    PopupManager::ShowErrorWithTranslation("title_error", messageKey, [] {
      // The machine is looked up when the popup closes, not when it opens, because the scene may
      // have changed in between. A player already at home is left there.
      StatesManager* machine = StatesManager::instance.Get();
      if (machine && machine->gameState != GameState::Home) machine->ChangeToHome(true);
    });
  };
}

// The notes wear the shop's current food.
void WireFood() {
  // Gives no value without a current food, an id with a null theme for the first food, and an id
  // with a theme of its own for the others. The null theme stands for the track's built-in look.
  GameplaySceneTesterSetting::currentFoodSource = []() -> std::optional<GameplaySceneTesterSetting::CurrentFood> {
    FoodItemDataPtr current = ShopManager::CurrentFood();
    if (!current) return std::nullopt;
    FoodItemDataPtr food = ShopFoodWithOwnLook();
    if (!food) return GameplaySceneTesterSetting::CurrentFood{current->id, nullptr};
    auto& themes = engine::StateOf<WiringState>().foodThemes;
    // The reference is to the map's own slot, so filling it stores the look. operator[] creates
    // the slot empty on first use, and later calls find it filled. The map keeps ownership and
    // nothing here erases entries, so the raw pointer returned below stays valid as long as the
    // engine's state.
    std::unique_ptr<NoteThemeSO>& theme = themes[food->id];
    if (!theme) theme = std::make_unique<NoteThemeSO>(NoteThemeSO::FromFood(food->noteThemeData));
    return GameplaySceneTesterSetting::CurrentFood{food->id, theme.get()};
  };
  // An event's food re-dresses the floor line as a shop choice does.
  GameplaySceneManager::OnFoodEventSelected.Add([] { VFXFloor::OnFoodChanged.Invoke(); });
  GameplaySceneManager::playSound = [](const std::shared_ptr<engine::AudioClip>& clip) {
    SoundManager::PlaySound(clip);
  };
  // Follows the same rule as the note look, so the offset and the look change over together; the
  // first food yields no value.
  LongNote::currentFoodStackOffset = []() -> std::optional<float> {
    FoodItemDataPtr food = ShopFoodWithOwnLook();
    if (!food) return std::nullopt;
    return food->stackOffset;
  };
}

void WireCatalogue() {
  SongManager::Hooks& hooks = SongManager::hooks;
  // The result says whether a player took the request, not whether the song loaded; that comes
  // later through the completion. Without a player the completion is not called and no request
  // number is used up, so the caller must act on false.
  hooks.loadSongForPlaying = [](const SongSource& song, SongManager::Completion onComplete, bool forceLoad) {
    SongPlayer* player = SongPlayer::instance.Get();
    if (player) player->LoadSongForPlaying(song, TellPlayerOnFailure(std::move(onComplete), kLoadSongError), forceLoad);
    return player != nullptr;
  };
  // Same contract as loadSongForPlaying, with the download message on failure.
  hooks.loadSongFromCloud = [](const SongSource& song, SongManager::Completion onComplete, bool reload) {
    SongPlayer* player = SongPlayer::instance.Get();
    if (player) player->LoadSongFromCloud(song, TellPlayerOnFailure(std::move(onComplete), kDownloadSongError), reload);
    return player != nullptr;
  };
  hooks.loadedSongId = [] { return SongPlayer::loadedSongId.value(); };
  hooks.showDownload = [](const SongRef& song, bool downloadData) {
    if (DownloadPopup* popup = PopupManager::ShowDownloadSong(song)) popup->downloadData = downloadData;
  };
  hooks.setDataDownloadProgress = [](float progress) {
    // Only feeds a popup that is already there; progress alone doesn't open one.
    if (DownloadPopup* shown = PopupManager::downloadPopup()) shown->SetDataDownloadProgress(progress);
  };
  hooks.hideDownload = [] { PopupManager::HideDownload(); };
  hooks.showErrorWithTranslation = [](const std::string& title, const std::string& message) {
    PopupManager::ShowErrorWithTranslation(title, message);
  };
  hooks.showErrorWithoutTranslation = [](const std::string& title, const std::string& message) {
    PopupManager::ShowErrorWithoutTranslation(title, message);
  };
  // A score of 0 counts as a best score; only a negative answer means that there is none.
  hooks.hasBestScore = [](const std::string& songId) { return ScoresManager::GetHighScore(songId) >= 0; };
  GameplaySceneTesterSetting::tutorialSongSource = [] { return SongManager::isTutorial.value(); };
  ScoresManager::songPlayedTimeSource = []() -> std::optional<float> {
    SongPlayer* player = SongPlayer::instance.Get();
    // No value means that there is no player, which differs from a played time of 0.
    if (!player) return std::nullopt;
    return player->GetPlayedTime();
  };
  ScoresManager::songProgressSource = []() -> std::optional<float> {
    // GetSongProgress is static and would answer without a player too, so the player is tested
    // first.
    if (!SongPlayer::instance.Get()) return std::nullopt;
    return SongPlayer::GetSongProgress();
  };
  ScoresManager::songTimeSource = []() -> std::optional<double> {
    SongPlayer* player = SongPlayer::instance.Get();
    if (!player) return std::nullopt;
    return player->GetSongTime();
  };
  GameSystem::testBannerKey = [] { AdsManager::TestShowBanner(true); };
  // All three sprites share one type, so only their order tells basket, feet and effect apart.
  ThemeManager::hooks->applyCatSprites = [](engine::SpritePtr basket, engine::SpritePtr feet,
                                            engine::SpritePtr effect) {
    CatMovement::InitBasketAndFeetSprite(std::move(basket), std::move(feet), std::move(effect));
  };
}

// Remote configuration pushes its values up into the parts that take them.
void WireRemoteConfig() {
  RemoteConfig::Hooks& hooks = RemoteConfig::hooks;
  // The songs, the shop and the survey each offer a readiness query beside the hook that applies
  // their text. The text is passed on unchanged.
  hooks.songCatalogueInitialized = [] { return SongManager::IsInitialized(); };
  hooks.applySongControl = [](const std::string& text) { SongManager::ApplySongControl(text); };
  hooks.shopInitialized = [] { return ShopManager::IsInitialized(); };
  hooks.applyShopControl = [](const std::string& text) { ShopManager::ApplyShopControl(text); };
  hooks.applyBuildingItemPricing = [](const std::string& text) { ShopManager::ApplyBuildingItemPricing(text); };
  hooks.surveyInitialized = [] { return SurveyManager::IsInitialized(); };
  hooks.applySurveyControl = [](const std::string& text) { SurveyManager::ApplySurveyControl(text); };
  hooks.applyBannerAdsControl = [](bool byConfig, int bySession) {
    // Both values must be stored before the update call, which takes no arguments and so can't be
    // given them.
    AdsManager::BannerAdByConfig = byConfig;
    AdsManager::BannerAdBySession = bySession;
    AdsManager::UpdateBannerAdControl();
  };
  hooks.joinInternalTesting = [] { AnalyticsManager::JoinInternalTesting(); };
  hooks.gameStarted = [] { return GameplaySceneManager::isGameStarted.value(); };
  hooks.setupTutorialConfig = [] { GameplaySceneTesterSetting::SetupTutorialConfig(true); };
  hooks.updateConsent = [] {
    if (CMPWrapper* cmp = CMPWrapper::Instance.Get()) cmp->UpdateConfig();
  };
  hooks.checkForceUpdate = [](const std::string& rules) {
    // Rules that arrive while no prompt object exists are dropped here, not kept for later.
    if (ForceUpdateController* prompt = ForceUpdateController::instance.Get()) prompt->CheckForceUpdate(rules);
  };
}

// Consent, the app-open advertisement, deep links and the region check reach the analytics hub,
// the ad gateway, the kit, the tutorials and the popups through these.
void WireLaunchServices() {
  CMPWrapper::hooks->trackConsentEvent = [](const std::string& name) { AnalyticsManager::LogCMPEvent(name); };
  AppOpenAdController::Hooks& ads = AppOpenAdController::hooks;
  ads.trackEvent = [](const std::string& name) { AnalyticsManager::LogOpenAdsEvent(name); };
  ads.otherAdVisible = [] { return AdsManager::isShowingAd(); };
  ads.logRevenueEvent = [](const std::string& name, const std::vector<std::pair<std::string, std::string>>& params) {
    // The pairs become a map, so they are sorted by name and a repeated name keeps a single value.
    AnalyticsManager::LogOpenAdsEvent(name, std::map<std::string, std::string>(params.begin(), params.end()));
  };
  ads.attributionId = [] { return ZvkGDK::User().AppsFlyerId(); };
  ads.deviceId = [] { return ZvkGDK::User().ZvkDeviceId(); };
  // The interstitial and rewarded ads' opening and closing hold back the app-open ad on return.
  AdsManager::OnAdOpen.Add([] {
    if (AppOpenAdController* c = AppOpenAdController::Instance.Get()) c->OnVideoAdOpenOrClose();
  });
  AdsManager::OnAdClose.Add([](RewardType, bool) {
    if (AppOpenAdController* c = AppOpenAdController::Instance.Get()) c->OnVideoAdOpenOrClose();
  });

  DeepLinkManager::Hooks& links = DeepLinkManager::hooks;
  // The home menu always offers the tower.
  links.buildingAvailable = [] { return true; };
  links.tutorialPassed = [](const std::string& name) {
    // The name is compared with the text form of these two tutorials only; any other name counts
    // as not passed.
    for (TutorialID id : {TutorialID::Songs, TutorialID::Skins}) {
      if (ToText(id) == name) return TutorialUI::IsTutorialPassed(id);
    }
    return false;
  };
  links.songCatalogueInitialized = [] { return SongManager::IsInitialized(); };
  links.findSong = [](const std::string& id) -> std::shared_ptr<SongInfo> { return SongManager::GetSongById(id); };
  links.setCurrentSong = [](const std::shared_ptr<SongInfo>& song) { SongManager::SetCurrentSong(song, true); };

  SecurityManager::hooks->showNotice = [](const std::string& title, const std::string& message,
                                          std::function<void()> onClose) {
    // Title and message are shown as given, not looked up as translation keys.
    PopupManager::ShowNoticeWithoutTranslation(title, message, std::move(onClose));
  };
}

}  // namespace

void WireGame() {
  WiringState& state = engine::StateOf<WiringState>();
  // The start scene's builder calls this each time it runs. A second pass would add the event
  // listeners again, and one song end would then be handled twice.
  if (state.wired) return;
  // Set before the wiring starts, so a nested call would return at once as well.
  state.wired = true;
  WireStateMachine();
  WireTrack();
  WireCatalogue();
  WireFood();
  WireRemoteConfig();
  WireLaunchServices();
  WireNotificationCounts();
  WirePreviews();
  WireShopAnalytics();
  WireAnalytics();
  WireShopScreenToScene();
  WireNewSongsPopup();
  WireContentBundles();
  WireTools();
}
