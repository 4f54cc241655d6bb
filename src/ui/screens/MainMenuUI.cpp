/*
 * Runs the home menu between songs: Show decides which buttons are enabled and makes the listed
 * elements appear, and Hide takes them away again. As each element reports that it has appeared,
 * OnUIAppeared may queue a one-time introduction for its button, and the element marked as last
 * trigger starts the queue. A click, whether real or through a spotlight, ends in the same
 * On...Click methods, which check that the target screen exists, ask StatesManager for the state
 * change and hide the menu only if it is granted. The instance, the event flags and the
 * once-per-launch offer are static and shared, while the queued actions are held per menu.
 */
#include "ui/screens/MainMenuUI.h"

#include <algorithm>
#include <string_view>

#include "economy/CurrencyManager.h"
#include "economy/DailyRewardManager.h"
#include "economy/ScoresManager.h"
#include "economy/ThemeManager.h"
#include "economy/effects/EffectManager.h"
#include "economy/effects/TotalStarText.h"
#include "engine/Format.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "run/ExtraHeartManager.h"
#include "run/screens/BoosterExtraHeartsUI.h"
#include "run/screens/GameplayUI.h"
#include "run/screens/GuideUI.h"
#include "run/screens/TutorialManager.h"
#include "services/AdsManager.h"
#include "services/AnalyticsManager.h"
#include "services/TrackCounter.h"
#include "shell/GameSystem.h"
#include "shell/SettingManager.h"
#include "shell/StatesManager.h"
#include "songs/SongManager.h"
#include "ui/AnimatedUI.h"
#include "ui/ButtonBase.h"
#include "ui/ButtonManager.h"
#include "ui/PopupManager.h"
#include "ui/PopupWidgets.h"
#include "ui/RateManager.h"
#include "ui/audio/GeneralSFXManager.h"
#include "ui/layout/ResponsiveLayoutHome.h"
#include "ui/screens/CanvasMenuGameplay.h"

using Setting = SettingManager::SettingName;

namespace {

// The tower scene's name; the tower opens only where the scene exists.
constexpr const char* kBuildingScene = "Building";

int Counter(SongEvent event) {
  return TrackCounter::GetCounter(event);
}

}  // namespace

// Falls back to the logo in three cases: no song, no thumbnail name, or an empty one. A name that
// does not start with the folder prefix is returned unchanged.
std::string MainMenuUI::CoverPath(const SongInfo* song) {
  if (!song) return kLogo;
  const std::optional<std::string> thumbnail = SongManager::GetThumbnailSongName(*song);
  if (!thumbnail || thumbnail->empty()) return kLogo;
  // The catalogue names the picture by its resource path; pictures are looked up under Sprites/.
  constexpr std::string_view kSprites = "Sprites/";
  // "Sprites/Covers/One" becomes "Covers/One", while "Covers/One" stays as it is.
  return thumbnail->starts_with(kSprites) ? thumbnail->substr(kSprites.size()) : *thumbnail;
}

// Needs the element's own flag, its active object and an active direct parent, because
// SetButtonEnabled switches the parent slot as well. Ancestors further up are not looked at, so a
// true result does not mean that the button is visible on screen.
bool MainMenuUI::IsButtonEnabled(const AnimatedUI* button) {
  return button && button->isEnabled && button->gameObject()->activeSelf() &&
         (!button->gameObject()->parent() || button->gameObject()->parent()->activeSelf());
}

void MainMenuUI::Awake() {
  // The first menu to wake keeps the shared instance; a second one does not replace it.
  if (!instance) instance = engine::Ref<MainMenuUI>(this);
}

void MainMenuUI::OnDestroy() {
  // Compares before clearing, so destroying a second menu leaves the registered one in place.
  if (instance.Get() == this) instance.Reset();
}

// Every handler is added with this as its owner, the key by which OnDisable removes it. A
// subscription added here needs its matching RemoveOwner there, or the event would keep calling a
// disabled menu and would call it twice after the next enable.
void MainMenuUI::OnEnable() {
  if (ButtonManager* guard = buttonManager.Get())
    guard->OnButtonClicked.Add([this](ButtonID id) { OnButtonClicked(id); }, this);
  SongManager::OnLoadCompleted.Add([this] { UpdateSong(); }, this);
  SongManager::OnSongChanged.Add([this] { UpdateSong(); }, this);
  DailyRewardManager::OnCoinRewardClaimEvent->Add(
      [this](engine::Transform* source, int amount) { OnDailyRewardCoinClaim(source, amount); }, this);
  // Covers the elements already in the list; AddAnimatedMenuUI binds those that join while the
  // menu is active.
  for (const auto& element : listAnimatedMainMenuUI) BindAppeared(element.Get());
  ExtraHeartManager::OnExtraHeartsActivated.Add(
      [this] {
        if (BoosterExtraHeartsUI* look = boosterExtraHearts.Get()) look->OnExtraHeartsActivated();
      },
      this);
  // The in-song mark shows the booster at home; it goes with the booster.
  ExtraHeartManager::OnExtraHeartsDeactivated.Add(
      [this] {
        CanvasMenuGameplay* hub = canvasMenu.Get();
        if (GameplayUI* hud = hub ? hub->GameUI() : nullptr) hud->HideExtraHeart();
      },
      this);
}

