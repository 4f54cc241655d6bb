/*
 * Fills a recycled song row from its song record and keeps the row current while it is enabled.
 * SetData stores the song and runs UpdateView, which asks the screens' hooks for the selection and
 * then sets badge, buttons, difficulty and score. Later changes arrive through the static events
 * joined in Subscribe; they reach all enabled rows, so a handler compares ids to learn whether its
 * own song is meant. NewSongItemView overrides some of these steps to add a thumbnail, a separator
 * line and a deferred layout pass. PlayButton stands apart and shows play or unlock for the song
 * it is given.
 */
#include "songs/screens/SongItemView.h"

#include <cmath>
#include <string_view>

#include "economy/ScoresManager.h"
#include "engine/Format.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/routine/Routine.h"
#include "engine/routine/Waits.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "run/scene/AutoRotate.h"
#include "services/AdsManager.h"
#include "services/ButtonID.h"
#include "shell/GameSystem.h"
#include "shell/StatesManager.h"
#include "songs/DownloadManager.h"
#include "songs/PreviewManager.h"
#include "songs/SongManager.h"
#include "track/EatableGenerator2.h"
#include "ui/AnimatedText.h"
#include "ui/ButtonBase.h"
#include "ui/ButtonManager.h"
#include "ui/PopupManager.h"
#include "ui/PopupWidgets.h"
#include "ui/StarWidgets.h"
#include "ui/StateWidgets.h"
#include "ui/audio/SoundManager.h"
#include "ui/base/NotificationCount.h"
#include "ui/layout/FlexibleSizeUI.h"
#include "ui/localization/LocalizedText.h"

namespace {

constexpr const char* kPlaySongKey = "button_play_song";

// A reference that is unset is skipped, so a row template may leave out parts it does not show.
void SetActive(const engine::Ref<engine::GameObject>& object, bool active) {
  if (engine::GameObject* o = object.Get()) o->SetActive(active);
}

// The button's whole game object is switched, which hides it rather than just blocking taps.
void SetActive(const engine::Ref<engine::Button>& button, bool active) {
  if (engine::Button* b = button.Get()) b->gameObject()->SetActive(active);
}

void SetActive(const engine::Ref<ButtonExtended>& button, bool active) {
  if (ButtonExtended* b = button.Get()) b->gameObject()->SetActive(active);
}

// Two videos watched of a price of five give "2/5".
std::string Fraction(int progress, int price) {
  return std::to_string(progress) + "/" + std::to_string(price);
}

// With no generator alive the stars count as placed; only a live generator can turn them off.
bool StarsPlaced() {
  EatableGenerator2* generator = EatableGenerator2::instance.Get();
  return !generator || generator->EnableStar();
}

// Waits while the row is parked out of the hierarchy, then one more frame, and lays its content
// out. It holds the row weakly: a row destroyed meanwhile ends it untouched.
engine::Routine UpdateContentLayout(engine::Ref<SongItemView> row) {
  while (row && !row->gameObject()->activeInHierarchy()) co_await engine::EndOfFrame();
  // The loop also ends when the row is gone, and the frame waited next can destroy it too, hence a
  // test after each wait.
  if (!row) co_return;
  co_await engine::EndOfFrame();
  if (!row) co_return;
  if (engine::RectTransform* content = row->content.Get())
    engine::LayoutRebuilder::ForceRebuildLayoutImmediate(*content);
}

}  // namespace

// ---- SongItemView ----

bool SongItemView::HasSong(const char* operation) const {
  if (songData) return true;
  engine::Log::Error(std::string("SongItemView.") + operation + ": the row has no song");
  return false;
}

// A null record unbinds the row silently, while a record of another kind is logged first. In both
// cases songData ends up null and no refresh follows, so the row keeps its former look until a
// song is bound.
void SongItemView::SetData(std::shared_ptr<ItemBaseData> record) {
  SongRef song = std::dynamic_pointer_cast<SongInfo>(record);
  if (record && !song) engine::Log::Error("SongItemView.SetData: " + record->id + " is not a song record");
  // The base gets the cast song and not the record, so that it and songData agree; the move below
  // must come after this call.
  ItemBaseView::SetData(song);
  songData = std::move(song);
  if (songData) UpdateView(false);
}

