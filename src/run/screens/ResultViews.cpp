/*
 * Plays the end-of-run result: it counts the score up, brings in the stars one by one and then
 * reports back through callbacks, in one of two view styles. The coins are already in the wallet
 * when a view starts, so the counting here only moves displays, beginning at the amount held
 * before the payment. Each stage starts the next from a tween's completion or a delayed call, and
 * finds the view again through a Ref, so a chain stops quietly if its view is gone. The thumbnail
 * widget at the end is separate from that chain.
 */
#include "run/screens/ResultViews.h"

#include <algorithm>
#include <cmath>

#include "economy/CurrencyManager.h"
#include "economy/ScoresManager.h"
#include "economy/ShopItemData.h"
#include "economy/ShopManager.h"
#include "economy/effects/EffectManager.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Transform.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "run/scene/AutoRotate.h"
#include "run/screens/ResultScreen.h"
#include "songs/SongInfo.h"
#include "songs/SongManager.h"
#include "ui/AnimatedUI.h"
#include "ui/PopupWidgets.h"
#include "ui/StarWidgets.h"
#include "ui/audio/SoundManager.h"
#include "ui/localization/LocalizedFormat.h"
#include "ui/localization/LocalizedText.h"

namespace {

void SetText(engine::Text* text, int value) {
  if (text) text->SetText(CurrencyManager::FormatN0(value));
}

void LogStar(int i, int count) {
  engine::Log::Error("star=" + std::to_string(i) + "/" + std::to_string(count));
}

}  // namespace

// ---- ViewEndResult ----

void ViewEndResult::ShowResultScreen(Callback onCompleted, Callback onShowResultScreenCompleted, bool) {
  // The base view has nothing to animate, so it finishes within the call. Both callbacks are
  // optional, and the one for the shown screen runs before the one for the whole sequence.
  if (onShowResultScreenCompleted) onShowResultScreenCompleted();
  if (onCompleted) onCompleted();
}

void ViewEndResult::ResetResultScreen() {}

// One second per 100 points, held between 0.5 and 2.5 seconds: a score of 180 counts for 1.8 s,
// anything up to 50 takes 0.5 s, and anything from 250 takes 2.5 s.
float ViewEndResult::CountDuration(int total) {
  return std::clamp(static_cast<float>(total) / 100.0f, 0.5f, 2.5f);
}

// Gives 0 when there is no ScoresManager and never a negative number, so the count-up always runs
// from 0 upwards.
int ViewEndResult::RunScore() {
  const ScoresManager* scores = ScoresManager::instance.Get();
  return scores ? std::max(0, scores->score) : 0;
}

// Held to 0..3, since the result serves as a loop bound for the star steps and is compared with 3
// for a full rating.
int ViewEndResult::RunStars() {
  const ScoresManager* scores = ScoresManager::instance.Get();
  return scores ? std::clamp(scores->starScore, 0, 3) : 0;
}

// Does nothing when the EffectManager or its counter is absent, so callers need no check of their
// own.
void ViewEndResult::SetHomeCoins(int value) {
  EffectManager* effects = EffectManager::instance.Get();
  if (CurrencyManager* counter = effects ? effects->homeCoinCounter.Get() : nullptr) counter->SetValue(value);
}

// ---- VERDefault ----

void VERDefault::ShowResultScreen(Callback onCompleted, Callback onShowResultScreenCompleted, bool) {
  // Counts the score label and the home coins together, then starts the stars. Once the count
  // ends, onShowResultScreenCompleted runs straight after the first star step, while onCompleted
  // waits for the end of the star chain; with no stars, onCompleted comes first.
  ResultScreen* screen = _resultScreen.Get();
  const int total = RunScore();
  // The wallet already holds the run's coins: the display counts up from what it held before.
  const int coins =
      screen ? screen->CoinsBeforePayment() : CurrencyManager::GetCurrencyValue(CurrencyType::Coin) - total;
  engine::Ref<engine::Text> label(screen ? screen->ScoreText() : nullptr);
  SetText(label.Get(), 0);
  // Shared, so that the last number shown survives from one tween update to the next, even if the
  // callback is copied.
  auto counter = std::make_shared<int>(0);
  auto sfx = screen ? screen->ScoreCountingSfx() : nullptr;
  const std::string id = screen ? screen->TweenId() : std::string("ProcessResult");
  engine::Ref<VERDefault> self(this);
  engine::Tweens::Value(
      0.0f, static_cast<float>(total), CountDuration(total),
      [label, counter, coins](float v) {
        // The tween passes fractions, for example 7.8, which floors to 7. The texts are touched
        // only when the whole number grows, not on each update. With 100 coins before the payment,
        // 7 on the label goes with 107 on the home counter.
        const int shown = static_cast<int>(std::floor(v));
        if (shown <= *counter) return;
        *counter = shown;
        SetText(label.Get(), shown);
        SetHomeCoins(shown + coins);
      },
      this)
      .SetDelay(kCountDelay)
      .SetEase(engine::Ease::Linear)
      .SetUpdate(true)
      .SetId(id)
      .OnStart([sfx] { SoundManager::PlaySound(sfx); })
      .OnComplete([self, label, total, onCompleted, onShowResultScreenCompleted] {
        // The counting sound has to stop before ShowStars, which plays the first star's sound
        // within the same call; the other way round, that sound would be cut off.
        SoundManager::StopAllSounds();
        if (VERDefault* view = self.Get()) view->ShowStars(onCompleted);
        SetText(label.Get(), total);
        if (onShowResultScreenCompleted) onShowResultScreenCompleted();
      });
}