void MainMenuUI::OnDisable() {
  if (ButtonManager* guard = buttonManager.Get()) guard->OnButtonClicked.RemoveOwner(this);
  SongManager::OnLoadCompleted.RemoveOwner(this);
  SongManager::OnSongChanged.RemoveOwner(this);
  DailyRewardManager::OnCoinRewardClaimEvent->RemoveOwner(this);
  ExtraHeartManager::OnExtraHeartsActivated.RemoveOwner(this);
  ExtraHeartManager::OnExtraHeartsDeactivated.RemoveOwner(this);
  // Only elements still in the list are unhooked here, which is why RemoveAnimatedMenuUI unhooks
  // an element before erasing it.
  for (const auto& element : listAnimatedMainMenuUI) {
    if (AnimatedUI* a = element.Get()) a->OnAppeared.RemoveOwner(this);
  }
}

void MainMenuUI::BindAppeared(AnimatedUI* element) {
  if (!element) return;
  // Removing first makes binding repeatable: an element that is listed twice or bound again still
  // calls OnUIAppeared once per appearance.
  element->OnAppeared.RemoveOwner(this);
  element->OnAppeared.Add([this](AnimatedUI* appeared) { OnUIAppeared(appeared); }, this);
}

// The enabled flags must be set before the elements appear, because OnUIAppeared reads them
// through IsButtonEnabled when it decides what to introduce. The extra-hearts offer is settled
// last, since it can overrule what the loop has just shown.
void MainMenuUI::Show() {
  const int results = Counter(SongEvent::song_result);
  // Buttons are earned by the number of song results. With 0 results neither songs nor shop is
  // enabled, with 1 only the song list is, and from 2 on the shop and the skin picker join it.
  if (AnimatedUI* songs = songButton.Get()) songs->SetEnabled(results > 0);
  if (AnimatedUI* shop = skinButton.Get()) shop->SetEnabled(results > 1);
  if (AnimatedUI* skins = selectSkinButton.Get()) skins->SetEnabled(results > 1);
  // The tower's floors carry no star requirement in this version, so its first floor is never
  // reached and the button stays hidden.
  SetButtonEnabled(buildingButton.Get(), false);
  // These go through SetButtonEnabled rather than SetEnabled so that the slot around the button is
  // switched along with it.
  SetButtonEnabled(dailyRewardButton.Get(), IsDailyRewardDue());
  SetButtonEnabled(themeButton.Get(), ThemeManager::IsEnableThemeButton());
  const bool boosterActive = SettingManager::GetBool(Setting::BoosterExtraHeartActive);
  // While the booster is active, both the coin counter and the extra-hearts offer are off.
  if (AnimatedUI* coins = coinAnimatedUI.Get()) coins->SetEnabled(!boosterActive);
  if (AnimatedUI* hearts = extraHeartsButton.Get()) hearts->SetEnabled(!boosterActive);
  if (TotalStarText* stars = starManger.Get()) {
    stars->gameObject()->SetActive(SettingManager::GetInt(Setting::ResultAdsImprovement) != 0);
  }
  if (RateManager::CheckForShowRate() && TutorialUI::IsTutorialPassed(TutorialID::Skins))
    RateManager::RequestShowRate();
  UpdateSong();
  CanvasMenuGameplay::OnShowMenu.Invoke();
  for (const auto& element : listAnimatedMainMenuUI) {
    if (AnimatedUI* a = element.Get()) a->Appear();
  }
  // After a relaunch the stored booster brings its lives back; otherwise this only logs.
  if (SettingManager::GetBool(Setting::BoosterExtraHeartActive)) {
    if (ExtraHeartManager* booster = ExtraHeartManager::instance.Get()) booster->ActivateExtraHearts();
  }
  // Runs after the Appear loop on purpose: the loop may have shown the hearts button to a player
  // who is in a tutorial or has not failed a song yet, and this call takes it away again.
  HandleShowExtraHeartButton();
  CanvasMenuGameplay::RecordShown("HomeMenu");
}

// The flag chooses between the animated Disappear and SetDisappear for the listed elements. The
// song cover gets the animated Disappear either way, so callers that want it on screen call
// ShowSongInfo afterwards.
void MainMenuUI::Hide(bool isAnimatedDisappear) {
  for (const auto& element : listAnimatedMainMenuUI) {
    AnimatedUI* a = element.Get();
    if (!a) continue;
    if (isAnimatedDisappear) {
      a->Disappear();
    } else {
      a->SetDisappear();
    }
  }
  if (AnimatedUI* cover = songThumbnailAnimatedUI.Get()) cover->Disappear();
  CanvasMenuGameplay::OnHideMenu.Invoke();
  if (GuideUI* guide = guideUI.Get()) guide->GuideHide();
  // Stays false until the last-trigger element has appeared again in OnUIAppeared.
  isVisible = false;
  // Besides hiding the banner, this turns the top padding back on and returns the song cover to
  // full scale.
  ShowEventBanner(false);
}

