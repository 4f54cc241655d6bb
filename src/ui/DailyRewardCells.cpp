/*
 * Draws the slots of the daily reward week: the coin cells, the special cat-or-coins cell and the
 * icon of its claim button. The cells decide nothing about rewards; their owner calls a ChangeTo
 * method, which stores the state and switches covers, glow, ticks and buttons to match. The
 * special cell also asks DailyRewardManager whether coins replace the cat, and redraws when that
 * manager announces a change. Widget references are checked before use, so a cell with parts left
 * out still works.
 */
#include "ui/DailyRewardCells.h"

#include <string_view>

#include "economy/CurrencyManager.h"
#include "economy/DailyRewardManager.h"
#include "economy/ShopItemData.h"
#include "engine/Format.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "run/CharacterAnimation.h"
#include "run/scene/AutoRotate.h"
#include "shell/GameSystem.h"
#include "ui/ButtonBase.h"
#include "ui/PopupWidgets.h"
#include "ui/StateWidgets.h"
#include "ui/audio/SoundManager.h"
#include "ui/localization/LocalizedFormat.h"
#include "ui/localization/LocalizedText.h"

namespace {

void SetShown(const engine::Ref<engine::GameObject>& object, bool shown) {
  if (engine::GameObject* o = object.Get()) o->SetActive(shown);
}

template <class T>
void SetShown(const engine::Ref<T>& component, bool shown) {
  if (T* c = component.Get()) c->gameObject()->SetActive(shown);
}

// The records name pictures by resource path; the kit knows the sprites under Sprites/.
engine::SpriteRegion RecordSprite(const std::string& path) {
  static constexpr std::string_view kRoot = "Sprites/";
  // The root is cut off before the lookup: "Sprites/cats/a" is looked up as "cats/a". Other paths
  // become the region's texture unchanged.
  if (path.starts_with(kRoot)) return popupkit::Sprite(path.substr(kRoot.size()));
  engine::SpriteRegion region;
  region.texture = path;
  return region;
}

// An empty path keeps the current picture. The native size is applied after the sprite, since it
// depends on the sprite just set.
void SetPicture(const engine::Ref<engine::Image>& image, const std::string& path) {
  engine::Image* picture = image.Get();
  if (!picture || path.empty()) return;
  picture->SetSprite(RecordSprite(path));
  picture->SetNativeSize();
}

}  // namespace

// RewardUI ---------------------------------------------------------------------------------------

void RewardUI::Initiate(int dayCount, int amount) {
  // Holds the number shown to the player, which the popup passes counting from 1; the slot that
  // OnClick stores is dayProcessRewardUI.
  rewardIndex = dayCount;
  if (LocalizedText* text = _rewardAmountText.Get()) text->SetTextLocalized(CurrencyManager::FormatN0(amount));
  // A missed cell keeps its "Missed" instead of the day.
  if (auto* day = dynamic_cast<LocalizedFormat*>(_dayCountText.Get()); day && _rewardUIState != RewardUIState::Missed) {
    // The cast gives null both for an absent label and for one that is not a LocalizedFormat, so
    // neither gets here.
    day->SetFormatNumber(dayCount);
    day->ChangeTranslationKey("daily_reward_day", true);
  }
}

// The slot is saved before onClick runs, so the callback already finds this cell's day under
// KEY_SELECTED_DAY.
void RewardUI::OnClick() {
  SoundManager::PlayClickSfx();
  engine::PlayerPrefs::SetInt(DailyRewardManager::KEY_SELECTED_DAY, dayProcessRewardUI);
  engine::PlayerPrefs::Save();
  if (onClick) onClick();
}

// Passing true does not force the button on: a Locked or Claimed cell stays untappable.
void RewardUI::SetClickable(bool clickable) {
  SetButton(clickable && (_rewardUIState == RewardUIState::Available || _rewardUIState == RewardUIState::Missed));
}

void RewardUI::SetGlow(bool shown) {
  AutoRotate* glow = _effectAutoRotate.Get();
  if (!glow) return;
  glow->gameObject()->SetActive(shown);
  glow->rotateVector = {0, 0, shown ? kGlowSpin : 0.0f};
  // Turns the glow back upright, so the next one does not start at the angle where the last
  // stopped.
  if (!shown) glow->transform().SetLocalRotation(0);
}