// A run without stars goes straight to onCompleted, with no delay.
void VERDefault::ShowStars(Callback onCompleted) {
  const int count = RunStars();
  if (count == 0) {
    if (onCompleted) onCompleted();
    return;
  }
  StarStep(0, count, std::move(onCompleted));
}

// Shows star i and schedules i + 1. The chain ends at the run's star count or at the number of
// star widgets, whichever is smaller: with count 2 and three widgets, stars 0 and 1 appear and the
// call with i = 2 finishes. That last call comes one kStarInterval after the last star, so
// onCompleted does too.
void VERDefault::StarStep(int i, int count, Callback onCompleted) {
  ResultScreen* screen = _resultScreen.Get();
  const int row = screen ? static_cast<int>(screen->Stars().size()) : 0;
  if (i >= count || i >= row) {
    ScoresManager::ClearTempRecordedStar();
    if (onCompleted) onCompleted();
    return;
  }
  // The screen can't be null here: without one, row is 0 and the check above has already returned.
  SoundManager::PlaySound(screen->StarSfx());
  LogStar(i, count);
  if (StarUI* star = screen->Stars()[static_cast<size_t>(i)].Get()) {
    star->SetActive(true);
    star->Zoom();
  }
  engine::Ref<VERDefault> self(this);
  engine::Tweens::DelayedCall(
      kStarInterval,
      [self, i, count, onCompleted] {
        if (VERDefault* view = self.Get()) view->StarStep(i + 1, count, onCompleted);
      },
      true)
      .SetTarget(this);
}

// ---- VERAddDisc ----

void VERAddDisc::Awake() {
  // Fits the disc between the top of the main bubble and a fixed height in the view. All three
  // pivots and the disc are needed; otherwise the anchors stay as they were.
  engine::Transform* top = _topPivotMainBubble.Get();
  engine::Transform* viewTop = _topPivotView.Get();
  engine::Transform* viewBottom = _bottomPivotView.Get();
  auto* disc = _mainDisc ? dynamic_cast<engine::RectTransform*>(_mainDisc.Get()) : nullptr;
  if (!top || !viewTop || !viewBottom || !disc) return;
  const float span = viewTop->position().y - viewBottom->position().y;
  // The span is the divisor below, so a view with practically no height is left alone.
  if (std::abs(span) < 1e-5f) return;
  // Turns the bubble's top into a fraction of the view's height: with the view from 100 to 1100
  // and the bubble's top at 350, the lower anchor is 250 / 1000 = 0.25.
  disc->SetAnchorMin({0.0f, (top->position().y - viewBottom->position().y) / span});
  disc->SetAnchorMax({1.0f, 0.9375f});
}

// Switches off the screen's own two dialogs, as this view brings its own, and moves the new-skin
// dialog to this view's spot at nine tenths of its size.
void VERAddDisc::Start() {
  ResultScreen* screen = _resultScreen.Get();
  if (!screen) return;
  if (AnimatedUI* d = screen->MainDialog()) d->gameObject()->SetActive(false);
  if (AnimatedUI* d = screen->SubDialog()) d->gameObject()->SetActive(false);
  if (engine::Image* dialog = screen->DialogNewSkin()) {
    dialog->transform().SetLocalScale({0.9f, 0.9f, 1.0f});
    if (engine::Transform* at = _posShowCatBubble.Get()) dialog->transform().SetPosition(at->position());
  }
}

