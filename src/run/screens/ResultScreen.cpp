/*
 * Pays for a finished run once and then leads the player through its result: an interstitial where
 * one is due, a view that presents the score, and a layout of buttons. ShowCompleted and
 * ShowFailed both pass through ShowResult, which prepares the screen, and ProcessResult, which
 * hands the final step to the active view. The result variant, read from the settings at each
 * showing, decides the view, the moment of the interstitial and the layout after a failure.
 * Buttons that leave the screen hide it only once the state machine has accepted the change. Build
 * creates the whole object tree in code.
 */
#include "run/screens/ResultScreen.h"

#include <algorithm>

#include "economy/CurrencyManager.h"
#include "economy/ScoresManager.h"
#include "economy/ShopItemData.h"
#include "economy/ShopManager.h"
#include "economy/effects/EffectManager.h"
#include "engine/Format.h"
#include "engine/GameObject.h"
#include "engine/render/Renderer.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIWindow.h"
#include "run/GameplaySceneManager.h"
#include "run/scene/AutoRotate.h"
#include "run/screens/NextSongScreen.h"
#include "run/screens/ResultViews.h"
#include "services/AdsManager.h"
#include "services/AnalyticsManager.h"
#include "shell/DeepLinkManager.h"
#include "shell/GameSystem.h"
#include "shell/RemoteConfig.h"
#include "shell/SettingManager.h"
#include "songs/SongInfo.h"
#include "songs/SongManager.h"
#include "track/EatableGenerator2.h"
#include "track/SongPlayer.h"
#include "ui/AnimatedUI.h"
#include "ui/ButtonBase.h"
#include "ui/ButtonManager.h"
#include "ui/PopupManager.h"
#include "ui/PopupWidgets.h"
#include "ui/ProgressionItem.h"
#include "ui/StarWidgets.h"
#include "ui/TutorialUI.h"
#include "ui/audio/SoundManager.h"
#include "ui/layout/FlexibleSizeUI.h"
#include "ui/layout/UISizeEqualizer.h"
#include "ui/localization/LocalizedFormat.h"
#include "ui/localization/LocalizedText.h"

using GameState = StatesManager::GameState;
using Setting = SettingManager::SettingName;

namespace {

// fn is a plain function pointer, so only lambdas without captures fit. Entries whose object is
// gone are skipped.
void ForEach(const std::vector<engine::Ref<AnimatedUI>>& list, void (*fn)(AnimatedUI&)) {
  for (const auto& ref : list) {
    if (AnimatedUI* a = ref.Get()) fn(*a);
  }
}

void Disappeared(const std::vector<engine::Ref<AnimatedUI>>& list) {
  ForEach(list, [](AnimatedUI& a) { a.SetDisappear(); });
}

void Appear(const std::vector<engine::Ref<AnimatedUI>>& list) {
  ForEach(list, [](AnimatedUI& a) { a.Appear(); });
}

void SetShown(engine::GameObject* object, bool shown) {
  if (object) object->SetActive(shown);
}

// Reads the transition table without moving the machine. A state with no row in the table leads
// nowhere, so the answer is false.
bool CanGo(GameState from, GameState to) {
  const auto& map = StatesManager::StatesMapFromKeyToValue();
  auto row = map.find(from);
  return row != map.end() && std::find(row->second.begin(), row->second.end(), to) != row->second.end();
}

// The home menu's coin counter goes with the old home layout.
void HideOldLayoutCoins() {
  if (ResultScreen::NewHomeLayout()) return;
  EffectManager* effects = EffectManager::instance.Get();
  if (CurrencyManager* counter = effects ? effects->homeCoinCounter.Get() : nullptr) {
    counter->gameObject()->SetActive(false);
  }
}

}  // namespace

// A value outside the enum falls past the switch and comes out as its number, so 7 gives "7".
std::string ToText(EResultAdsImprovement value) {
  switch (value) {
    case EResultAdsImprovement::Off: return "Off";
    case EResultAdsImprovement::Varian_1: return "Varian_1";
    case EResultAdsImprovement::Varian_2: return "Varian_2";
    case EResultAdsImprovement::Varian_3: return "Varian_3";
  }
  return std::to_string(static_cast<int>(value));
}

LocalizedText* ResultScreen::Message() const {
  return message.Get();
}
engine::Text* ResultScreen::ScoreText() const {
  return scoreText.Get();
}
AnimatedUI* ResultScreen::SubDialog() const {
  return subDialog.Get();
}
AnimatedUI* ResultScreen::MainDialog() const {
  return mainDialog.Get();
}
engine::Image* ResultScreen::DialogNewSkin() const {
  return dialogNewSkin.Get();
}

// With no hook installed the answer is true, whereas EventGameplay answers false in that case.
bool ResultScreen::NewHomeLayout() {
  const Hooks& h = hooks.value();
  return !h.newHomeLayout || h.newHomeLayout();
}

bool ResultScreen::EventGameplay() {
  const Hooks& h = hooks.value();
  return h.eventGameplay && h.eventGameplay();
}

// Without a hook, a request to open is logged, while a request to close passes silently because
// there is nothing to take back.
void ResultScreen::NavigateToSongList(bool open) {
  const Hooks& h = hooks.value();
  if (h.navigateToSongList) {
    h.navigateToSongList(open);
  } else if (open) {
    GameSystem::Log("ResultScreen: no hub to open the song list at home", LogLevel::Warning);
  }
}

// The window decides when there is one, and the flag answers otherwise. ShowResult and Hide keep
// the flag current in both cases.
bool ResultScreen::isShown() const {
  const engine::UIWindow* w = window.Get();
  return w ? w->IsOn() : shownWithoutWindow_;
}

void ResultScreen::Awake() {
  // A second screen does not displace the first as the instance, though it still hides its own
  // layouts below.
  if (!instance) instance = engine::Ref<ResultScreen>(this);
  Disappeared(resultUI);
  Disappeared(failedUI);
  Disappeared(unlockUI);
}

// Each listener is added with this as its owner, and OnDisable removes it by that owner. The
// lambdas hold a bare this, so a listener left behind could be called on a destroyed screen.
void ResultScreen::OnEnable() {
  if (ButtonManager* guard = buttonManager.Get()) {
    guard->OnButtonClicked.Add([this](ButtonID id) { ButtonClicked(id); }, this);
  }
  DeepLinkManager::onDeepLinkNavigate.Add([this](DeeplinkScreen screen) { OnDeepLinkNavigate(screen); }, this);
  StatesManager::OnGameStateChanged.Add([this](GameState state) { OnGameStateChanged(state); }, this);
}

void ResultScreen::OnDisable() {
  if (ButtonManager* guard = buttonManager.Get()) guard->OnButtonClicked.RemoveOwner(this);
  DeepLinkManager::onDeepLinkNavigate.RemoveOwner(this);
  StatesManager::OnGameStateChanged.RemoveOwner(this);
}

void ResultScreen::OnDestroy() {
  // Killing by target also reaches tweens that carry no tweenId, such as the delay in ShowFailed.
  engine::Tweens::KillTarget(this);
  // Only the registered screen clears the instance, so a duplicate that goes away leaves the other
  // one in place.
  if (instance.Get() == this) instance.Reset();
}