// The older style just stores the margin. NewSongItemView overrides this to move its edges.
void SongItemView::SetMargin(float margin, SongRowMargin) {
  Margin = margin;
}

void SongItemView::OnEnable() {
  Subscribe();
}

void SongItemView::OnDisable() {
  Unsubscribe();
}

// Normally a repeat of OnDisable, which the flag in Unsubscribe turns into nothing.
void SongItemView::OnDestroy() {
  Unsubscribe();
}

// The handlers capture a plain pointer to the row, so they have to be removed before it dies. The
// flag keeps a second enable from adding them twice, and passing this as the owner is what lets
// RemoveOwner find them.
void SongItemView::Subscribe() {
  if (subscribed_) return;
  subscribed_ = true;
  SongManager::OnSongSelected.Add([this](const SongRef& song) { OnSongSelected(song); }, this);
  DownloadManager::OnDownloadStart.Add([this](const std::string& id) { OnDownloadAudioStart(id); }, this);
  DownloadManager::OnDownloadProgress.Add([this](const std::string& id, float p) { OnDownloadProgress(id, p); }, this);
  DownloadManager::OnAudioDownloadComplete.Add(
      [this](const std::string& id, SongAudioClipPtr clip) { OnDownloadComplete(id, clip); }, this);
  AdsManager::OnAdLoadingStart.Add([this](std::string id) { OnAdLoadingStart(id); }, this);
  AdsManager::OnAdLoadingFinish.Add([this](std::string id) { OnAdLoadingFinish(id); }, this);
  // Through the overridable slots, so derived rows get the previews.
  PreviewManager::OnPreviewStart.Add([this](const SongRef& song) { PreviewManagerOnOnPreviewStart(song); }, this);
  PreviewManager::OnPreviewStop.Add([this](const SongRef& song) { PreviewManagerOnOnPreviewStop(song); }, this);
}

void SongItemView::Unsubscribe() {
  if (!subscribed_) return;
  subscribed_ = false;
  SongManager::OnSongSelected.RemoveOwner(this);
  DownloadManager::OnDownloadStart.RemoveOwner(this);
  DownloadManager::OnDownloadProgress.RemoveOwner(this);
  DownloadManager::OnAudioDownloadComplete.RemoveOwner(this);
  AdsManager::OnAdLoadingStart.RemoveOwner(this);
  AdsManager::OnAdLoadingFinish.RemoveOwner(this);
  PreviewManager::OnPreviewStart.RemoveOwner(this);
  PreviewManager::OnPreviewStop.RemoveOwner(this);
}

// The selection is settled first because UpdateSelectedState reads isSelected. The steps below are
// partly virtual, so a derived row's versions run from here.
void SongItemView::UpdateView(bool /*showEffect*/) {
  if (!HasSong("UpdateView")) return;
  if (AnimatedText* name = songName.Get()) name->SetText(songData->name);

  StatesManager* machine = StatesManager::instance.Get();
  const Hooks& h = hooks;
  // On the song list only that screen's hook is asked, even when it is not registered; in other
  // states the popup's hook answers. Without an answer isSelected keeps its value.
  if (machine && machine->gameState == StatesManager::GameState::SelectSong) {
    if (h.songListSelected) isSelected = h.songListSelected(songData->id);
  } else if (h.newSongsPopupSelected) {
    isSelected = h.newSongsPopupSelected(songData->id);
  }

  // An uncleared notification is needed in either case. hideRecordAndNotification removes just the
  // new-song reason, so a song with a reward available still gets its badge on such a row.
  const bool notCleared = !NotificationCount::IsNotificationCleared(NotificationType::NewSongs, songData->id);
  SetActive(badge, notCleared && ((!hideRecordAndNotification && songData->isNewSong) ||
                                  SongManager::IsSongRewardAvailable(*songData)));

  SetActive(starsGroup, StarsPlaced());
  // The recycled row may still show the download ring of the song it held before.
  SetActive(progressGroup, false);

  UpdateSelectedState();
  UpdateUnlocked();
  UpdateSongType();
  UpdateDifficulty();
  UpdateHighScore(songData->IsPlayable());
}