// Touches the listed elements only; the guide, the banner and isVisible keep their state, unlike
// in Hide.
void MainMenuUI::SetDisappear() {
  for (const auto& element : listAnimatedMainMenuUI) {
    if (AnimatedUI* a = element.Get()) a->SetDisappear();
  }
}

void MainMenuUI::ShowSongInfo() {
  if (AnimatedUI* cover = songThumbnailAnimatedUI.Get()) cover->Appear();
  if (AnimatedUI* name = songNameAnimatedUI.Get()) name->Appear();
}

void MainMenuUI::UpdateSong() {
  SongRef song = SongManager::GetCurrentSong();
  UpdateSong(song.get());
}

// A null song is allowed: the name becomes empty and the cover shows the logo.
void MainMenuUI::UpdateSong(const SongInfo* song) {
  if (engine::Text* name = songName.Get()) name->SetText(song ? song->name : std::string());
  if (engine::Image* cover = songCover.Get()) cover->SetSprite(popupkit::Sprite(CoverPath(song)));
}

// The order matters: Hide also dismisses the song cover and the guide, so both are brought back
// after it. Calling them before Hide would leave the new run without either.
void MainMenuUI::OnRestart() {
  if (ButtonManager* guard = buttonManager.Get()) guard->ResetClicks();
  Hide(true);
  ShowSongInfo();
  if (GuideUI* guide = guideUI.Get()) guide->GuideShow();
  UpdateSong();
}

void MainMenuUI::OnNextSong() {
  // With the old layout the menu just goes away; the song name and cover are refreshed only in the
  // new one.
  if (!CanvasMenuGameplay::NewHomeLayout) {
    Hide(true);
    return;
  }
  // The catalogue has picked the next song when the run completed; the menu only shows it.
  SongRef next = SongManager::NextSong.value();
  if (next) {
    UpdateSong(next.get());
  } else {
    // Without a next song the current one is shown, so the cover is never left over from an
    // earlier call.
    UpdateSong();
  }
  ShowSongInfo();
}

// During event gameplay the coin counter is dismissed and the star counter is left as it was.
// Otherwise the stars follow their setting, where 0 hides them, and the coins appear.
void MainMenuUI::OnLevelCompleted() {
  if (_enableEventGameplay) {
    if (AnimatedUI* coins = coinAnimatedUI.Get()) coins->Disappear();
    return;
  }
  if (TotalStarText* stars = starManger.Get()) {
    stars->gameObject()->SetActive(SettingManager::GetInt(Setting::ResultAdsImprovement) != 0);
  }
  if (AnimatedUI* coins = coinAnimatedUI.Get()) coins->Appear();
}

void MainMenuUI::OnFailed() {
  OnLevelCompleted();
}

// The banner and the top padding take turns: exactly one of them is asked to be active. The cover
// shrinks to 0.8 of its size while the banner shows and returns to 1 when it goes; z stays 1.
void MainMenuUI::ShowEventBanner(bool visible) {
  if (engine::Transform* banner = eventBannerTransform.Get()) banner->gameObject()->SetActive(visible);
  if (engine::GameObject* padding = topPadding.Get()) padding->SetActive(!visible);
  if (engine::GameObject* cover = SongCover()) {
    const float scale = visible ? 0.8f : 1.0f;
    cover->transform().SetLocalScale({scale, scale, 1});
  }
}

// Swaps the normal song cover for the event one, or back. The event cover is built on the first
// call that finds a template, whichever way the switch goes, and is reused from then on.
void MainMenuUI::SetEventGameplay(bool isEnabled) {
  GameSystem::Log(engine::Format("SetEventGameplay:{0}", isEnabled ? "True" : "False"), LogLevel::Warning);
  // Set before anything below, because SongCover chooses between the two covers by this flag.
  _enableEventGameplay = isEnabled;
  if (engine::GameObject* cover = newSongNameUI.Get()) cover->SetActive(!isEnabled);
  if (!eventSongCover && eventSongCoverTemplate.value()) {
    GameSystem::Log("CreateEventSongCover", LogLevel::Warning);
    engine::GameObject* normal = newSongNameUI.Get();
    // The event cover becomes a sibling of the normal one; without a normal cover it goes directly
    // under the menu.
    engine::GameObject* parent = normal ? normal->parent() : gameObject();
    if (engine::GameObject* made = eventSongCoverTemplate.value()(parent)) {
      if (normal) {
        made->transform().SetLocalPosition(normal->transform().localPosition());
        // Taking over the sibling index as well as the position gives the event cover the same
        // place among its siblings, so drawing or layout that follows child order treats it alike.
        made->transform().SetSiblingIndex(normal->transform().GetSiblingIndex());
      }
      // Starts inactive; the common switch further down turns it on only when event gameplay is
      // enabled.
      made->SetActive(false);
      eventSongCover = engine::Ref<engine::GameObject>(made);
    }
  }
  if (engine::Transform* banner = eventBannerTransform.Get()) {
    // The banner belongs to the menu outside event gameplay, and only while an event is active.
    // The padding and the cover scale are not changed here.
    banner->gameObject()->SetActive(!isEnabled && IsEventActive);
  }
  if (engine::GameObject* cover = eventSongCover.Get()) cover->SetActive(isEnabled);
  UpdateSong();
}