// Playing opens a run: it re-arms the payment and notes the star record that the run has to beat.
// Complete and Failed close the run through PayScore.
void ResultScreen::OnGameStateChanged(GameState state) {
  switch (state) {
    // The run is paid when it ends, in the frame its result is recorded, whenever the screen shows.
    case GameState::Complete:
    case GameState::Failed: PayScore(); break;
    case GameState::Playing: {
      paidThisRun_ = false;
      paid_ = 0;
      // Read before the run ends: its own result replaces the best.
      SongRef song = SongManager::GetCurrentSong();
      // Zero stands for a missing song as well as for a song without stars, and a negative record
      // is raised to 0.
      highestStarRecorded_ = song ? std::max(0, ScoresManager::GetStarHighScore(song->id)) : 0;
      break;
    }
    default: break;
  }
}

void ResultScreen::PayScore() {
  // A run pays once, however often its result is shown.
  if (paidThisRun_) return;
  // Set before any of the work, so a state change or a Show call that arrives during the payment
  // finds the run already taken.
  paidThisRun_ = true;
  ScoresManager* scores = ScoresManager::instance.Get();
  // Bests, stars and coins reach the file in one write, so a kill leaves all or none of them.
  if (scores) scores->RecordRunResult();
  const int score = scores ? std::max(0, scores->Score()) : 0;
  // The balance is noted before the coins go in. With 500 coins and a score of 120,
  // coinsBeforePayment_ is 500 and paid_ becomes 120, one coin for each point.
  coinsBeforePayment_ = CurrencyManager::GetCurrencyValue(CurrencyType::Coin);
  paid_ = score;
  // A score of 0 skips AddCurrency altogether, so an empty run is not logged as a failed payment.
  if (score > 0 &&
      !CurrencyManager::AddCurrency(CurrencyType::Coin, score, true, CurrencyEarnLocation::song_finish, false)) {
    GameSystem::Log(engine::Format("ResultScreen: could not pay {0} coins", score), LogLevel::Error);
    // paid_ must not claim coins that were refused. paidThisRun_ stays set, so the payment is not
    // tried again for this run.
    paid_ = 0;
  }
  // Saved even when no coins were paid, because the recorded result still has to be written.
  ScoresManager::SaveRunResult();
}

// ---- Showing a result ----

void ResultScreen::SetBubbles(bool completed) {
  SetShown(bubbleCompleted.Get(), completed);
  SetShown(bubbleFailed.Get(), !completed);
  // ShowNewItem switches the title off together with both bubbles, so each new result has to
  // switch it on again.
  if (LocalizedText* m = message.Get()) m->gameObject()->SetActive(true);
}

// Works as a chain of callbacks: ShowResult calls back when the interstitial is over or not due,
// the view calls back when it has finished, and a tween then picks the new-item or the plain
// layout. Each stage looks the screen up again through self, since it may have been destroyed
// while an ad or a count was running.
void ResultScreen::ShowCompleted() {
  isCompleteSong = true;
  // When the state change has already paid, this returns at once. It covers a result shown without
  // that change.
  PayScore();
  // The large score starts at 0 and is left to the view, while the coin pill below gets the final
  // score straight away.
  if (engine::Text* t = scoreText.Get()) t->SetText("0");
  if (engine::Text* t = endSongPanelScoreText.Get()) {
    const ScoresManager* scores = ScoresManager::instance.Get();
    t->SetText(CurrencyManager::FormatN0(scores ? scores->Score() : 0));
  }
  // The item dialog of an earlier result may still be on, and it takes the header's place.
  if (dialogNewSkin) dialogNewSkin->gameObject()->SetActive(false);
  SetBubbles(true);
  // Has to come before ShowResult, whose preview check reads SongManager::NextSong.
  SongManager::FindNextSong();
  if (LocalizedText* m = message.Get()) m->ChangeTranslationKey("message_complete_title");
  engine::Ref<ResultScreen> self(this);
  ShowResult([self](bool isSuccess) {
    ResultScreen* screen = self.Get();
    if (!screen) return;
    screen->ProcessResult(
        [self, isSuccess] {
          ResultScreen* s = self.Get();
          if (!s) return;
          // Even with a delay of 0 the step goes through a tween, because that gives it an id:
          // Hide can cancel it and a tap on the cover can complete it.
          engine::Tweens::DelayedCall(
              0.0f,
              [self, isSuccess] {
                ResultScreen* r = self.Get();
                if (!r) return;
                // The item is asked for again here, apart from the check passed to ProcessResult,
                // so nextItem is the one that is current when the layout opens.
                r->nextItem = ShopManager::GetProgressionItem();
                if (r->nextItem) {
                  r->ShowNewItem(isSuccess);
                } else {
                  r->ShowCompletedUI(isSuccess);
                }
              },
              true)
              .SetId(s->tweenId)
              .SetTarget(s);
        },
        ShopManager::GetProgressionItem() != nullptr);
  });
}

// Follows the same chain as ShowCompleted, but looks up no next song and tells the view that there
// is no progression item. Whether an interstitial was opened makes no difference to what follows.
void ResultScreen::ShowFailed() {
  isCompleteSong = false;
  PayScore();
  if (engine::Text* t = scoreText.Get()) t->SetText("0");
  if (dialogNewSkin) dialogNewSkin->gameObject()->SetActive(false);
  SetBubbles(false);
  if (LocalizedText* m = message.Get()) m->ChangeTranslationKey("message_failed_title");
  engine::Ref<ResultScreen> self(this);
  ShowResult([self](bool) {
    ResultScreen* screen = self.Get();
    if (!screen) return;
    screen->ProcessResult(
        [self] {
          ResultScreen* s = self.Get();
          if (!s) return;
          engine::Tweens::DelayedCall(
              0.5f,
              [self] {
                ResultScreen* r = self.Get();
                if (!r) return;
                const auto v = r->resultAdsImprovement;
                // In these two variants a failed run gets the completed layout first. Its Next
                // button then leads through OnNextClick to the replay layout, with the
                // interstitial in between.
                if (v == EResultAdsImprovement::Varian_2 || v == EResultAdsImprovement::Varian_3) {
                  r->ShowCompletedUI();
                } else {
                  r->ShowReplayUI();
                }
              },
              true)
              .SetTarget(s);
        },
        false);
  });
}