// Hands isSelected on to the colours, stars and text materials. The select icon stays off for
// selected rows as well.
void SongItemView::UpdateSelectedState() {
  SetActive(selectIcon, false);
  for (const auto& state : colorStateObjects) {
    if (ColorState* s = state.Get()) s->SetColor(isSelected);
  }
  for (const auto& star : _stars) {
    if (StarUI* s = star.Get()) s->SetSelected(isSelected);
  }
  for (const auto& material : materialStateObjects) {
    if (TMPMaterialStates* m = material.Get()) m->SetState(isSelected);
  }
}

// A null song deselects the row. Only the selection look is redone, as the rest of the row does
// not depend on it.
void SongItemView::OnSongSelected(const SongRef& song) {
  isSelected = song && songData && song->id == songData->id;
  UpdateSelectedState();
}

// With a price of 3, a progress of 1 reads "1/3", and a progress of 3 or more switches to the play
// label.
void SongItemView::SetWatchLabelProgress(int progress) {
  LocalizedText* label = watchLabel.Get();
  if (!label || !songData) return;
  if (progress < songData->price) {
    label->SetTextLocalized(Fraction(progress, songData->price));
  } else {
    label->ChangeTranslationKey(kPlaySongKey, true);
  }
}

// A playable song gets the play button, a locked one that an advertisement can unlock gets the
// watch button, and isFreeToPlayOneTime swaps the watch button for play although the song stays
// locked.
void SongItemView::UpdateUnlocked() {
  if (!HasSong("UpdateUnlocked")) return;
  SetActive(locked, false);
  // Resets the label first, since the row may still carry a fraction from its previous song.
  if (LocalizedText* label = watchLabel.Get()) label->ChangeTranslationKey(kPlaySongKey, false);

  const bool playable = songData->IsPlayable();
  SetActive(btnPlay, playable || isFreeToPlayOneTime);
  if (playable) {
    SetActive(btnWatch, false);
  } else {
    const bool byAd = songData->CanUnlockByAd();
    SetActive(btnWatch, byAd && !isFreeToPlayOneTime);
    // A one-video song keeps the plain label, because a count for it could say no more than "0/1".
    if (byAd && songData->IsAvailableForShowAds() && songData->price > 1) {
      unlockProgress = SongManager::GetUnlockProgress(songData->id);
      SetWatchLabelProgress(unlockProgress);
    }
  }
  UpdateHighScore(playable);
}

void SongItemView::UpdateUnlockProgress(int progress) {
  SetWatchLabelProgress(progress);
  unlockProgress = progress;
}

// The hide flag wins over playable and returns before any score is read. Otherwise both groups
// follow playable, and scores are fetched for playable songs alone.
void SongItemView::UpdateHighScore(bool playable) {
  if (hideRecordAndNotification) {
    SetActive(recordGroup, false);
    SetActive(highScore, false);
    return;
  }
  SetActive(recordGroup, playable);
  SetActive(highScore, playable);
  if (!playable || !songData) return;
  const int best = ScoresManager::GetHighScore(songData->id);
  // A negative score prints as dashes here, while a score of 0 prints as "0".
  if (engine::Text* text = highscoreTMP.Get()) text->SetText(best < 0 ? "---" : std::to_string(best));
  UpdateStarSprites(ScoresManager::GetStarHighScore(songData->id));
}

// Differs from UpdateHighScore in three ways: a score of 0 also prints as dashes, the number is
// hidden on the selected row, and a star record of 0 leaves the stars as they were.
void SongItemView::ShowHighscore() {
  if (!HasSong("ShowHighscore")) return;
  const int best = ScoresManager::GetHighScore(songData->id);
  if (engine::Text* text = highscoreTMP.Get()) {
    text->gameObject()->SetActive(!isSelected);
    text->SetText(best <= 0 ? "---" : std::to_string(best));
  }
  GameSystem::Log("Update star effect here too", LogLevel::Error);
  const int stars = ScoresManager::GetStarHighScore(songData->id);
  if (stars > 0) UpdateStarSprites(stars);
}

void SongItemView::UpdateStarSprites(int starRecord) {
  GameSystem::Log(engine::Format("Update star record = {0} of song {1}", starRecord, songData ? songData->id : ""),
                  LogLevel::Warning);
  // A record of 2 turns on the stars at index 0 and 1 and turns off the rest; a record of 0 clears
  // the whole set.
  for (size_t i = 0; i < _stars.size(); ++i) {
    if (StarUI* star = _stars[i].Get()) star->SetActive(static_cast<int>(i) < starRecord);
  }
}