void MainMenuUI::SetTopPadding(bool visible) {
  if (engine::GameObject* padding = topPadding.Get()) padding->SetActive(visible);
}

void MainMenuUI::HideCurrency() {
  if (AnimatedUI* coins = coinAnimatedUI.Get()) coins->Disappear();
}

// An inactive menu only stores the element, since OnEnable binds the whole list later. Duplicates
// are not filtered: an element added twice gets two Appear calls from Show.
void MainMenuUI::AddAnimatedMenuUI(AnimatedUI* element) {
  if (!element) return;
  listAnimatedMainMenuUI.emplace_back(element);
  if (isActiveAndEnabled()) BindAppeared(element);
}

void MainMenuUI::RemoveAnimatedMenuUI(AnimatedUI* element) {
  if (!element) return;
  element->OnAppeared.RemoveOwner(this);
  // Drops every entry for the element, including repeated ones.
  std::erase_if(listAnimatedMainMenuUI, [element](const engine::Ref<AnimatedUI>& e) { return e.Get() == element; });
}

namespace {

// Finishes an introduction that has started and forgets it; one still waiting stays queued.
void FinishStarted(QueueActionPtr& action) {
  if (!action || !action->isStarted) return;
  // The field is emptied before OnFinish runs, so code reached from there already sees no action
  // and may store a new one. The local pointer keeps the action alive until the call returns.
  QueueActionPtr finishing = std::move(action);
  finishing->OnFinish();
}

}  // namespace

void MainMenuUI::FinishIntroduceSkins() {
  FinishStarted(introduceSkin);
}
void MainMenuUI::FinishIntroduceSongs() {
  FinishStarted(introduceSongs);
}
void MainMenuUI::FinishIntroduceTheme() {
  FinishStarted(introduceTheme);
}
void MainMenuUI::FinishIntroduceDailyReward() {
  FinishStarted(introduceDailyReward);
}
void MainMenuUI::FinishShowNewSongs() {
  FinishStarted(showNewSongs);
}

// May be called at each home visit. The shared flag is set only when the step really starts, so
// until then a waiting step is found again by its id in Introduce instead of being queued twice.
void MainMenuUI::QueueNewSongs() {
  if (newSongsOffered || !hooks->showNewSongs || !TutorialUI::IsTutorialPassed(TutorialID::Songs)) return;
  if (SongManager::CountNotificationNewSong() <= 0) return;
  engine::Ref<MainMenuUI> self(this);
  Introduce(showNewSongs, QueueID::ShowNewSongs, kShowNewSongsIndex, false, [self] {
    if (MainMenuUI* menu = self.Get()) menu->ShowNewSongs();
  });
}

void MainMenuUI::ShowNewSongs() {
  // Set before the checks below, so an attempt that fails also counts as this launch's offer.
  newSongsOffered = true;
  StatesManager* machine = StatesManager::instance.Get();
  // The badges may have been cleared while the step waited.
  if (SongManager::CountNotificationNewSong() <= 0 || !machine || !machine->ChangeToNewSongs()) {
    FinishShowNewSongs();
    return;
  }
  engine::Ref<MainMenuUI> self(this);
  // The popup may outlive the menu, so the callback looks the menu up again when it runs and does
  // nothing if it is gone.
  const auto finish = [self] {
    if (MainMenuUI* menu = self.Get()) menu->FinishShowNewSongs();
  };
  const Hooks& h = hooks;
  if (!h.showNewSongs || !h.showNewSongs(finish)) {
    GameSystem::Log("MainMenuUI: the new songs popup could not show", LogLevel::Error);
    // The state is already NewSongs at this point, so it has to be taken back to home before the
    // queue step ends.
    machine->ChangeToHome(false);
    FinishShowNewSongs();
    return;
  }
  CanvasMenuGameplay::RecordShown("NewSongsPopup");
}

void MainMenuUI::FinishIntroduceBuilding() {
  // The tower takes the player away from the menu: every menu action is dropped at once, so that
  // finishing the running one cannot start the next on the way out. The menu forgets its own
  // actions too: a later visit makes them anew instead of queueing a finished action again, which
  // would never start, never leave the queue and keep every later one of its id out.
  QueueManager& queue = *QueueManager::MainQueue.value();
  // Logged before ClearQueue, while the actions are still there to be read.
  for (const QueueActionPtr& action : queue.actions()) {
    GameSystem::Log(
        std::string("Tower opened: ") + (action->isStarted ? "finishing " : "dropping ") + ToString(action->id),
        LogLevel::Warning);
  }
  queue.ClearQueue();
  for (QueueActionPtr* field :
       {&introduceSkin, &introduceSongs, &introduceTheme, &introduceBuilding, &introduceDailyReward, &showNewSongs}) {
    field->reset();
  }
}