// Clears what an earlier result left on the screen, picks the view, opens the window and reports
// the result. onShowResult goes to the ads manager when an interstitial is due here, and is
// otherwise called at once with false.
void ResultScreen::ShowResult(std::function<void(bool)> onShowResult) {
  // The old view goes off before the setting is read, because the new variant may pick the other
  // view.
  if (ViewEndResult* old = viewEndResult.Get()) old->gameObject()->SetActive(false);
  const int setting = SettingManager::GetInt(Setting::ResultAdsImprovement);
  if (setting < 0 || setting > 3) {
    GameSystem::Log(engine::Format("ResultScreen: unknown result variant {0}, using Off", setting), LogLevel::Error);
  }
  // Only 0 to 3 may be cast to the enum. A setting of 5, for example, is logged above and treated
  // as Off.
  resultAdsImprovement =
      setting >= 0 && setting <= 3 ? static_cast<EResultAdsImprovement>(setting) : EResultAdsImprovement::Off;
  viewEndResult = resultAdsImprovement == EResultAdsImprovement::Off ? verCaseDefault : verCaseAddDisc;
  if (ViewEndResult* view = viewEndResult.Get()) view->gameObject()->SetActive(true);
  // The add-disc view brings dialogs of its own and turns the screen's off; the default view uses
  // the screen's, also after a change of variant.
  if (viewEndResult && viewEndResult == verCaseDefault) {
    if (mainDialog) mainDialog->gameObject()->SetActive(true);
    if (subDialog) subDialog->gameObject()->SetActive(true);
  }
  isSkipShowInterAds = false;
  isShowMoreSong = SettingManager::GetBool(Setting::ShowMoreSongs);
  // Every layout starts hidden; the labels are measured meanwhile.
  Disappeared(resultUI);
  Disappeared(failedUI);
  Disappeared(unlockUI);
  if (UISizeEqualizer* equalizer = sizeEqualizer.Get()) equalizer->ForceUpdate();

  const EatableGenerator2* generator = EatableGenerator2::instance.Get();
  // The generator knows whether this run placed stars. Without a generator, stars are assumed for
  // everything but event gameplay.
  const bool starsPlaced = generator ? generator->EnableStar() : !EventGameplay();
  SetShown(starsGroup.Get(), starsPlaced);
  for (auto& star : _stars) {
    // Each star starts switched off, so the stars of the last result do not show through.
    if (StarUI* s = star.Get()) s->SetActive(false);
  }

  if (ButtonManager* guard = buttonManager.Get()) guard->ResetClicks();
  AnalyticsManager::SetAdLocation(AdsLocation::result_screen);
  AnalyticsManager::SongResult();
  if (engine::UIWindow* w = window.Get()) w->TurnOn();
  shownWithoutWindow_ = true;
  CheckForNextSongPreview();

  // A tutorial song needs the remote switch for its interstitial. For other songs the switch is
  // not even read, since the first test already decides.
  const bool gateOpen = !SongManager::IsTutorialSong() || RemoteConfig::GetBoolConfig(RemoteConfig::TUTORIAL_FS_AD);
  // Off and Varian_1 place their interstitial before the result. Varian_2 and Varian_3 leave it to
  // the Next and Skip buttons in ButtonClicked, so one result does not ask for it in both places.
  const bool resultInterstitial =
      resultAdsImprovement == EResultAdsImprovement::Off || resultAdsImprovement == EResultAdsImprovement::Varian_1;
  if (gateOpen && resultInterstitial) {
    AdsManager::ShowInterstitialForResult(std::move(onShowResult));
  } else if (onShowResult) {
    onShowResult(false);
  }
}

// Runs once for each showing: resultProcessed turns away a second call until Hide clears it. The
// active view receives both callbacks and decides when the count is over and the layout may come.
void ResultScreen::ProcessResult(std::function<void()> onCompleted, bool isHaveProgressItem) {
  if (resultProcessed) return;
  // Re-arms the cover, so one tap can skip the count of this result too.
  coverClicked = false;
  resultProcessed = true;
  auto raise = [] { OnShowResultCompleted.Invoke(); };
  if (ViewEndResult* view = viewEndResult.Get()) {
    view->ShowResultScreen(std::move(onCompleted), raise, isHaveProgressItem);
    return;
  }
  // Without a view there is nothing to count: the result goes straight on.
  raise();
  if (onCompleted) onCompleted();
}

void ResultScreen::SetEventInstance(LiveOpsEvent*) {}

// Brings the screen back to a state from which a new result can start. Clearing resultProcessed is
// what lets ProcessResult run again, so leaving the screen without Hide would block the next
// result.
void ResultScreen::Hide() {
  resultProcessed = false;
  // A count or fill still running belongs to this result; it must not reach the next one.
  engine::Tweens::Kill(tweenId);
  Disappeared(resultUI);
  Disappeared(failedUI);
  Disappeared(unlockUI);
  if (engine::UIWindow* w = window.Get()) w->TurnOff();
  shownWithoutWindow_ = false;
  if (ViewEndResult* view = viewEndResult.Get()) view->ResetResultScreen();
}

// Hiding does not wait for anything here, so onHidden runs before this call returns.
void ResultScreen::Hide(std::function<void()> onHidden) {
  Hide();
  if (onHidden) onHidden();
}

void ResultScreen::ShowCompletedUI() {
  Appear(resultUI);
}

// The flag does not change the layout; callers that carry the ad's outcome can pass it along.
void ResultScreen::ShowCompletedUI(bool) {
  ShowCompletedUI();
}

void ResultScreen::SetLayoutEnabled(AnimatedUI* element, bool enabled) {
  if (element) element->SetEnabled(enabled);
}

// failedUI holds Replay, MoreSongs and both home buttons, so the choice has to be made before
// Appear runs over the whole list. With isShowMoreSong set, MoreSongs and the small home button
// take part; without it, the wide home button takes their row.
void ResultScreen::ShowReplayUI() {
  HideOldLayoutCoins();
  SetLayoutEnabled(btnNewHome.Get(), isShowMoreSong);
  SetLayoutEnabled(btnMoreSongs.Get(), isShowMoreSong);
  SetLayoutEnabled(btnDefaultHome.Get(), !isShowMoreSong);
  Appear(failedUI);
}

// Both layouts put their main button in the same place under the card, so the completed one is
// cleared first.
void ResultScreen::ShowUnlockUI() {
  Disappeared(resultUI);
  Appear(unlockUI);
}

// Replaces the header's bubbles and title with the item dialog and fills the item's progress. When
// the fill ends, its callback opens the unlock layout if the price was reached and the completed
// layout if not.
void ResultScreen::ShowNewItem(bool) {
  if (engine::Image* dialog = dialogNewSkin.Get()) {
    if (!newSkinNormal.empty()) dialog->SetSprite(newSkinNormal);
  }
  SetShown(bubbleCompleted.Get(), false);
  SetShown(bubbleFailed.Get(), false);
  if (LocalizedText* m = message.Get()) m->gameObject()->SetActive(false);
  SetShown(dialogNewSkin ? dialogNewSkin->gameObject() : nullptr, true);
  // This share of the item is captured by the callback below, so the item stays alive even if
  // nextItem changes during the fill.
  std::shared_ptr<ShopItemData> item = nextItem;
  ProgressionItem* progression = progressionItem.Get();
  // The completed layout still has to come, or the player would be left without a button to go on.
  if (!item || !progression) {
    ShowCompletedUI();
    return;
  }
  progression->SetData(item);
  // A result normally adds a step of 1. After a tutorial song in Varian_3 the step is the whole
  // price, so an item priced 5 gets a step of 5, and max keeps the step at 1 for a price of 0.
  const bool wholePrice = SongManager::IsTutorialSong() && resultAdsImprovement == EResultAdsImprovement::Varian_3;
  const int step = wholePrice ? std::max(1, item->price) : 1;
  engine::Ref<ResultScreen> self(this);
  // The fill runs under tweenId, which is how Hide can stop it and a tap on the cover can complete
  // it.
  progression->IncreaseProgression(
      step,
      [self, item](bool reached) {
        ResultScreen* s = self.Get();
        if (!s) return;
        if (reached) {
          SoundManager::PlayNewItemSfx();
          s->ShowUnlockUI();
          if (ProgressionItem* p = s->progressionItem.Get()) p->Activate();
          if (engine::Image* dialog = s->dialogNewSkin.Get()) {
            if (!s->newSkinActive.empty()) dialog->SetSprite(s->newSkinActive);
          }
          if (LocalizedFormat* sub = s->subMessage.Get())
            sub->ChangeTranslationKey("progression_item_available_message");
        } else {
          if (LocalizedFormat* sub = s->subMessage.Get()) {
            // With a price of 5 and a progression of 3 the message says 2. The number is set
            // before the key, so that the new text finds it.
            sub->formatNumber = item->price - ShopManager::GetProgression(*item);
            sub->ChangeTranslationKey("message_progression_suggestion", true);
          }
          s->ShowCompletedUI();
        }
      },
      tweenId);
}