// Needs songData to be set, as does UpdateDifficulty; UpdateView checks it before calling them.
void SongItemView::UpdateSongType() {
  SetActive(pattern, songData->catSong);
  SetActive(iconRoomReward, songData->unlockType == "RoomReward");
}

// Starts from easy, so a level that is neither "Hard" nor "Medium", including an empty one, is
// shown as easy.
void SongItemView::UpdateDifficulty() {
  const engine::SpriteRegion* sprite = &spriteEasyLevel;
  const char* key = "difficulty_easy";
  if (songData->level == "Hard") {
    sprite = &spriteHardLevel;
    key = "difficulty_hard";
  } else if (songData->level == "Medium") {
    sprite = &spriteMediumLevel;
    key = "difficulty_medium";
  }
  if (engine::Image* image = imgLevel.Get()) {
    image->SetSprite(*sprite);
    image->SetNativeSize();
  }
  if (LocalizedText* text = textLevel.Get()) text->ChangeTranslationKey(key, false);
}

// A refusal by the button manager stops everything, including the clearing of the badge. Without a
// manager the song goes straight to OnPlay.
void SongItemView::OnActionClick() {
  if (!HasSong("OnActionClick")) return;
  if (ButtonManager* guard = btnManager.Get()) {
    if (!guard->PublicButtonClicked(ButtonID::SongItem)) return;
    ClearNotification();
  }
  if (OnPlay) OnPlay(songData);
}

// A selected row ignores the tap, so its selection is not raised again. The badge is cleared
// before the button manager is asked, so a tap it refuses still counts as having seen the song.
void SongItemView::OnClick() {
  if (isSelected || !HasSong("OnClick")) return;
  ClearNotification();
  if (ButtonManager* guard = btnManager.Get(); guard && !guard->PublicButtonClicked(ButtonID::SongItem)) return;
  if (onClick) onClick(this);
}

void SongItemView::ClearNotification() {
  if (hideRecordAndNotification || !HasSong("ClearNotification")) return;
  // The clear comes before the recount and the category update, so that both run on the new state.
  NotificationCount::ClearNotification(NotificationType::NewSongs, songData->id);
  SongManager::CountNotificationNewSong();
  SetActive(badge, false);
  NotificationCount::UpdateByNotificationType(NotificationType::SongCategory);
}

// SongScreen::Show runs this on its bound rows each time the screen comes up; the flag is lowered
// before each check.
void SongItemView::UpdateFlexibleSize() {
  for (const auto& flexible : flexibleSizeObjects) {
    if (FlexibleSizeUI* f = flexible.Get()) {
      f->isUpdated = false;
      f->CheckUpdate();
    }
  }
}

// Speaks up just for locked songs that videos can unlock. The number named is the full price, not
// what is left of it.
void SongItemView::OnInformationClick() {
  if (!HasSong("OnInformationClick")) return;
  if (songData->IsPlayable() || !songData->CanUnlockByAd()) return;
  PopupManager::ShowNoticeWithoutTranslation(
      "Information", "This song will be unlocked after watching " + std::to_string(songData->price) + " video ads");
}

// The callback runs only for a price of exactly 1, where the row flips from watch to play at once.
// With another price the call refreshes unlockProgress and plays the rising sound.
void SongItemView::IncreaseUnlockProgress(const std::function<void()>& callback) {
  if (!HasSong("IncreaseUnlockProgress")) return;
  unlockProgress = SongManager::GetUnlockProgress(songData->id);
  if (songData->price != 1) {
    SoundManager::PlayIncreasingSfx();
    return;
  }
  SetActive(btnPlay, true);
  SetActive(btnWatch, false);
  SoundManager::PlayGetBonusSfx();
  if (callback) callback();
}

void SongItemView::SetButtonManager(ButtonManager* manager) {
  btnManager = engine::Ref<ButtonManager>(manager);
}