void MainMenuUI::TellScreenMissing(const std::string& screen) {
  GameSystem::Log("MainMenuUI: the " + screen + " is not in this version", LogLevel::Warning);
  if (ButtonManager* guard = buttonManager.Get()) guard->ResetClicks();
  PopupManager::ShowNoticeWithTranslation(kNotInVersionTitleKey, kNotInVersionKey);
}

// Unlike settings, shop and theme, this opens no screen itself; it changes the state and hides the
// menu. A refused change leaves the menu as it is.
void MainMenuUI::OnSongsClick() {
  AnalyticsManager::LogButtonClick(ButtonID::Songs);
  CanvasMenuGameplay* hub = canvasMenu.Get();
  // Without a song list the state would wait in SelectSong with nothing to leave it by.
  if (!hub || !hub->songScreen) {
    TellScreenMissing("song list");
    return;
  }
  StatesManager* machine = StatesManager::instance.Get();
  if (machine && machine->ChangeToSelectSongState()) Hide(true);
}

// The sequence shared with the shop and the theme screen: first check that the screen exists, then
// ask for the state, then open and hide. Checking first avoids entering a state without a screen,
// and hiding last keeps the menu usable when the change is refused.
void MainMenuUI::OnSettingsClick() {
  AnalyticsManager::LogButtonClick(ButtonID::Settings);
  CanvasMenuGameplay* hub = canvasMenu.Get();
  if (!hub || !hub->settingsScreen) {
    TellScreenMissing("settings screen");
    return;
  }
  StatesManager* machine = StatesManager::instance.Get();
  if (!machine || !machine->ChangeToSettings()) return;
  if (GuideUI* guide = guideUI.Get()) guide->GuideHide();
  hub->OpenSetting();
  Hide(true);
}

// The click is logged and the sound played before the checks, so both happen even if the shop
// cannot open.
void MainMenuUI::OnShopClick() {
  AnalyticsManager::LogButtonClick(ButtonID::Shop);
  GeneralSFXManager::PlayShopOpen();
  CanvasMenuGameplay* hub = canvasMenu.Get();
  if (!hub || !hub->shopScreen) {
    TellScreenMissing("shop");
    return;
  }
  StatesManager* machine = StatesManager::instance.Get();
  if (!machine || !machine->ChangeToShop()) return;
  if (GuideUI* guide = guideUI.Get()) guide->GuideHide();
  hub->OpenShop();
  Hide(true);
}

void MainMenuUI::OnThemeClick() {
  AnalyticsManager::LogButtonClick(ButtonID::Theme);
  GeneralSFXManager::PlayThemeOpen();
  CanvasMenuGameplay* hub = canvasMenu.Get();
  if (!hub || !hub->themeScreen) {
    TellScreenMissing("theme screen");
    return;
  }
  StatesManager* machine = StatesManager::instance.Get();
  if (!machine || !machine->ChangeToTheme()) return;
  if (GuideUI* guide = guideUI.Get()) guide->GuideHide();
  hub->OpenTheme();
  Hide(true);
}

void MainMenuUI::OnBuildingClick() {
  // Comes before the scene check, so the queue is emptied and the stored actions forgotten even
  // when only the notice is shown.
  FinishIntroduceBuilding();
  // The tower lives in a scene of its own; without it Building would be a state with no way out.
  if (!engine::SceneManager::IsRegistered(kBuildingScene)) {
    TellScreenMissing("tower");
    return;
  }
  StatesManager::GotoBuilding();
}

void MainMenuUI::OnDailyRewardClick() {
  AnalyticsManager::LogButtonClick(ButtonID::DailyReward);
  ShowDailyReward();
}

// Reached both from a click and from the queued introduction. The closing callback serves both:
// after a plain click there is no started introduction, and finishing it does nothing.
void MainMenuUI::ShowDailyReward() {
  engine::Ref<MainMenuUI> self(this);
  PopupManager::ShowDailyReward([self] {
    if (MainMenuUI* menu = self.Get()) menu->OnDailyRewardClosed();
  });
  CanvasMenuGameplay::RecordShown("DailyRewardPopup");
}

void MainMenuUI::OnDailyRewardClosed() {
  // Asks again instead of assuming a claim: the button and its slot go only if no reward is due
  // any more.
  ShowButtonDailyReward(IsDailyRewardDue());
  FinishIntroduceDailyReward();
}

bool MainMenuUI::IsDailyRewardDue() {
  // Up to date now, not at the ticker's next second: midnight may have passed during a run.
  if (DailyRewardManager* track = DailyRewardManager::instance.Get()) track->OnTick();
  return DailyRewardManager::CheckDailyRewardAvailability() && TutorialUI::IsTutorialPassed(TutorialID::Skins);
}