// Offers a reward video for the current item. Without the earned reward nothing changes and the
// unlock layout stays as it is.
void ResultScreen::UnlockItem() {
  if (!nextItem) return;
  // The callback holds its own share, so the item unlocked is the one the video was started for,
  // whatever nextItem is by then.
  std::shared_ptr<ShopItemData> item = nextItem;
  engine::Ref<ResultScreen> self(this);
  AdsManager::ShowRewardVideo(
      RewardType::cat_unlock_song_progression, item->id,
      [self, item](bool earned) {
        ResultScreen* s = self.Get();
        if (!s || !earned) return;
        // After a reward video the player is spared the interstitial on this result's next button.
        // ShowResult clears the flag for the following result.
        s->isSkipShowInterAds = true;
        ShopManager::UnlockItem(*item, true, true);
        if (ProgressionItem* p = s->progressionItem.Get()) p->SetUnlocked();
        if (LocalizedFormat* sub = s->subMessage.Get()) sub->ChangeTranslationKey("progression_item_acquired");
        s->ShowCompletedUI();
        // Only a character goes on to be worn; for other shop items the unlock is the end of it.
        if (auto cat = std::dynamic_pointer_cast<CharacterData>(item)) {
          if (!cat->sound.empty()) SoundManager::PlaySound(SoundManager::LoadClip(cat->sound));
          // The cat the player just won goes on, with or without a sound of its own.
          bool isLeft = false;
          ShopManager::UpdateCurrentCharacter(cat, isLeft, ShopManager::CatIndex::None);
          ShopManager::SetCurrentCharacter(cat, isLeft);
        }
        // Unlock and Skip go as well, since Next now stands where Unlock was.
        Disappeared(s->unlockUI);
      },
      0.0f, nullptr);
}

// ---- Next, replay, more songs and home ----

void ResultScreen::CheckConditionShowInterstitial(bool condition, std::function<void()> callback) {
  GameSystem::Log("CheckConditionShowInterstitial: ", LogLevel::Error);
  // callback is handed on in both branches, after the interstitial or at once, so the button's
  // action does not depend on an ad. isSkipShowInterAds is set by an earned reward video or by an
  // interstitial already opened for this result.
  if (condition && !isSkipShowInterAds) {
    engine::Ref<ResultScreen> self(this);
    AdsManager::ShowInterstitialForResult([self, callback](bool opened) {
      GameSystem::Log(engine::Format("CheckConditionShowInterstitial finished:{0} ", opened ? "True" : "False"),
                      LogLevel::Error);
      // One opened interstitial is enough for a result. If none opened, the flag stays as it was
      // and a later click may ask again.
      if (ResultScreen* s = self.Get(); s && opened) s->isSkipShowInterAds = true;
      // Runs even when the screen is gone, so callback has to check for itself whether its target
      // still exists.
      if (callback) callback();
    });
    return;
  }
  GameSystem::Log("CheckConditionShowInterstitial Failed ", LogLevel::Error);
  if (callback) callback();
}

// Goes on to the next song, except after a failed run in Varian_2 or Varian_3. There the completed
// layout was shown first, and it now gives way to the replay layout.
void ResultScreen::OnNextClick() {
  GameSystem::Log("OnNextClick: ", LogLevel::Error);
  if (isCompleteSong || resultAdsImprovement == EResultAdsImprovement::Off ||
      resultAdsImprovement == EResultAdsImprovement::Varian_1) {
    ShowNextSong();
    return;
  }
  Disappeared(resultUI);
  ShowReplayUI();
}

void ResultScreen::ShowNextSong() {
  // Taken before FinishTutorial, since ending the tutorial may change the answer.
  NextSongScreen::IsTutorialSong = SongManager::IsTutorialSong();
  SongManager::FinishTutorial();
  if (!SongManager::NextSong.value()) {
    ShowReplayUI();
    return;
  }
  StatesManager* machine = StatesManager::instance.Get();
  // The screen stays until the machine has taken the change, so a refusal leaves it usable.
  if (!machine || !machine->ChangeToNextSongState()) {
    GameSystem::Log("ResultScreen: the next-song screen was refused", LogLevel::Error);
    return;
  }
  Hide();
  HideOldLayoutCoins();
}

void ResultScreen::PlayEndlessModeThisSong() {
  GameSystem::Log("TEMPORARILY PLAY THIS SONG ENDLESSLY ON NEXT. FIX THIS FLOW", LogLevel::Error);
  ShowNextSong();
}

// Reports whether the machine ended in Restart. A direct transition is one step; otherwise the way
// leads through NextSong. Both links of that longer way are looked up before anything moves, so
// the machine does not enter NextSong when the table already rules out Restart.
bool ResultScreen::RequestRestart() {
  StatesManager* machine = StatesManager::instance.Get();
  if (!machine) return false;
  const GameState from = machine->gameState;
  if (CanGo(from, GameState::Restart)) return machine->ChangeToRestart();
  // A completed song leads to Restart only through NextSong; the next-song screen stays shut.
  if (!CanGo(from, GameState::NextSong) || !CanGo(GameState::NextSong, GameState::Restart)) return false;
  // Raised only around the two changes and lowered whatever their outcome. Left up, it would keep
  // the next-song screen shut when it is really wanted.
  NextSongScreen::passThrough = true;
  const bool through = machine->ChangeToNextSongState();
  // The second change is asked for only if the first was accepted, so restarted implies through.
  const bool restarted = through && machine->ChangeToRestart();
  NextSongScreen::passThrough = false;
  if (through && !restarted) {
    // Stuck in NextSong: the next-song screen is the way out.
    if (NextSongScreen* next = NextSongScreen::instance.Get()) next->Show();
  }
  return restarted;
}