// How many coins the collect effect is asked for, not how much is paid: 3 gives 3, 5 to 10 give 5,
// 11 and more give 10. Zero or less gives 0, which makes the caller skip the effect.
int VERAddDisc::CalcCoinNumber(int totalScore) {
  if (totalScore > 10) return 10;
  if (totalScore < 5) return std::max(0, totalScore);
  return 5;
}

// Sets texts and starting values first, then chains the count, the stars, a pause of
// effectDuration, the coin effect and finally the talk bubble. Here onShowResultScreenCompleted
// runs only after the stars and the pause, and onCompleted comes from ShowCatTalkBubble.
void VERAddDisc::ShowResultScreen(Callback onCompleted, Callback onShowResultScreenCompleted, bool isHaveProgressItem) {
  ResetResultScreen();
  ResultScreen* screen = _resultScreen.Get();
  const int stars = RunStars();
  // Completed or not decides the texts; a completed two-star song is still a completed song.
  const bool win = screen ? screen->isCompleteSong : stars == 3;
  if (_bubbleWin) _bubbleWin->SetActive(win);
  if (_bubbleFail) _bubbleFail->SetActive(!win);
  const std::string title = win ? "message_complete_title" : "message_failed_title";
  if (win) {
    if (LocalizedFormat* sub = _subMess.Get()) {
      std::shared_ptr<ShopItemData> item = isHaveProgressItem ? ShopManager::GetProgressionItem() : nullptr;
      if (item) {
        const int progress = ShopManager::GetProgression(*item);
        // The screen advances the item only after the count, so the step still to come is included
        // here. With a price of 10, progress 9 reads as available, and progress 6 leaves 10 - 6 -
        // 1 = 3 to go.
        if (item->price == progress + 1) {
          sub->ChangeTranslationKey("progression_item_available_message");
        } else {
          sub->formatNumber = item->price - progress - 1;
          sub->ChangeTranslationKey("message_progression_suggestion", true);
        }
      } else {
        sub->ChangeTranslationKey("message_complete_subtitle");
      }
    }
  } else if (LocalizedFormat* sub = _subMess.Get()) {
    sub->ChangeTranslationKey("message_failed_subtitle");
  }
  if (LocalizedText* t = _endGameMessenger.Get()) t->ChangeTranslationKey(title);
  if (LocalizedText* t = _mainMessenger.Get()) t->ChangeTranslationKey(title);

  total_ = RunScore();
  const int oldBest = screen ? screen->HighestStarRecorded() : 0;
  // Without a screen the old amount is worked out backwards from the wallet, which already
  // includes the run: 120 now and a score of 20 give 100.
  coinsBefore_ = screen ? screen->CoinsBeforePayment() : CurrencyManager::GetCurrencyValue(CurrencyType::Coin) - total_;
  // The wallet holds the coins already; the home counter keeps the old amount until they land.
  SetHomeCoins(coinsBefore_);
  SetText(_txtPoint.Get(), 0);
  ShowSongDisc(oldBest, stars);

  engine::Ref<VERAddDisc> self(this);
  engine::Ref<engine::Text> point(_txtPoint);
  auto sfx = screen ? screen->ScoreCountingSfx() : nullptr;
  const std::string id = screen ? screen->TweenId() : std::string("ProcessResult");
  const int total = total_;
  auto afterStars = [self, total, isHaveProgressItem, onCompleted, onShowResultScreenCompleted] {
    VERAddDisc* view = self.Get();
    if (!view) return;
    engine::Tweens::DelayedCall(
        view->effectDuration,
        [self, total, isHaveProgressItem, onCompleted, onShowResultScreenCompleted] {
          VERAddDisc* view = self.Get();
          if (!view) return;
          if (onShowResultScreenCompleted) onShowResultScreenCompleted();
          // Passed to the coin effect as its continuation, and called directly when there are no
          // coins, no EffectManager or no score text, so the sequence still reaches its end.
          auto bubble = [self, onCompleted, isHaveProgressItem] {
            if (VERAddDisc* v = self.Get()) v->ShowCatTalkBubble(onCompleted, isHaveProgressItem);
          };
          const int coins = CalcCoinNumber(total);
          EffectManager* effects = EffectManager::instance.Get();
          if (coins == 0 || !effects || !view->_txtPoint) {
            bubble();
            return;
          }
          effects->ShowCollectCoinEffectInResultScreen(view->_txtPoint->transform(), view->coinsBefore_, total, coins,
                                                       bubble);
        },
        true)
        .SetTarget(view);
  };
  // Only the score text moves during this count; the home counter is left for the coin effect. The
  // tween carries the screen's TweenId, whereas the star and pause delays have only a target, so
  // acting on that id reaches the count but not the later stages.
  engine::Tweens::To<int>(
      this, nullptr, [point](int v) { SetText(point.Get(), v); }, total, CountDuration(total))
      .From(0)
      .SetDelay(kCountDelay)
      .SetEase(engine::Ease::Linear)
      .SetUpdate(true)
      .SetId(id)
      .OnStart([sfx] { SoundManager::PlaySound(sfx); })
      .OnComplete([self, point, total, oldBest, afterStars] {
        SetText(point.Get(), total);
        SoundManager::StopAllSounds();
        if (VERAddDisc* view = self.Get()) view->ShowStars(afterStars, oldBest);
      });
}