// The counters are refreshed and the popup closed in one callback, which runs when the coin effect
// is over, or at once when there is no effect manager or no source to fly from. Both paths
// therefore end in the same state.
void MainMenuUI::OnDailyRewardCoinClaim(engine::Transform* source, int amount) {
  const auto arrived = [] {
    CurrencyManager::UpdateAll();
    PopupManager::HideDailyReward();
  };
  EffectManager* effects = EffectManager::instance.Get();
  CurrencyManager* counter = currencyManager.Get();
  if (!effects || !source) {
    arrived();
    return;
  }
  // The wallet already holds the coins; the counter counts up from what it shows now.
  const int shown = counter ? counter->CurrentValue() : CurrencyManager::GetCurrencyValue(CurrencyType::Coin) - amount;
  effects->ShowCollectCoinEffect(*source, shown, amount, arrived);
}

// Nothing changes unless the video was earned and the menu still exists when the callback runs.
// The click itself is logged whatever the outcome.
void MainMenuUI::OnExtraHeartsClick() {
  engine::Ref<MainMenuUI> self(this);
  AdsManager::ShowRewardVideo(RewardType::extra_heart, "extra_heart", [self](bool earned) {
    MainMenuUI* menu = self.Get();
    if (!earned || !menu) return;
    menu->ActivateExtraHeart();
    // A refused activation leaves the offer up rather than take a watched video for nothing.
    const ExtraHeartManager* booster = ExtraHeartManager::instance.Get();
    if (booster && booster->IsActive()) menu->ShowExtraHeartAndDisableTopRightUI();
  });
  AnalyticsManager::LogHeartClick();
}

// Routes clicks from the button manager by id; ids that belong to other screens fall through
// without effect.
void MainMenuUI::OnButtonClicked(ButtonID id) {
  switch (id) {
    case ButtonID::Settings: OnSettingsClick(); break;
    case ButtonID::Songs: OnSongsClick(); break;
    case ButtonID::DailyReward: OnDailyRewardClick(); break;
    case ButtonID::ExtraHeart: OnExtraHeartsClick(); break;
    case ButtonID::Building: OnBuildingClick(); break;
    case ButtonID::Theme: OnThemeClick(); break;
    case ButtonID::Shop: OnShopClick(); break;
    default: break;
  }
}

// Keeps at most one action per queue id. An action already queued is adopted into the field and
// the new onStart is dropped; otherwise the field's action is queued, made first if the field is
// empty. The main queue must exist, as it is dereferenced unchecked.
void MainMenuUI::Introduce(QueueActionPtr& field, QueueID queueId, int index, bool autoNext,
                           std::function<void()> onStart) {
  QueueManager& queue = *QueueManager::MainQueue.value();
  if (QueueActionPtr queued = queue.GetAction(queueId)) {
    field = queued;
    return;
  }
  // A field that still holds an action is queued again as it is, so a finished action has to be
  // cleared from its field, as FinishStarted does, before the step can be made anew.
  if (!field) field = std::make_shared<QueueAction>(index, queueId, std::move(onStart), autoNext);
  queue.AddAction(field, false);
}

// Answers for the buttons that lead to a screen; any other id, or a menu without its hub, gives
// false, and OnUIAppeared then introduces nothing.
bool MainMenuUI::HasScreen(ButtonID id) const {
  CanvasMenuGameplay* hub = canvasMenu.Get();
  if (!hub) return false;
  switch (id) {
    case ButtonID::Songs: return static_cast<bool>(hub->songScreen);
    case ButtonID::Shop: return static_cast<bool>(hub->shopScreen);
    case ButtonID::Theme: return static_cast<bool>(hub->themeScreen);
    case ButtonID::Settings: return static_cast<bool>(hub->settingsScreen);
    case ButtonID::Building: return engine::SceneManager::IsRegistered(kBuildingScene);
    case ButtonID::DailyReward: {
      const PopupManager* popups = PopupManager::instance.Get();
      return popups && popups->dailyRewardPopup;
    }
    default: return false;
  }
}