// Reports the click, resets the scene and loads the current song again. The machine is asked for
// Restart only from the load's callback, once the song is ready to play.
void ResultScreen::OnRestartClick() {
  AnalyticsManager::SetSongParams(ScreenLocation::result, PlayType::replay);
  AnalyticsManager::songInfo = SongManager::GetCurrentSong();
  AnalyticsManager::SongClick();
  if (GameplaySceneManager* scene = GameplaySceneManager::instance.Get()) scene->ResetGame();
  SongManager::FinishTutorial();
  engine::Ref<ResultScreen> self(this);
  SongManager::LoadSongForPlaying(
      SongManager::GetCurrentSong(),
      [self](bool ok) {
        if (ok) {
          SongPlayer::needResetAudioAtHome = false;
          // A refused restart leaves the result screen open with its buttons, which is why Hide
          // comes only after this test.
          if (!RequestRestart()) {
            GameSystem::Log("ResultScreen: the replay was refused", LogLevel::Error);
            return;
          }
          if (ResultScreen* s = self.Get()) s->Hide();
          return;
        }
        // When the song cannot be loaded, the way out is home, taken from the popup's callback.
        // The screen again hides only if the machine accepts.
        PopupManager::ShowErrorWithTranslation("title_error", "message_load_song_error", [self] {
          StatesManager* machine = StatesManager::instance.Get();
          if (machine && machine->ChangeToHome(true)) {
            if (ResultScreen* s = self.Get()) s->Hide();
          }
        });
      },
      SongPlayer::needResetAudioAtHome, true);
}

// The song list is requested before the change to home, so that home can find the request waiting
// when it opens. Until the Songs tutorial is passed, the button goes home without asking for the
// list.
void ResultScreen::OnMoreSongs() {
  const bool navigate = TutorialUI::IsTutorialPassed(TutorialID::Songs);
  if (navigate) {
    NavigateToSongList(true);
    AnalyticsManager::LogNavigationEvent(NavigationEvent::song_list_navigation, NavigationLocation::result_screen_lose,
                                         nullptr);
  }
  StatesManager* machine = StatesManager::instance.Get();
  if (machine && machine->ChangeToHome(true)) {
    Hide();
    return;
  }
  // Refused: the screen stays, and no song list waits at a home that did not come.
  if (navigate) NavigateToSongList(false);
}

// Logging the click and ending the tutorial wait until the machine has accepted, so a refused
// change leaves no trace and the screen stays usable.
void ResultScreen::GoHome() {
  StatesManager* machine = StatesManager::instance.Get();
  if (!machine || !machine->ChangeToHome(true)) return;
  AnalyticsManager::LogHomeButtonEvent(HomeButtonLocation::result_screen_lose, nullptr, nullptr);
  Hide();
  SongManager::FinishTutorial();
}

// The guard reports clicks by id and not by object, so both home buttons arrive as Home, and Skip
// does the same as Next.
void ResultScreen::ButtonClicked(ButtonID id) {
  switch (id) {
    case ButtonID::Home: GoHome(); break;
    case ButtonID::Replay: OnRestartClick(); break;
    case ButtonID::Skip:
    case ButtonID::Next: {
      // These are the variants for which ShowResult held the interstitial back, so it is due on
      // this click.
      const bool condition = resultAdsImprovement == EResultAdsImprovement::Varian_2 ||
                             resultAdsImprovement == EResultAdsImprovement::Varian_3;
      engine::Ref<ResultScreen> self(this);
      CheckConditionShowInterstitial(condition, [self] {
        if (ResultScreen* s = self.Get()) s->OnNextClick();
      });
      break;
    }
    case ButtonID::Unlock: UnlockItem(); break;
    case ButtonID::MoreSong: OnMoreSongs(); break;
    default: break;
  }
}

void ResultScreen::CheckForNextSongPreview() {
  SongRef next = SongManager::NextSong;
  if (!next) return;
  // The preview player fetches missing previews itself when it is asked for one.
  GameSystem::Log("ResultScreen: next song " + next->id, LogLevel::Debug);
}

// Complete takes what runs under tweenId to its end instead of cancelling it, so the step that
// follows still comes. After the first tap coverClicked ignores the others until ProcessResult
// clears it.
void ResultScreen::OnCoverClick() {
  if (coverClicked) return;
  GameSystem::Log("OnCoverClick", LogLevel::Error);
  coverClicked = true;
  engine::Tweens::Complete(tweenId);
}

// starRecord is a count and not an index: 2 lights the stars at 0 and 1, and 0 or less lights
// none.
void ResultScreen::UpdateStarSprites(int starRecord) {
  for (size_t i = 0; i < _stars.size(); ++i) {
    if (StarUI* star = _stars[i].Get()) star->SetActive(static_cast<int>(i) < starRecord);
  }
}

// A linked song is taken over only while the machine is in one of resultStates; in any other state
// this screen leaves the link alone. The song is set before the change, so home opens with it as
// the current one.
void ResultScreen::OnDeepLinkSong(const std::shared_ptr<SongInfo>& song) {
  StatesManager* machine = StatesManager::instance.Get();
  if (!machine || !song) return;
  if (std::find(resultStates.begin(), resultStates.end(), machine->gameState) == resultStates.end()) return;
  SongManager::SetCurrentSong(song, true);
  if (machine->ChangeToHome(true)) Hide();
}

void ResultScreen::OnDeepLinkNavigate(DeeplinkScreen) {}

// ---- The screen in code ----