void RewardUI::SetButton(bool interactable) {
  if (engine::Button* b = button.Get()) b->SetInteractable(interactable);
}

// Has no early return, unlike the other looks: a new cell already has the state Locked, and a
// return would leave its widgets undrawn.
void RewardUI::ChangeToLocked() {
  _rewardUIState = RewardUIState::Locked;
  if (ColorState* c = titleColor.Get()) c->SetColor(false);
  if (ColorState* c = _backgroundColorState.Get()) c->SetColor(false);
  SetShown(_rewardedOverlay, false);
  SetGlow(false);
  SetShown(_unavailableCover, true);
  SetShown(_missedImage, false);
  SetShown(iconAd, false);
  SetShown(_rewardImage, true);
  SetShown(_rewardAmountText, true);
  SetButton(false);
}

// A repeated call changes nothing, so it does not switch on a button that SetClickable(false) has
// turned off.
void RewardUI::ChangeToAvailable() {
  if (_rewardUIState == RewardUIState::Available) return;
  GameSystem::Log("avaialbe", LogLevel::Debug);
  _rewardUIState = RewardUIState::Available;
  if (ColorState* c = titleColor.Get()) c->SetColor(false);
  if (ColorState* c = _backgroundColorState.Get()) c->SetColor(true);
  SetShown(_rewardedOverlay, false);
  SetGlow(true);
  SetShown(_unavailableCover, false);
  SetShown(_missedImage, false);
  SetShown(iconAd, false);
  SetShown(_rewardImage, true);
  SetShown(_rewardAmountText, true);
  SetButton(true);
}

// Leaves the reward picture and amount as they were, and puts the overlay and the cover on.
void RewardUI::ChangeToClaimed() {
  if (_rewardUIState == RewardUIState::Claimed) return;
  _rewardUIState = RewardUIState::Claimed;
  if (ColorState* c = titleColor.Get()) c->SetColor(false);
  if (ColorState* c = _backgroundColorState.Get()) c->SetColor(false);
  SetShown(_rewardedOverlay, true);
  SetGlow(false);
  SetShown(_unavailableCover, true);
  SetShown(_missedImage, false);
  SetShown(iconAd, false);
  SetButton(false);
}

// The label is written before the early return, so it is renewed even when the cell is already
// Missed. The look is that of an open slot with the missed mark and the ad icon added.
void RewardUI::ChangeToMissed() {
  if (LocalizedText* day = _dayCountText.Get()) day->SetTextLocalized("Missed");
  if (_rewardUIState == RewardUIState::Missed) return;
  GameSystem::Log("available", LogLevel::Debug);
  _rewardUIState = RewardUIState::Missed;
  if (ColorState* c = titleColor.Get()) c->SetColor(true);
  if (ColorState* c = _backgroundColorState.Get()) c->SetColor(true);
  SetShown(_rewardedOverlay, false);
  SetGlow(true);
  SetShown(_unavailableCover, false);
  SetShown(_missedImage, true);
  SetShown(iconAd, true);
  SetShown(_rewardImage, true);
  SetShown(_rewardAmountText, true);
  SetButton(true);
}

// ButtonCollectSpecialReward ----------------------------------------------------------------------

void ButtonCollectSpecialReward::ShowIconMeow(bool isShowIconMeow) {
  SetShown(iconMeow, isShowIconMeow);
  SetShown(iconCoin, !isShowIconMeow);
  // The sound follows the same choice as the icon, so both change together.
  if (ButtonExtended* b = buttonExtended.Get()) b->SetSfx(isShowIconMeow ? soundCat : soundCoin);
}

// SpecialRewardUI --------------------------------------------------------------------------------

std::string SpecialRewardUI::CoinsTitle() {
  return engine::Format("{0} coins", DailyRewardManager::COIN_SPECIAL_REWARD_AMOUNT);
}

// Listens only while enabled; a change announced in between is picked up by the next call that
// redraws the cell.
void SpecialRewardUI::OnEnable() {
  DailyRewardManager::OnSpecialRewardUpdated->Add([this] { UpdateRewardUI(); }, this);
}

void SpecialRewardUI::OnDisable() {
  DailyRewardManager::OnSpecialRewardUpdated->RemoveOwner(this);
}