// Download events carry a request id, not a song id, so the song's preview id is derived for the
// comparison. Other downloads do not match and leave the ring alone.
bool SongItemView::IsPreviewRequest(const std::string& requestId) const {
  return songData && requestId == PreviewManager::GetPreviewId(songData->id);
}

void SongItemView::OnDownloadAudioStart(const std::string& requestId) {
  if (!IsPreviewRequest(requestId)) return;
  // The empty ring stays hidden until OnDownloadProgress reports more than 0.
  if (engine::Image* ring = downloadProgress.Get()) {
    ring->gameObject()->SetActive(false);
    ring->SetFillAmount(0.0f);
  }
  SetActive(progressGroup, true);
  SetActive(recordGroup, false);
}

void SongItemView::OnDownloadProgress(const std::string& requestId, float progress) {
  if (!IsPreviewRequest(requestId)) return;
  // Switched on again here because a row bound in mid-download missed the start event, and its
  // UpdateView had turned the group off.
  SetActive(progressGroup, true);
  if (engine::Image* ring = downloadProgress.Get()) {
    if (progress > 0.0f) ring->gameObject()->SetActive(true);
    ring->SetFillAmount(progress);
  }
}

void SongItemView::OnDownloadComplete(const std::string& requestId, const std::shared_ptr<const SongAudioClip>&) {
  if (!IsPreviewRequest(requestId)) return;
  SetActive(progressGroup, false);
  // Must precede UpdateHighScore, which takes the group away again for a locked song or a row that
  // hides records.
  SetActive(recordGroup, true);
  UpdateHighScore(songData->IsPlayable());
  UpdateUnlocked();
}

// The row's own song blocks its watch button while the advertisement loads. When another song
// starts loading, a button still blocked here is released; a row whose button was enabled is left
// alone.
void SongItemView::OnAdLoadingStart(const std::string& songId) {
  ButtonExtended* watch = btnWatch.Get();
  if (!watch || !songData) return;
  if (songId == songData->id) {
    watch->SetEnabled(false);
  } else if (!watch->isEnabled) {
    watch->SetEnabled(true);
    SetActive(btnPlay, false);
  }
}

void SongItemView::OnAdLoadingFinish(const std::string& songId) {
  if (!songData || songId != songData->id) return;
  if (ButtonExtended* watch = btnWatch.Get()) watch->SetEnabled(true);
  SetActive(btnPlay, false);
}

// The older style shows nothing for previews. The slots exist so that a derived row only has to
// override them, as Subscribe already routes the events here.
void SongItemView::PreviewManagerOnOnPreviewStop(const SongRef&) {}

void SongItemView::PreviewManagerOnOnPreviewStart(const SongRef&) {}

// ---- NewSongItemView ----

void NewSongItemView::SetMargin(float margin, SongRowMargin) {
  // Compared with the last applied margin, so tiny steps add up: from 20, a change to 20.05 is
  // ignored, but a following 20.12 is applied.
  if (std::abs(margin - Margin) <= kMarginStep) return;
  Margin = margin;
  if (engine::RectTransform* r = rect.Get()) {
    // Both edges move inwards, so on a stretched row a margin of 24 takes 48 units off the width.
    r->SetOffsetMin({margin, 0.0f});
    r->SetOffsetMax({-margin, 0.0f});
    engine::LayoutRebuilder::ForceRebuildLayoutImmediate(*r);
  }
}

// Losing the selection stops the spin, but gaining it does not start one; that waits for the
// preview to start.
void NewSongItemView::UpdateSelectedState() {
  SongItemView::UpdateSelectedState();
  if (!isSelected) StopRotateThumbnail();
}

// Replaces the base version without calling it: no score text is written, and the stars are
// updated for locked songs too. Switching the group can change the content's size, so a layout
// pass follows.
void NewSongItemView::UpdateHighScore(bool playable) {
  SetActive(recordGroup, playable);
  if (songData) UpdateStarSprites(ScoresManager::GetStarHighScore(songData->id));
  StartContentLayout();
}

void NewSongItemView::StartContentLayout() {
  // One pending layout per row: a recycled row rebound many times while parked waits once.
  if (layoutRoutine_ && engine::IsRoutineRunning(layoutRoutine_)) return;
  engine::Routine routine = UpdateContentLayout(engine::Ref<SongItemView>(this));
  // On the core object, so the wait survives the row being parked out of the hierarchy.
  if (GameSystem* core = GameSystem::Instance.Get(); core && core->isActiveAndEnabled()) {
    layoutRoutine_ = engine::StartRoutine(core, std::move(routine));
  } else {
    layoutRoutine_ = engine::StartGlobalRoutine(std::move(routine));
  }
}