// Called once for each element that appears. It first queues an introduction if the element
// carries a button that needs one, then, for the last-trigger element, starts the queue.
void MainMenuUI::OnUIAppeared(AnimatedUI* element) {
  if (!element) return;
  ButtonBase* button = element->GetComponentInChildren<ButtonBase>(true);
  // A feature is introduced only where its screen exists: a spotlight on a button that leads
  // nowhere would teach the player nothing.
  if (button && HasScreen(button->id)) {
    engine::Ref<MainMenuUI> self(this);
    const int results = Counter(SongEvent::song_result);
    switch (button->id) {
      case ButtonID::Songs:
        // An introduction needs both a tutorial not yet passed and a button that Show has enabled.
        // With 0 results the song list is not introduced; it can be from the first result on.
        if (!TutorialUI::IsTutorialPassed(TutorialID::Songs) && IsButtonEnabled(songButton.Get())) {
          // Stores how many results the player had when the feature was introduced, for instance 1
          // if it came right after the first song.
          TrackCounter::SetCounter(SongEvent::song_introduce_song, results);
          Introduce(introduceSongs, QueueID::IntroduceSongs, 1, false, [self] {
            if (MainMenuUI* menu = self.Get())
              menu->Spotlight(TutorialID::Songs, menu->songButton.Get(), MessagePosition::ScreenCenter, 0.7f, [self] {
                if (MainMenuUI* m = self.Get()) m->OnSongsClick();
              });
            AnalyticsManager::LogButtonShow("song_list");
          });
        }
        break;
      case ButtonID::Shop:
        if (!TutorialUI::IsTutorialPassed(TutorialID::Skins) && IsButtonEnabled(skinButton.Get())) {
          TrackCounter::SetCounter(SongEvent::song_introduce_skin, results);
          Introduce(introduceSkin, QueueID::IntroduceCatShop, 2, false, [self] {
            if (MainMenuUI* menu = self.Get())
              menu->Spotlight(TutorialID::Skins, menu->skinButton.Get(), MessagePosition::ScreenCenter, 0.7f, [self] {
                if (MainMenuUI* m = self.Get()) m->OnShopClick();
              });
            AnalyticsManager::LogButtonShow("shop");
          });
        }
        break;
      case ButtonID::Theme:
        if (!TutorialUI::IsTutorialPassed(TutorialID::Theme) && IsButtonEnabled(themeButton.Get())) {
          Introduce(introduceTheme, QueueID::IntroduceTheme, 3, false, [self] {
            if (MainMenuUI* menu = self.Get())
              menu->Spotlight(TutorialID::Theme, menu->themeButton.Get(), MessagePosition::BottomRight, 0.7f, [self] {
                if (MainMenuUI* m = self.Get()) {
                  // Ends the queue step before the theme screen opens; the field is emptied with
                  // it, so a later visit builds a new action.
                  m->FinishIntroduceTheme();
                  m->OnThemeClick();
                }
              });
            AnalyticsManager::LogButtonShow("theme");
          });
        }
        break;
      case ButtonID::Building:
        if (!TutorialUI::IsTutorialPassed(TutorialID::Building) && IsButtonEnabled(buildingButton.Get())) {
          TrackCounter::SetCounter(SongEvent::song_introduce_building, results);
          Introduce(introduceBuilding, QueueID::IntroduceBuilding, 7, false, [self] {
            if (MainMenuUI* menu = self.Get())
              menu->Spotlight(TutorialID::Building, menu->buildingButton.Get(), MessagePosition::BottomRight, 0.5f,
                              [self] {
                                // No separate finish is needed, because OnBuildingClick clears the
                                // whole queue, including this running step.
                                if (MainMenuUI* m = self.Get()) m->OnBuildingClick();
                              });
            AnalyticsManager::LogButtonShow("building");
          });
        }
        break;
      case ButtonID::DailyReward:
        AnalyticsManager::LogButtonShow("daily_reward");
        // Once a day the popup opens by itself while a reward waits.
        if (DailyRewardManager::CheckTodayShow() && IsButtonEnabled(dailyRewardButton.Get())) {
          Introduce(introduceDailyReward, QueueID::IntroduceDailyReward, kIntroduceDailyRewardIndex, true, [self] {
            if (MainMenuUI* menu = self.Get()) menu->ShowDailyReward();
          });
        }
        break;
      default: break;
    }
  }
  // Starting is held back until the last element has appeared, so the queue can choose among all
  // introductions of this visit rather than run whichever button appeared first. The new songs are
  // queued just before the start so that they take part as well.
  if (element->isLastTrigger) {
    QueueNewSongs();
    QueueManager::MainQueue.value()->StartFirstAction();
    isVisible = true;
  }
}

// Needs the tutorial overlay and a target with a rectangle; if either is missing, it logs a
// warning and shows nothing.
void MainMenuUI::Spotlight(TutorialID id, AnimatedUI* target, MessagePosition position, float coverAlpha,
                           std::function<void()> onClick) {
  TutorialUI* overlay = TutorialUI::instance.Get();
  auto* rect = target ? target->gameObject()->GetTransform<engine::RectTransform>() : nullptr;
  if (!overlay || !rect) {
    GameSystem::Log("MainMenuUI: no spotlight for " + ToText(id), LogLevel::Warning);
    return;
  }
  overlay->Show(
      id, rect,
      [onClick = std::move(onClick)] {
        // Every introduced button opens its screen through a state change: a refused change
        // leaves the tutorial to show again.
        StatesManager* machine = StatesManager::instance.Get();
        // The state is read before the click and compared after it. Going from home to the shop
        // counts as a successful click, while a refused change leaves the two equal and returns
        // false. Without a state machine there is nothing to compare, and the click counts.
        const auto before = machine ? machine->GAMESTATE() : StatesManager::GameState::None;
        if (onClick) onClick();
        return !machine || machine->GAMESTATE() != before;
      },
      "", position, coverAlpha);
}