// Prepares the disc before the count. The picture already there stays if the song has no thumbnail
// name or its sprite is empty, and the name is cleared if there is no song.
void VERAddDisc::ShowSongDisc(int oldBest, int stars) {
  SongRef song = SongManager::GetCurrentSong();
  if (song && _imgDiscPreview) {
    const std::optional<std::string> thumbnail = SongManager::GetThumbnailSongName(*song);
    if (thumbnail && !thumbnail->empty()) {
      const engine::SpriteRegion sprite = popupkit::Sprite("Covers/" + *thumbnail);
      if (!sprite.empty()) _imgDiscPreview->SetSprite(sprite);
    }
  }
  if (ShineFXImage* shine = _shineHardLabel.Get()) shine->StartEffect();
  if (engine::Text* name = _txtDiscName.Get()) name->SetText(song ? song->name : std::string());
  for (size_t i = 0; i < _listStarUsed.size(); ++i) {
    // Old stars are lit beforehand only when the run beats the record. Best 1 and run 3 lights
    // star 0 now and leaves 1 and 2 to StarStep; best 3 and run 2 starts with all of them dark.
    if (StarUI* star = _listStarUsed[i].Get()) star->SetActive(oldBest < stars && static_cast<int>(i) < oldBest);
  }
}

// Must agree with the stars lit by ShowSongDisc: on a new record it goes on from the old best,
// otherwise it replays the run's stars from the first.
void VERAddDisc::ShowStars(Callback onCompleted, int highScore) {
  const int stars = RunStars();
  const bool showNew = highScore < stars;
  StarStep(showNew ? highScore : 0, stars, showNew, std::move(onCompleted));
}

// Runs until the widget list is used up, not just the run's stars; with two stars and three
// widgets, the third is skipped by the loop and the chain ends in that same call.
void VERAddDisc::StarStep(int i, int stars, bool showNew, Callback onCompleted) {
  // Stars at or beyond the run's count are passed over without a wait.
  while (i < static_cast<int>(_listStarUsed.size()) && i >= stars) {
    LogStar(i, stars);
    ++i;
  }
  if (i >= static_cast<int>(_listStarUsed.size())) {
    if (onCompleted) onCompleted();
    return;
  }
  LogStar(i, stars);
  ResultScreen* screen = _resultScreen.Get();
  if (screen) SoundManager::PlaySound(screen->StarSfx());
  if (StarUI* star = _listStarUsed[static_cast<size_t>(i)].Get()) {
    star->SetActive(true);
    star->Zoom();
  }
  EffectManager* effects = EffectManager::instance.Get();
  // The collect effect runs only for stars beyond the old best, and while a recorded star is still
  // pending in tempRecordedStar. Its callback adds one star to the text, so the total follows star
  // by star.
  if (showNew && ScoresManager::tempRecordedStar != 0 && effects && _mainDisc) {
    effects->ShowCollectStarEffectOnResultScreen(
        *_mainDisc, nullptr, [] { ScoresManager::UpdateTextStar(1); }, 1);
  }
  engine::Ref<VERAddDisc> self(this);
  engine::Tweens::DelayedCall(
      kStarInterval,
      [self, i, stars, showNew, onCompleted] {
        if (VERAddDisc* view = self.Get()) view->StarStep(i + 1, stars, showNew, onCompleted);
      },
      true)
      .SetTarget(this);
}

// The form without a record: it starts at the first star and leaves out the collect effect and the
// star total.
void VERAddDisc::ShowStars(Callback onCompleted) {
  PlainStarStep(0, RunStars(), std::move(onCompleted));
}