bool NewSongItemView::IsLayoutPending() const {
  return layoutRoutine_ && engine::IsRoutineRunning(layoutRoutine_);
}

// The pending layout is stopped first; the base call is still needed to leave the events.
void NewSongItemView::OnDestroy() {
  if (layoutRoutine_) engine::StopRoutine(layoutRoutine_);
  layoutRoutine_ = {};
  SongItemView::OnDestroy();
}

void NewSongItemView::UpdateView(bool showEffect) {
  SongItemView::UpdateView(false);
  (void)showEffect;
  if (!songData) return;
  if (engine::Image* image = imgThumbnail.Get()) {
    const std::optional<std::string> name = SongManager::GetThumbnailSongName(*songData);
    if (name && !name->empty()) {
      // The table names pictures by resource path; the kit looks them up under Sprites/.
      constexpr std::string_view kSprites = "Sprites/";
      // A name such as "Sprites/Covers/a" is looked up as "Covers/a"; one without the prefix is
      // used as it stands.
      image->SetSprite(popupkit::Sprite(name->starts_with(kSprites) ? name->substr(kSprites.size()) : *name));
    } else {
      image->SetSprite(defaultThumbnail);
    }
  }
  // The start event may have passed before this row was bound to the song, so the spin is picked
  // up here.
  if (PreviewManager::IsSongPreview(songData)) StartRotateThumbnail();
  // Reads dataIndex, so SetDataIndex has to come before SetData. The row at index 0 has no line.
  SetActive(line, dataIndex > 0);
}

void NewSongItemView::PreviewManagerOnOnPreviewStart(const SongRef& song) {
  if (song && songData && song->id == songData->id) StartRotateThumbnail();
}

void NewSongItemView::PreviewManagerOnOnPreviewStop(const SongRef& song) {
  if (song && songData && song->id == songData->id) StopRotateThumbnail();
}

void NewSongItemView::StartRotateThumbnail() {
  if (AutoRotate* rotator = thumbnailAutoRotate.Get()) rotator->SetEnabled(true);
  SetActive(coverThumbnail, true);
}

void NewSongItemView::StopRotateThumbnail() {
  if (AutoRotate* rotator = thumbnailAutoRotate.Get()) {
    // The rotator is switched off before the tween starts; otherwise both would turn the same
    // transform.
    rotator->SetEnabled(false);
    engine::Tweens::RotateToZero(rotator->transform(), kSpinStopSeconds);
  }
  SetActive(coverThumbnail, false);
}

// ---- PlayButton ----

void PlayButton::ShowIcons(bool playable) {
  if (engine::GameObject* icon = iconPlay.Get()) icon->SetActive(playable);
  if (engine::GameObject* icon = iconVideo.Get()) icon->SetActive(!playable);
}

void PlayButton::SetLabel(const std::string& text) {
  // Through the translated text when there is one, so a language change keeps the literal.
  if (LocalizedText* localized = _localizedText.Get()) {
    localized->SetTextLocalized(text);
  } else if (engine::Text* t = label.Get()) {
    t->SetText(text);
  }
}

// A null song is logged and the button keeps its last look.
void PlayButton::SetData(const SongRef& song) {
  if (!song) {
    engine::Log::Error("PlayButton.SetData: no song");
    return;
  }
  const bool playable = song->IsPlayable();
  SetLabel(playable ? "Play" : "Unlock");
  ShowIcons(playable);
}

// Changes the label only through the translated text; without one, just the icons follow the song.
void PlayButton::SetDataLocalization(const SongRef& song) {
  if (!song) {
    engine::Log::Error("PlayButton.SetDataLocalization: no song");
    return;
  }
  const bool playable = song->IsPlayable();
  if (LocalizedText* localized = _localizedText.Get()) {
    localized->ChangeTranslationKey(playable ? "button_play_next_song" : "button_unlock_general", true);
  }
  ShowIcons(playable);
}