namespace {

using engine::Vector2;

constexpr engine::Color kWhite = engine::Color::White();
constexpr engine::Color kGold = engine::Color::FromRgb(0xFFC93C);
constexpr engine::Color kWin = engine::Color::FromRgb(0xFF8A3D);
constexpr engine::Color kLose = engine::Color::FromRgb(0x8C7BD6);
constexpr engine::Color kCardShade = engine::Color::FromRgb(0xF3E2C7);

// Returns the text it was given, so the call can be chained. The text overflows sideways instead
// of wrapping, and it takes no taps, so they reach the button or cover beneath it.
engine::Text* Outlined(engine::Text* text, engine::Color color, float outline) {
  text->SetColor(color);
  text->SetOutlineColor(popupkit::kInk);
  text->SetOutlineWidth(outline);
  text->SetHorizontalOverflow(engine::Text::HorizontalWrapMode::Overflow);
  text->SetRaycastTarget(false);
  return text;
}

// A translated label; key empty leaves the text to code.
LocalizedText* KeyLabel(const std::string& name, engine::GameObject* parent, Vector2 at, Vector2 size, int fontSize,
                        engine::Color color, float outline, const std::string& key) {
  LocalizedText* label = popupkit::Label(name, parent, at, size, fontSize, color, true);
  // With an outline of 0 the label stays as popupkit made it, which also leaves out the overflow
  // and raycast settings of Outlined.
  if (outline > 0.0f) Outlined(label->Text(), color, outline);
  if (!key.empty()) label->ChangeTranslationKey(key);
  return label;
}

// For values written by code: it has no translation component and reads "0" until the first value
// is set.
engine::Text* Number(const std::string& name, engine::GameObject* parent, Vector2 at, Vector2 size, int fontSize,
                     engine::Color color, float outline) {
  auto* rt = popupkit::Rect(name, parent, {0.5f, 0.5f}, {0.5f, 0.5f}, at, size);
  auto* text = rt->gameObject()->AddComponent<engine::Text>();
  text->SetAlignment(engine::TextAlign::Center);
  text->SetBold(true);
  text->SetFontSize(fontSize);
  Outlined(text, color, outline);
  text->SetText("0");
  return text;
}

template <class A>
A* Animated(engine::GameObject* object) {
  // The CanvasGroup is in place before the animation is added, and an object that already has one
  // does not get a second.
  if (!object->GetComponent<engine::CanvasGroup>()) object->AddComponent<engine::CanvasGroup>();
  return object->AddComponent<A>();
}

// The layouts pass rising delays, such as 0.0 for the first element and 0.1 for the next, so the
// parts come in one after another.
AnimatedUI* Zoomed(engine::GameObject* object, float delay) {
  auto* zoom = Animated<AnimatedUIZoom>(object);
  zoom->startScale = {0.6f, 0.6f, 1.0f};
  zoom->appearDelay = delay;
  zoom->appearDuration = 0.3f;
  return zoom;
}

// The two halves of one button object: button goes to the guard's list and animated to a layout.
struct BuiltButton {
  ButtonExtended* button = nullptr;
  AnimatedUI* animated = nullptr;
};

// Builds a button whose click is told apart by the id on its ButtonExtended, so the control's own
// handler stays empty. An empty key makes an icon-only button, with its label switched off and the
// icon in the middle.
BuiltButton MakeButton(engine::GameObject* parent, const std::string& name, const std::string& sprite, Vector2 at,
                       Vector2 size, const std::string& key, ButtonID id, float delay, const std::string& icon = {}) {
  LocalizedText* label = nullptr;
  engine::Button* control = popupkit::LabelButton(
      name, parent, sprite, at, size, key, [] {}, &label);
  if (label && key.empty()) label->gameObject()->SetActive(false);
  if (label && !key.empty()) {
    Outlined(label->Text(), kWhite, 5.0f);
    if (!icon.empty()) {
      // Icon on the left, the label beside it.
      auto* rt = label->gameObject()->GetTransform<engine::RectTransform>();
      // Makes room for the icon: on a button 150 high the label moves 42 to the right.
      rt->SetAnchoredPosition({size.y * 0.28f, rt->anchoredPosition().y});
    }
  }
  if (!icon.empty()) {
    // The icon is a square of 0.52 of the height. On a button of 430 by 150 s is 78, and the
    // icon's centre lies at -215 + 74.1 = -140.9, close to the left edge.
    const float s = size.y * 0.52f;
    popupkit::Picture("Icon", control->gameObject(), icon, {key.empty() ? 0.0f : -size.x * 0.5f + s * 0.95f, 4},
                      {s, s});
  }
  BuiltButton built;
  built.button = control->gameObject()->AddComponent<ButtonExtended>();
  built.button->id = id;
  built.button->useNewSound = true;
  built.animated = Zoomed(control->gameObject(), delay);
  return built;
}

// The dim behind the card takes the taps that skip the count.
class ResultCover : public PopupBackground {};

}  // namespace