void VERAddDisc::PlainStarStep(int i, int stars, Callback onCompleted) {
  if (i >= stars || i >= static_cast<int>(_listStarUsed.size())) {
    if (onCompleted) onCompleted();
    return;
  }
  if (ResultScreen* screen = _resultScreen.Get()) SoundManager::PlaySound(screen->StarSfx());
  if (StarUI* star = _listStarUsed[static_cast<size_t>(i)].Get()) {
    star->SetActive(true);
    star->Zoom();
  }
  engine::Ref<VERAddDisc> self(this);
  engine::Tweens::DelayedCall(
      kStarInterval,
      [self, i, stars, onCompleted] {
        if (VERAddDisc* view = self.Get()) view->PlainStarStep(i + 1, stars, onCompleted);
      },
      true)
      .SetTarget(this);
}

void VERAddDisc::ShowViewEndResult(Callback onCompleted, bool isHaveProgressItem) {
  ShowCatTalkBubble(std::move(onCompleted), isHaveProgressItem);
}

// Swaps the main dialog for the closing ones. With a progression item the swap is scheduled
// without delay, otherwise after effectDuration. onCompleted doesn't wait for it: it runs as soon
// as the swap is scheduled.
void VERAddDisc::ShowCatTalkBubble(Callback onCompleted, bool isHaveProgressItem) {
  // With three stars and a progression item the main dialog still goes away, but the end and sub
  // dialogs are not brought in after it.
  const bool keepDialogs = RunStars() == 3 && isHaveProgressItem;
  engine::Ref<VERAddDisc> self(this);
  engine::Tweens::DelayedCall(
      isHaveProgressItem ? 0.0f : effectDuration,
      [self, keepDialogs] {
        VERAddDisc* view = self.Get();
        if (!view) return;
        auto after = [self, keepDialogs] {
          VERAddDisc* v = self.Get();
          if (!v || keepDialogs) return;
          if (AnimatedUI* d = v->_endGameDialog.Get()) d->Appear();
          if (AnimatedUI* d = v->_subDialog.Get()) d->Appear();
        };
        // The new dialogs wait for the main one to disappear; if there is none, they come in at
        // once.
        if (AnimatedUI* main = view->_mainDialog.Get()) {
          main->Disappear(after);
        } else {
          after();
        }
      },
      true)
      .SetTarget(this);
  if (onCompleted) onCompleted();
}

// Undoes the swap made by ShowCatTalkBubble, so that the same view can present another run.
// ShowResultScreen calls it first, before it sets texts and counters.
void VERAddDisc::ResetResultScreen() {
  if (AnimatedUI* d = _subDialog.Get()) d->Disappear();
  if (AnimatedUI* d = _endGameDialog.Get()) d->Disappear();
  if (AnimatedUI* d = _mainDialog.Get()) d->Appear();
  if (_txtPoint) _txtPoint->gameObject()->SetActive(true);
  EffectManager* effects = EffectManager::instance.Get();
  if (CurrencyManager* counter = effects ? effects->homeCoinCounter.Get() : nullptr) {
    counter->gameObject()->SetActive(true);
  }
}

// ---- SongThumbnailUI ----

void SongThumbnailUI::Show() {
  engine::Log::Error("Show:" + gameObject()->name());
  for (auto& a : animations) {
    if (AnimatedUI* element = a.Get()) element->Appear();
  }
}

void SongThumbnailUI::Hide() {
  for (auto& a : animations) {
    if (AnimatedUI* element = a.Get()) element->SetDisappear();
  }
}

// A null sprite keeps the current picture while the song is still replaced. Setting data also
// starts the disc turning, if there is one.
void SongThumbnailUI::SetData(std::shared_ptr<SongInfo> song, const engine::SpriteRegion* sprite) {
  songData = std::move(song);
  if (sprite && thumbnailSong) thumbnailSong->SetSprite(*sprite);
  if (disc) StartRotateDisc();
}

void SongThumbnailUI::StartRotateDisc() {
  if (AutoRotate* rotate = disc.Get()) rotate->SetEnabled(true);
}

// Turns the disc back to zero over 0.2 s and disables the rotation component in the same call, so
// that it isn't left running alongside the tween.
void SongThumbnailUI::StopRotateDisc() {
  AutoRotate* rotate = disc.Get();
  if (!rotate) return;
  engine::Tweens::RotateToZero(rotate->transform(), 0.2f).SetTarget(rotate);
  rotate->SetEnabled(false);
}