// Without a manager the cat side is shown. In coin mode the title is overwritten too, while in cat
// mode it is left to UpdateCatSkinImage.
void SpecialRewardUI::UpdateRewardUI() {
  const DailyRewardManager* manager = DailyRewardManager::instance.Get();
  const bool coins = manager && manager->UseDefaultCoinForSpecialReward();
  if (ButtonCollectSpecialReward* b = buttonSpecialReward.Get()) b->ShowIconMeow(!coins);
  SetShown(_coinUI, coins);
  SetShown(_catUI, !coins);
  if (coins) {
    if (LocalizedText* t = title.Get()) t->SetTextLocalized(CoinsTitle());
  }
}

// Takes over the cat's pictures and title and remembers it for the claimed look; a null cat keeps
// the previous one. UpdateRewardUI comes last so that in coin mode its title replaces the cat's.
void SpecialRewardUI::UpdateCatSkinImage(const std::shared_ptr<CharacterData>& cat, bool) {
  if (cat) {
    shownCat_ = cat;
    SetPicture(_catImage, cat->previewImage);
    SetPicture(_catLocked, cat->previewLocked);
    if (LocalizedText* t = title.Get()) {
      if (!cat->localizedKey.empty()) {
        // The plain title goes along with the key as the native text; a cat without a key shows
        // its title directly.
        t->ChangeTranslationKeyWithNativeText(cat->localizedKey, cat->title);
      } else {
        t->SetTextLocalized(cat->title);
      }
    }
  }
  UpdateRewardUI();
}

void SpecialRewardUI::SetBackground(bool active) {
  if (engine::Image* background = _specialRewardBackgroundImage.Get())
    background->SetSprite(active ? _activeBackgroundSprite : _inactiveBackgroundSprite);
}

// Shows the still picture and hides the animated cat, which belongs to the claimed look. Both
// effects are switched on whichever reward is offered.
void SpecialRewardUI::ChangeToAvailable() {
  if (_state == RewardUIState::Available) return;
  UpdateRewardUI();
  _state = RewardUIState::Available;
  SetBackground(true);
  SetShown(_catLocked, false);
  SetShown(_catImage, true);
  if (CharacterAnimation* cat = character.Get()) cat->gameObject()->SetActive(false);
  SetShown(shadow, true);
  SetShown(_effectCat, true);
  SetShown(_effectCoin, true);
  SetShown(_tick, false);
  if (LocalizedText* d = description.Get()) d->ChangeTranslationKey("button_reward_cat_available");
}

// Hand the right cat to UpdateCatSkinImage before this call: the animated cat takes its skin from
// shownCat_, and a repeated call returns early without changing it. With no cat remembered, the
// still pictures are hidden and no animated cat is started.
void SpecialRewardUI::ChangeToClaimed() {
  if (_state == RewardUIState::Claimed) return;
  _state = RewardUIState::Claimed;
  const DailyRewardManager* manager = DailyRewardManager::instance.Get();
  const bool coins = manager && manager->UseDefaultCoinForSpecialReward();
  if (!coins) {
    SetShown(_catLocked, false);
    SetShown(_catImage, false);
    if (CharacterAnimation* cat = character.Get(); cat && shownCat_) {
      cat->gameObject()->SetActive(true);
      cat->SetSkin(shownCat_);
      cat->IdleStart(true);
    }
    SetShown(_effectCat, false);
    SetShown(_tick, true);
    if (LocalizedText* d = description.Get()) d->ChangeTranslationKey("button_reward_cat_claimed");
  } else {
    SetShown(_effectCoin, false);
    SetShown(_tick, true);
    if (LocalizedText* t = title.Get()) t->SetTextLocalized(CoinsTitle());
  }
}

// Redraws on every call because Locked is also the initial state. UpdateRewardUI runs first to
// choose between the cat and coin sides.
void SpecialRewardUI::ChangeToLocked() {
  _state = RewardUIState::Locked;
  SetBackground(false);
  UpdateRewardUI();
  SetShown(_catLocked, true);
  SetShown(shadow, true);
  if (CharacterAnimation* cat = character.Get()) cat->gameObject()->SetActive(false);
  SetShown(_catImage, false);
  SetShown(_effectCat, false);
  SetShown(_effectCoin, false);
  SetShown(_tick, false);
  if (LocalizedText* d = description.Get()) d->ChangeTranslationKey("button_reward_cat_unavailable");
}