// Puts the window with its cover, the card, both result views and the three button layouts
// together. At the end root is active and the window is not, so the screen listens for state
// changes while nothing shows until ShowResult turns the window on.
ResultScreen* ResultScreen::Build(engine::GameObject* canvasParent) {
  engine::GameObject* parent = popupkit::CanvasUnless(canvasParent, "ResultCanvas", 20);
  // Built inactive: the guard and the screen wake once every part is in place.
  engine::RectTransform* rootRect = popupkit::Stretched("ResultScreen", parent);
  engine::GameObject* root = rootRect->gameObject();
  root->SetActive(false);
  auto* screen = root->AddComponent<ResultScreen>();
  auto* guard = root->AddComponent<ButtonManager>();
  screen->buttonManager = engine::Ref<ButtonManager>(guard);
  screen->scoreCountingSfx = SoundManager::LoadClip("sfxIncreasing");
  screen->starSfx = SoundManager::LoadClip("sfxGetBonus");

  engine::GameObject* windowObject = popupkit::Stretched("Window", root)->gameObject();
  windowObject->AddComponent<engine::CanvasGroup>();
  screen->window = engine::Ref<engine::UIWindow>(windowObject->AddComponent<engine::UIWindow>());

  engine::Image* dim = popupkit::Picture("Cover", windowObject, "UI/Panel", {0, 0}, {10, 10});
  auto* dimRect = dim->gameObject()->GetTransform<engine::RectTransform>();
  // Corner anchors with a zero size delta stretch the dim over the whole window, replacing the 10
  // by 10 it was created with.
  dimRect->SetAnchors({0, 0}, {1, 1});
  dimRect->SetSizeDelta({0, 0});
  dim->SetSprite(popupkit::Sprite("Square"));
  dim->SetType(engine::Image::Type::Simple);
  dim->SetColor(popupkit::kDim);
  dim->SetRaycastTarget(true);
  engine::Ref<ResultScreen> self(screen);
  // The handler goes through a reference, so a tap does nothing once the screen is gone.
  dim->gameObject()->AddComponent<ResultCover>()->onClick = [self] {
    if (ResultScreen* s = self.Get()) s->OnCoverClick();
  };

  // The card.
  engine::Image* card = popupkit::Picture("Card", windowObject, "UI/Popup", {0, 150}, {900, 1000});
  engine::GameObject* cardObject = card->gameObject();
  engine::Image* inner = popupkit::Picture("Inner", cardObject, "UI/Panel", {0, -70}, {800, 640});
  inner->SetColor(kCardShade);

  // The header: the result's band with its line, and the title over it.
  engine::GameObject* header =
      popupkit::Rect("Header", cardObject, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 430}, {860, 280})->gameObject();
  // Both bands are made for the same place in the header, and SetBubbles shows one of them at a
  // time.
  auto makeBand = [&](const std::string& name, engine::Color color, const std::string& key) {
    engine::Image* band = popupkit::Picture(name, header, "UI/Tab", {0, 40}, {820, 200});
    band->SetColor(color);
    KeyLabel("Line", band->gameObject(), {0, -58}, {760, 60}, 40, kWhite, 3.5f, key);
    return band->gameObject();
  };
  screen->bubbleCompleted =
      engine::Ref<engine::GameObject>(makeBand("BubbleCompleted", kWin, "message_complete_subtitle"));
  screen->bubbleFailed = engine::Ref<engine::GameObject>(makeBand("BubbleFailed", kLose, "message_failed_subtitle"));
  screen->message = engine::Ref<LocalizedText>(
      KeyLabel("Title", header, {0, 78}, {800, 110}, 78, kWhite, 7.0f, "message_complete_title"));
  screen->mainDialog = engine::Ref<AnimatedUI>(Animated<AnimatedUIFade>(header));
  // The bubbles and the title are children of the header, so fading it out must not switch the
  // object off; ShowResult and SetBubbles do the switching.
  screen->mainDialog->deactivateOnDisappear = false;

  // The progression item's dialog, in the header's place while it shows.
  engine::Image* dialog = popupkit::Picture("DialogNewSkin", cardObject, "UI/Panel", {0, 430}, {820, 280});
  dialog->SetColor(engine::Color::FromRgb(0xFFF1D6));
  screen->dialogNewSkin = engine::Ref<engine::Image>(dialog);
  // ShowNewItem puts the first sprite on the dialog while the progress fills and the second once
  // the price is reached.
  screen->newSkinNormal = popupkit::Sprite("UI/Panel");
  screen->newSkinActive = popupkit::Sprite("UI/Popup");
  {
    engine::GameObject* itemObject =
        popupkit::Rect("ProgressionItem", dialog->gameObject(), {0.5f, 0.5f}, {0.5f, 0.5f}, {-255, 0}, {220, 220})
            ->gameObject();
    auto* item = itemObject->AddComponent<ProgressionItem>();
    // Children are drawn in the order they are made: the glow, the faint locked picture, then the
    // preview in the same place. The preview is a vertical fill, so it covers the locked picture
    // as progress grows.
    engine::Image* glow = popupkit::Picture("Shine", itemObject, "UI/Badge", {0, 0}, {240, 240});
    glow->SetColor(kGold);
    item->shineFx = engine::Ref<engine::GameObject>(glow->gameObject());
    engine::Image* locked = popupkit::Picture("Locked", itemObject, "UI/Icons/Lock", {0, 10}, {170, 170});
    locked->SetColor(engine::Color::FromRgb(0x4A2F3C, 0.35f));
    item->previewLocked = engine::Ref<engine::Image>(locked);
    engine::Image* preview = popupkit::Picture("Preview", itemObject, "UI/Icons/Gift", {0, 10}, {170, 170});
    preview->SetType(engine::Image::Type::Filled);
    preview->SetFillMethod(engine::Image::FillMethod::Vertical);
    item->itemPreview = engine::Ref<engine::Image>(preview);
    item->label = engine::Ref<engine::Text>(Number("Percent", itemObject, {0, -100}, {220, 50}, 40, kWhite, 4.0f));
    engine::Image* tick = popupkit::Picture("Collected", itemObject, "UI/Badge", {70, 70}, {70, 70});
    tick->SetColor(engine::Color::FromRgb(0x5BC26A));
    item->collected = engine::Ref<engine::GameObject>(tick->gameObject());
    // The tick and the glow belong to later stages of the item and start switched off.
    tick->gameObject()->SetActive(false);
    glow->gameObject()->SetActive(false);
    screen->progressionItem = engine::Ref<ProgressionItem>(item);

    engine::GameObject* line =
        popupkit::Rect("SubDialog", dialog->gameObject(), {0.5f, 0.5f}, {0.5f, 0.5f}, {110, 0}, {520, 200})
            ->gameObject();
    auto* rt = popupkit::Rect("SubMessage", line, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {520, 200});
    auto* text = rt->gameObject()->AddComponent<engine::Text>();
    text->SetFontSize(46);
    text->SetBold(true);
    text->SetColor(popupkit::kInk);
    text->SetAlignment(engine::TextAlign::Center);
    auto* sub = rt->gameObject()->AddComponent<LocalizedFormat>();
    sub->SetText(text);
    sub->ChangeTranslationKey("message_progression_suggestion");
    screen->subMessage = engine::Ref<LocalizedFormat>(sub);
    screen->subDialog = engine::Ref<AnimatedUI>(Animated<AnimatedUIFade>(line));
    screen->subDialog->deactivateOnDisappear = false;
  }
  dialog->gameObject()->SetActive(false);

  // The default view: the star row and the score.
  engine::GameObject* defaultView =
      popupkit::Rect("DefaultView", cardObject, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -40}, {800, 600})->gameObject();
  auto* verDefault = defaultView->AddComponent<VERDefault>();
  // The stars and the score below are children of this view but are held by the screen, so the
  // view needs a way back to it.
  verDefault->_resultScreen = self;
  screen->verCaseDefault = engine::Ref<ViewEndResult>(verDefault);
  engine::GameObject* stars =
      popupkit::Rect("Stars", defaultView, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 150}, {800, 260})->gameObject();
  screen->starsGroup = engine::Ref<engine::GameObject>(stars);
  // Left to right is also the order in which UpdateStarSprites lights them, so a record of 1
  // lights the left star.
  const Vector2 starAt[] = {{-230, -10}, {0, 30}, {230, -10}};
  const float starSize[] = {190, 236, 190};
  for (int i = 0; i < 3; ++i) screen->_stars.emplace_back(MakeStarUI(stars, starAt[i], starSize[i]));
  screen->scoreText = engine::Ref<engine::Text>(Number("Score", defaultView, {0, -110}, {760, 170}, 150, kGold, 9.0f));
  // Both views stay off until ShowResult switches on the one its variant asks for.
  defaultView->SetActive(false);

  // The add-disc view: the song's disc with its stars and the point counter.
  engine::GameObject* discView =
      popupkit::Rect("DiscView", cardObject, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -40}, {800, 600})->gameObject();
  // This view brings stars, dialogs and bubbles of its own and leaves those of the screen unused,
  // which is why it has more references to fill than the default view.
  auto* disc = discView->AddComponent<VERAddDisc>();
  disc->_resultScreen = self;
  screen->verCaseAddDisc = engine::Ref<ViewEndResult>(disc);
  {
    engine::Image* record = popupkit::Picture("Disc", discView, "UI/Badge", {0, 150}, {300, 300});
    record->SetColor(engine::Color::FromRgb(0x2E2233));
    disc->_mainDisc = engine::Ref<engine::Transform>(&record->transform());
    auto* spin = record->gameObject()->AddComponent<AutoRotate>();
    spin->rotateVector = {0, 0, -40};
    engine::Image* labelDisc = popupkit::Picture("Label", record->gameObject(), "UI/Badge", {0, 0}, {150, 150});
    labelDisc->SetColor(kWin);
    // The label pulses and shines while the disc shows the song's result.
    disc->_shineHardLabel = engine::Ref<ShineFXImage>(labelDisc->gameObject()->AddComponent<ShineFXImage>());
    disc->_imgDiscPreview = engine::Ref<engine::Image>(
        popupkit::Picture("Preview", labelDisc->gameObject(), "UI/Icons/MusicNote", {0, 0}, {90, 90}));
    disc->_txtDiscName =
        engine::Ref<engine::Text>(Number("SongName", discView, {0, -30}, {760, 64}, 48, popupkit::kInk, 0.0f));
    const Vector2 discStars[] = {{-110, -110}, {0, -100}, {110, -110}};
    for (const Vector2& at : discStars) disc->_listStarUsed.emplace_back(MakeStarUI(discView, at, 100));
    engine::Image* coin = popupkit::Picture("Coin", discView, "UI/Icons/Coin", {-150, -225}, {96, 96});
    (void)coin;
    disc->_txtPoint = engine::Ref<engine::Text>(Number("Point", discView, {40, -225}, {360, 110}, 96, kGold, 7.0f));

    // Its dialogs: the title while counting, then the end title with its line.
    engine::GameObject* mainD =
        popupkit::Rect("MainDialog", cardObject, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 508}, {860, 140})->gameObject();
    disc->_mainMessenger = engine::Ref<LocalizedText>(
        KeyLabel("Title", mainD, {0, 0}, {820, 110}, 84, kWhite, 7.0f, "message_complete_title"));
    disc->_mainDialog = engine::Ref<AnimatedUI>(Animated<AnimatedUIFade>(mainD));
    engine::GameObject* endD =
        popupkit::Rect("EndGameDialog", cardObject, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 508}, {860, 120})->gameObject();
    disc->_endGameMessenger = engine::Ref<LocalizedText>(
        KeyLabel("Title", endD, {0, 0}, {820, 110}, 80, kWhite, 7.0f, "message_complete_title"));
    disc->_endGameDialog = engine::Ref<AnimatedUI>(Animated<AnimatedUIFade>(endD));
    engine::GameObject* subD =
        popupkit::Rect("SubDialog", cardObject, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 412}, {860, 70})->gameObject();
    auto* subRect = popupkit::Rect("SubMessage", subD, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {800, 70});
    auto* subText = subRect->gameObject()->AddComponent<engine::Text>();
    subText->SetFontSize(42);
    subText->SetBold(true);
    subText->SetAlignment(engine::TextAlign::Center);
    Outlined(subText, kWhite, 3.5f);
    auto* subMess = subRect->gameObject()->AddComponent<LocalizedFormat>();
    subMess->SetText(subText);
    disc->_subMess = engine::Ref<LocalizedFormat>(subMess);
    disc->_subDialog = engine::Ref<AnimatedUI>(Animated<AnimatedUIFade>(subD));
    // The view sits at y -40 on the card, so 510 here is 470 there, the same height as the
    // header's bands at 430 + 40.
    engine::Image* win = popupkit::Picture("BubbleWin", discView, "UI/Tab", {0, 510}, {820, 200});
    win->SetColor(kWin);
    win->gameObject()->SetActive(false);
    disc->_bubbleWin = engine::Ref<engine::GameObject>(win->gameObject());
    engine::Image* lose = popupkit::Picture("BubbleFail", discView, "UI/Tab", {0, 510}, {820, 200});
    lose->SetColor(kLose);
    lose->gameObject()->SetActive(false);
    disc->_bubbleFail = engine::Ref<engine::GameObject>(lose->gameObject());
    disc->_posShowCatBubble = engine::Ref<engine::Transform>(&dialog->transform());
    // These dialogs hang on the card and not on discView, so switching the view off does not hide
    // them. They start in their disappeared state instead.
    for (const auto& d : {disc->_mainDialog, disc->_endGameDialog, disc->_subDialog}) d->SetDisappear();
  }
  discView->SetActive(false);

  // The buttons, under the card.
  std::vector<engine::Ref<ButtonBase>> buttons;
  // Enters the button in the guard's list and returns its animation for a layout. A button made
  // without this step would be missing from guard->buttons.
  auto keep = [&](const BuiltButton& b) {
    buttons.emplace_back(b.button);
    return engine::Ref<AnimatedUI>(b.animated);
  };
  // The completed layout: the coins won, then Next.
  {
    engine::Image* pill = popupkit::Picture("Reward", windowObject, "UI/Panel", {0, -300}, {420, 110});
    pill->SetColor(engine::Color::FromRgb(0x4A2F3C, 0.8f));
    popupkit::Picture("Coin", pill->gameObject(), "UI/Icons/Coin", {-140, 0}, {84, 84});
    screen->endSongPanelScoreText =
        engine::Ref<engine::Text>(Number("Coins", pill->gameObject(), {40, 0}, {300, 90}, 60, kGold, 4.0f));
    // The pill is no button, so it joins the layout without passing through keep.
    screen->resultUI.push_back(engine::Ref<AnimatedUI>(Zoomed(pill->gameObject(), 0.0f)));
  }
  // Next, Replay and Unlock all stand at y -500 and the smaller buttons at -705, so the layouts
  // are meant to take turns in the same two rows.
  screen->resultUI.push_back(keep(MakeButton(windowObject, "Next", "UI/ButtonPrimary", {0, -500}, {620, 190},
                                             "button_next", ButtonID::Next, 0.1f)));
  // The replay layout.
  screen->failedUI.push_back(keep(MakeButton(windowObject, "Replay", "UI/ButtonPrimary", {0, -500}, {620, 190},
                                             "button_replay", ButtonID::Replay, 0.0f)));
  // MoreSongs spans x -310 to 120 and the small home button 140 to 290, which leaves a gap of 20.
  // DefaultHome is centred in the same row and stands in for the pair.
  BuiltButton more = MakeButton(windowObject, "MoreSongs", "UI/ButtonSecondary", {-95, -705}, {430, 150},
                                "button_more_songs", ButtonID::MoreSong, 0.1f);
  screen->btnMoreSongs = keep(more);
  screen->failedUI.push_back(screen->btnMoreSongs);
  BuiltButton newHome = MakeButton(windowObject, "NewHome", "UI/ButtonIcon", {215, -705}, {150, 150}, "",
                                   ButtonID::Home, 0.15f, "UI/Icons/Home");
  screen->btnNewHome = keep(newHome);
  screen->failedUI.push_back(screen->btnNewHome);
  BuiltButton defaultHome = MakeButton(windowObject, "DefaultHome", "UI/ButtonSecondary", {0, -705}, {430, 150},
                                       "button_home", ButtonID::Home, 0.1f, "UI/Icons/Home");
  screen->btnDefaultHome = keep(defaultHome);
  screen->failedUI.push_back(screen->btnDefaultHome);
  // The unlock layout.
  screen->unlockUI.push_back(keep(MakeButton(windowObject, "Unlock", "UI/ButtonPrimary", {0, -500}, {620, 190},
                                             "button_unlock", ButtonID::Unlock, 0.0f, "UI/Icons/Video")));
  screen->unlockUI.push_back(keep(MakeButton(windowObject, "Skip", "UI/ButtonSecondary", {0, -705}, {430, 150},
                                             "button_skip", ButtonID::Skip, 0.1f)));
  // The guard wakes when root is activated below, so its list has to be complete by then.
  guard->buttons = std::move(buttons);
  // The wide buttons of the three layouts keep one width, also when a translation needs more room.
  auto* equalizer = root->AddComponent<UISizeEqualizer>();
  for (const char* name : {"Next", "Replay", "Unlock"}) {
    // The names must match those given to MakeButton. A name that is not found, or a button that
    // yields no flexible size, is left out without a message and keeps a width of its own.
    engine::Transform* button = windowObject->transform().Find(name);
    if (FlexibleSizeUI* flexible = button ? FlexibleSizeUI::FitAroundLabel(button->gameObject()) : nullptr)
      equalizer->equalizedObjects.emplace_back(flexible);
  }
  screen->sizeEqualizer = engine::Ref<UISizeEqualizer>(equalizer);

  // Switched off before root is switched on, so the screen wakes without appearing.
  windowObject->SetActive(false);
  root->SetActive(true);
  WarmUpDrawing(root);
  return screen;
}

// The measured sizes are thrown away. The calls are made so that textures and glyphs are asked for
// at build time and not first in the frame in which a result opens.
void ResultScreen::WarmUpDrawing(engine::GameObject* root) {
  if (!root) return;
  // The flag includes inactive objects, which matters because the window and much of what it holds
  // are switched off at this point.
  for (engine::Image* image : root->GetComponentsInChildren<engine::Image>(true)) {
    if (!image->sprite().empty()) engine::Renderer::TextureSize(image->sprite().texture);
  }
  for (engine::Text* text : root->GetComponentsInChildren<engine::Text>(true)) {
    // Digits and the label's own letters at the sizes drawn.
    engine::Renderer::MeasureText(text->text() + "0123456789,%+", text->StyleAt(static_cast<float>(text->fontSize())),
                                  0.0f);
  }
}