// Switches the slot around the button too, so a disabled button leaves no empty place in its row.
void MainMenuUI::SetButtonEnabled(AnimatedUI* button, bool isEnabled) {
  if (!button) return;
  button->SetEnabled(isEnabled);
  if (engine::GameObject* slot = button->gameObject()->parent()) {
    // A button placed directly under the menu has the menu as its parent; switching that would
    // turn off the whole home screen.
    if (slot != gameObject()) slot->SetActive(isEnabled);
  }
}

void MainMenuUI::ShowButtonDailyReward(bool isShow) {
  SetButtonEnabled(dailyRewardButton.Get(), isShow);
  // Enabling alone does not play the appearance, so Appear is called as well; it also leads back
  // to OnUIAppeared for listed elements.
  if (isShow) {
    if (AnimatedUI* daily = dailyRewardButton.Get()) daily->Appear();
  }
}

void MainMenuUI::UpdateResponsiveLayout() {
  if (ResponsiveLayoutHome* layout = responsiveLayout.Get()) layout->UpdateLayout();
}

void MainMenuUI::SetCanvasMenu(CanvasMenuGameplay* hub) {
  canvasMenu = engine::Ref<CanvasMenuGameplay>(hub);
}

// Only stores the builder; the cover is made at the next SetEventGameplay. A menu that already has
// an event cover keeps it.
void MainMenuUI::SetEventSongCover(engine::Prefabs::Builder songCoverTemplate) {
  eventSongCoverTemplate = std::move(songCoverTemplate);
}

// Gives the event cover only during event gameplay and once it has been made, otherwise the normal
// one. The result may be null, so callers must check it.
engine::GameObject* MainMenuUI::SongCover() {
  if (_enableEventGameplay && eventSongCover) return eventSongCover.Get();
  return newSongNameUI.Get();
}

// During a tutorial the offer is hidden at once, whatever the fail count or the booster say.
void MainMenuUI::HandleShowExtraHeartButton() {
  if (TutorialManager::IsPlayingTutorial()) {
    if (AnimatedUI* hearts = extraHeartsButton.Get()) hearts->SetDisappear();
    return;
  }
  ShowExtraHeartButton();
}

// Three outcomes: no failed song yet hides the button, an active booster swaps the offer for the
// in-song mark, and otherwise the button and the top-right area appear together.
void MainMenuUI::ShowExtraHeartButton() {
  // Offered only once a song was lost: before that the player never ran short of lives.
  if (Counter(SongEvent::song_fail) < 1) {
    if (AnimatedUI* hearts = extraHeartsButton.Get()) hearts->SetDisappear();
    return;
  }
  if (SettingManager::GetBool(Setting::BoosterExtraHeartActive)) {
    ShowExtraHeartAndDisableTopRightUI();
    return;
  }
  for (AnimatedUI* a : {extraHeartsButton.Get(), TopRightUI.Get()}) {
    if (!a) continue;
    // Show may have disabled the button earlier, so it is enabled again before it is asked to
    // appear.
    a->SetEnabled(true);
    a->Appear();
  }
  if (BoosterExtraHeartsUI* look = boosterExtraHearts.Get()) look->Show();
}

// The menu's offer and the in-song mark are alternatives: this removes the first without animation
// and turns on the second.
void MainMenuUI::ShowExtraHeartAndDisableTopRightUI() {
  for (AnimatedUI* a : {extraHeartsButton.Get(), TopRightUI.Get()}) {
    if (a) a->SetDisappear();
  }
  if (CanvasMenuGameplay* hub = canvasMenu.Get()) {
    if (GameplayUI* hud = hub->GameUI()) hud->ShowExtraHeart();
  }
}

void MainMenuUI::ActivateExtraHeart() {
  ExtraHeartManager* booster = ExtraHeartManager::instance.Get();
  if (!booster) {
    GameSystem::Log("MainMenuUI: no extra-hearts booster in this scene", LogLevel::Warning);
    return;
  }
  booster->ActivateExtraHearts();
  // Activation can be refused, so the look changes only after the manager confirms that the
  // booster is active.
  if (!booster->IsActive()) return;
  if (BoosterExtraHeartsUI* look = boosterExtraHearts.Get()) look->OnExtraHeartsActivated();
}

// Lets the button leave with its animation, where the tutorial and booster paths remove it with
// SetDisappear.
void MainMenuUI::HideExtraHeartButton() {
  if (AnimatedUI* hearts = extraHeartsButton.Get()) hearts->Disappear();
}

// Turns on the same in-song mark but clears the coin counter instead; the hearts button and the
// top-right area are left alone.
void MainMenuUI::ShowExtraHeartGamePlayUIAndDisableCoinUIMainMenu() {
  if (AnimatedUI* coins = coinAnimatedUI.Get()) coins->SetDisappear();
  if (CanvasMenuGameplay* hub = canvasMenu.Get()) {
    if (GameplayUI* hud = hub->GameUI()) hud->ShowExtraHeart();
  }
}
