/*
 * Shows one shop item in a cell and carries out the taps on it. SetData stores the record and runs
 * UpdateView, which reads ownership and progress from ShopManager and hands the result to the
 * virtual UpdateUnlockState; the cat cell extends that step with an animated figure. Taps enter
 * through OnSelectClick and OnUnlockClick, and an unlock is written to ShopManager before the
 * looks and the owner's callbacks follow. A cell can be gone by the time a sound, video or tween
 * reports back, so those callbacks hold a Ref and test it first.
 */
#include "economy/screens/ShopItemView.h"

#include <algorithm>
#include <string>

#include "economy/ShopManager.h"
#include "economy/ThemeManager.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/system/Random.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "events/SeasonalEventManager.h"
#include "run/CharacterAnimation.h"
#include "services/AdsManager.h"
#include "services/AnalyticsManager.h"
#include "shell/GameSystem.h"
#include "shell/SettingManager.h"
#include "shell/StatesManager.h"
#include "ui/ButtonBase.h"
#include "ui/PopupManager.h"
#include "ui/PopupWidgets.h"
#include "ui/StateWidgets.h"
#include "ui/audio/SoundManager.h"
#include "ui/base/NotificationCount.h"
#include "ui/localization/LocalizedText.h"

namespace {

// The days claimed on the daily reward track.
constexpr const char* kDailyRewardClaimedDays = "dailyReward.ClaiedDay";

// Switches the whole object that carries the component, not just the component. An unset reference
// is skipped, so a cell layout may leave out parts it does not use.
template <class C>
void Show(const engine::Ref<C>& part, bool shown) {
  if (C* c = part.Get()) c->gameObject()->SetActive(shown);
}

// For a Ref to a GameObject this overload wins over the template, which would look for a
// gameObject() on the GameObject itself.
void Show(const engine::Ref<engine::GameObject>& part, bool shown) {
  if (engine::GameObject* go = part.Get()) go->SetActive(shown);
}

bool IsGameState(StatesManager::GameState state) {
  StatesManager* machine = StatesManager::instance.Get();
  return machine && machine->gameState == state;
}

// The item records name pictures by resource path; the sprite list knows their borders and scale.
engine::SpriteRegion ItemSprite(const std::string& path) {
  static constexpr std::string_view kRoot = "Sprites/";
  // "Sprites/shop/cat" is looked up as "shop/cat". A path without the prefix becomes a region with
  // only its texture set, and the other fields keep their defaults.
  if (path.starts_with(kRoot)) return popupkit::Sprite(path.substr(kRoot.size()));
  engine::SpriteRegion region;
  region.texture = path;
  return region;
}

void SetPicture(const engine::Ref<engine::Image>& image, const std::string& path) {
  engine::Image* picture = image.Get();
  if (!picture) return;
  // The sprite goes in first because the native size is taken from it.
  picture->SetSprite(ItemSprite(path));
  picture->SetNativeSize();
}

}  // namespace

// ShopItemView -----------------------------------------------------------------------------------

void ShopItemView::SetData(std::shared_ptr<ItemBaseData> record) {
  ItemBaseView::SetData(record);
  auto item = std::dynamic_pointer_cast<ShopItemData>(data);
  // A record that is not a shop item stops here, before _data, the object's name or the looks
  // change.
  if (!item) return;
  // The pointer is shared, not the record copied: a price changed through _data is seen by
  // everyone who holds the same record.
  _data = std::move(item);
  gameObject()->SetName(_data->id);
  UpdateView();
}

bool ShopItemView::IsOwned() const {
  return _data && ShopManager::IsItemUnlocked(*_data, _data->itemType == ListItemType::Decoration);
}

void ShopItemView::SetTitleText() {
  if (!_data) return;
  // A translation key is used only when there is a LocalizedText to take it. Otherwise the
  // record's plain title is written, through the LocalizedText if the cell has one and straight
  // into the Text if not.
  if (!_data->localizedKey.empty() && localizedTitle) {
    localizedTitle->ChangeTranslationKey(_data->localizedKey);
  } else if (engine::Text* text = title.Get()) {
    if (LocalizedText* localized = localizedTitle.Get()) {
      // A literal keeps the translated text from putting an old key back.
      localized->SetTextLocalized(_data->title);
    } else {
      text->SetText(_data->title);
    }
  } else if (LocalizedText* localized = localizedTitle.Get()) {
    localized->SetTextLocalized(_data->title);
  }
}

void ShopItemView::UpdateView() {
  if (!_data) return;
  SetTitleText();
  // Both flags must be set before UpdateUnlockState runs, because the button style and the
  // progress label read isAvailable. With a price of 5, a count of 3 leaves it false and a count
  // of 5 makes it true; the UnlockAllItems setting makes it true at any count.
  isUnlocked = IsOwned();
  isAvailable = SettingManager::GetBool(SettingManager::SettingName::UnlockAllItems) ||
                ShopManager::GetProgression(*_data) >= _data->price;
  SetPicture(previewImage, _data->previewImage);
  SetPicture(previewLocked, _data->previewLocked);
  UpdateNotification();
  // Virtual, so a cat cell also updates its figure here.
  UpdateUnlockState(isUnlocked);
}

void ShopItemView::UpdateNotification() {
  if (!_data) return;
  Show(notification, ShopManager::CheckNotification(*_data));
}

// Works in three layers: the parts common to all kinds, then the look of the unlock kind, then the
// progress state. Later layers overwrite earlier ones, so their order matters. An owned item needs
// only the first layer and returns early.
void ShopItemView::UpdateUnlockState(bool unlocked) {
  if (!_data) return;
  const bool onEventShelf = isEventItemOnEventShelf;
  const ItemUnlockType kind = _data->unlockType;
  Show(_buttonSelect, unlocked);
  Show(buttonUnlock, !unlocked && !onEventShelf);
  if (onEventShelf) OnUpdateCharacterState.Invoke(unlocked);
  Show(iconLock, !unlocked && !onEventShelf);
  if (engine::Image* picture = previewImage.Get()) picture->SetColor(unlocked ? engine::Color::White() : colorLocked);
  for (const auto& part : lockObjects) Show(part, !unlocked && kind != ItemUnlockType::Free);
  for (const auto& state : lockingStates) {
    if (state) state->SetState(unlocked);
  }
  if (unlocked) {
    // A progression item shown here before may have left the picture partly filled.
    if (engine::Image* picture = previewImage.Get()) picture->SetFillAmount(1.0f);
    return;
  }

  ButtonExtended* button = buttonUnlock.Get();
  // The NotAvailable case below disables the button, so it is enabled again before the kind is
  // looked at.
  if (button) button->SetEnabled(true);
  if (SpriteStates* style = unlockSprite.Get()) style->SetState(false);
  // A reused cell must not keep the icon or the label of the item it showed before.
  Show(buttonIcon, true);
  if (LocalizedText* label = buttonLabel.Get()) label->ChangeTranslationKey("button_unlock_general");
  auto setIcon = [this](const engine::SpriteRegion& sprite) {
    if (engine::Image* icon = buttonIcon.Get()) icon->SetSprite(sprite);
  };
  const bool isCharacter = _data->itemType == ListItemType::Character;
  switch (kind) {
    case ItemUnlockType::Free:
      // A free decoration still has to be claimed, so it is locked but must look open: this undoes
      // the dark tint, the lock icon and the locked states set above. Free items of other types
      // keep the general look.
      if (_data->itemType == ListItemType::Decoration) {
        Show(buttonIcon, false);
        if (LocalizedText* label = buttonLabel.Get()) label->ChangeTranslationKey("free");
        if (SpriteStates* style = unlockSprite.Get()) style->SetState(false);
        for (const auto& state : lockingStates) {
          if (state) state->SetState(true);
        }
        if (engine::Image* picture = previewImage.Get()) picture->SetColor(engine::Color::White());
        Show(iconLock, false);
      }
      break;
    case ItemUnlockType::Currency:
      setIcon(spriteCoin);
      // The price is written as a literal, since a number has no translation key.
      if (LocalizedText* label = buttonLabel.Get()) label->SetTextLocalized(std::to_string(_data->price));
      if (SpriteStates* style = unlockSprite.Get()) style->SetState(false);
      break;
    case ItemUnlockType::Ads:
      setIcon(spriteVideo);
      if (LocalizedText* label = buttonLabel.Get()) {
        // Ads is also one of progressionUnlockTypes, so UpdateProgression sets this label again
        // from the count at the end.
        label->ChangeTranslationKey(isCharacter ? "button_unlock" : "button_unlock_general");
      }
      if (SpriteStates* style = unlockSprite.Get()) style->SetState(true);
      break;
    case ItemUnlockType::Progression:
      if (SpriteStates* style = unlockSprite.Get()) style->SetState(isAvailable);
      break;
    case ItemUnlockType::NotAvailable:
      if (button) button->SetEnabled(false);
      Show(iconLock, false);
      Show(buttonIcon, false);
      break;
    case ItemUnlockType::DailyReward: setIcon(spriteCalendar); break;
    case ItemUnlockType::RoomReward: setIcon(spriteThemeReward); break;
    case ItemUnlockType::EventAds:
      setIcon(spriteVideo);
      if (SpriteStates* style = unlockSprite.Get()) style->SetState(true);
      break;
    case ItemUnlockType::EventReward:
    case ItemUnlockType::None: break;
  }
  // Runs last because its icon and label, such as "2/5", replace those chosen in the switch.
  if (std::find(progressionUnlockTypes.begin(), progressionUnlockTypes.end(), kind) != progressionUnlockTypes.end()) {
    UpdateProgression();
  }
}

// Redraws only the progress parts, so a video that raised the count can refresh the cell without a
// full UpdateView. It reads the count anew but relies on isAvailable as UpdateView left it, except
// for a daily reward, which can turn it on here.
void ShopItemView::UpdateProgression() {
  if (!_data) return;
  const int count = ShopManager::GetProgression(*_data);
  auto setIcon = [this](const engine::SpriteRegion& sprite) {
    if (engine::Image* icon = buttonIcon.Get()) icon->SetSprite(sprite);
  };
  switch (_data->unlockType) {
    case ItemUnlockType::DailyReward:
      setIcon(spriteCalendar);
      // With 5 days claimed, a price of 4 counts as reached and becomes 0, while a price of 5 does
      // not. The change is made in the shared record, not just in this cell.
      if (_data->price < engine::PlayerPrefs::GetInt(kDailyRewardClaimedDays, 0)) {
        _data->price = 0;
        isAvailable = true;
      }
      break;
    case ItemUnlockType::Progression: {
      // Remote pricing may set a price of 0: nothing is left to collect, so the picture is full.
      const float fill = _data->price <= 0 ? 1.0f : static_cast<float>(count) / static_cast<float>(_data->price);
      if (engine::Image* picture = previewImage.Get()) picture->SetFillAmount(fill);
      // Once the songs are collected, the unlock button leads to a reward video, so the icon
      // changes to match.
      setIcon(isAvailable ? spriteVideo : spriteSong);
      break;
    }
    case ItemUnlockType::Ads:
    case ItemUnlockType::EventAds: setIcon(spriteVideo); break;
    default: break;
  }
  LocalizedText* label = buttonLabel.Get();
  if (!label) return;
  const std::string unlockKey = _data->itemType == ListItemType::Character ? "button_unlock" : "button_unlock_general";
  // A price of 1 shows words instead of "0/1". Higher prices show the counter, for example "2/5",
  // until the item is available.
  if (_data->price == 1) {
    label->ChangeTranslationKey(isAvailable ? unlockKey : "button_unlock_general");
  } else if (!isAvailable) {
    label->SetTextLocalized(std::to_string(count) + "/" + std::to_string(_data->price));
  } else {
    label->ChangeTranslationKey(unlockKey);
  }
}

// Ownership is read afresh, not taken from isUnlocked. With isCheckUnlocked set, an item not owned
// returns before isSelected changes. Without it, such an item can become the selected one as a
// preview, but the selection mark still needs both. A null selectedItem clears the selection.
void ShopItemView::UpdateSelected(const ShopItemDataPtr& selectedItem, bool isCheckUnlocked) {
  if (!_data) return;
  const bool owned = IsOwned();
  if (isCheckUnlocked && !owned) return;
  // Compares ids, so a different record object with the same id still matches.
  isSelected = selectedItem && selectedItem->id == _data->id;
  if (!selectedUI) {
    engine::Log::Error("selectedUI is null on object: " + gameObject()->name() + " / data:" + _data->id);
  }
  if (!owned && isEventItemOnEventShelf) {
    Show(_buttonSelect, false);
    Show(selectedUI, false);
  } else {
    Show(selectedUI, owned && isSelected);
    Show(_buttonSelect, owned && !isSelected);
  }
  for (const auto& state : spriteStates) {
    if (state) state->SetState(isSelected && owned);
  }
}

void ShopItemView::OnSelectClick() {
  if (!_data) return;
  // An unavailable item only clicks: its badge stays and no selection is reported.
  if (_data->unlockType == ItemUnlockType::NotAvailable) {
    SoundManager::PlayClickSfx();
    return;
  }
  ClearNotification();
  PlayMeowSound();
  // Must come before OnSelected: the owner's callback there may run UpdateSelected, and isSelected
  // would then hide that this was a first preview.
  if (!isSelected && IsGameState(StatesManager::GameState::Shop) && !IsOwned()) {
    AnalyticsManager::SendEventOnShopItemPreview(*_data);
  }
  OnSelected();
}

// Each unlock kind either finishes here, is refused with a message, or goes on to the reward
// video. Coins and free items finish at once; a room reward and a completed progression item still
// need a video.
void ShopItemView::OnUnlockClick() {
  if (!_data) return;
  if (IsOwned()) {
    OnSelectClick();
    return;
  }
  // The video callback captures this pointer, so progress is counted on the item that was tapped.
  const ShopItemDataPtr item = _data;
  switch (item->unlockType) {
    case ItemUnlockType::RoomReward:
      if (!ThemeManager::IsAvailableTheme(item->id)) {
        SoundManager::PlayErrorSound();
        PopupManager::ShowErrorWithTranslation("title_sorry", "building_reward_item_not_available");
        return;
      }
      break;
    case ItemUnlockType::Currency:
      // SpendCoin decides and pays in one step. When it returns false nothing is unlocked, and the
      // owner hears of the failure through onItemUnlockFailed.
      if (CurrencyManager::SpendCoin(item->price, item->id, Location)) {
        engine::Ref<ShopItemView> self(this);
        // The meow follows after kMeowDelay, by which time the cell may be gone.
        SoundManager::PlayPurchasedSfx(
            [self] {
              if (ShopItemView* cell = self.Get()) cell->PlayMeowSound();
            },
            kMeowDelay);
        UnlockItem();
      } else {
        if (onItemUnlockFailed) onItemUnlockFailed(item);
        SoundManager::PlayErrorSound();
      }
      return;
    case ItemUnlockType::Free: UnlockItem(); return;
    default: break;
  }

  const int count = ShopManager::GetProgression(*item);
  if (item->unlockType == ItemUnlockType::DailyReward) {
    PopupManager::ShowNoticeWithTranslation("title_not_available_error_popup", "daily_reward_item_not_available");
    return;
  }
  // With 3 of 5 songs the tap ends in this message; with 5 of 5 it goes on to the video.
  if (item->unlockType == ItemUnlockType::Progression && count < item->price) {
    PopupManager::ShowErrorWithTranslation("title_not_available_item_progress", "progression_item_song_not_available");
    return;
  }

  engine::Ref<ShopItemView> self(this);
  AdsManager::ShowRewardVideo(
      GetRewardType(), item->id,
      [self, item](bool success) {
        ShopItemView* cell = self.Get();
        // A video that was not completed changes no progress; only the owner is told, if the cell
        // still exists.
        if (!success) {
          if (cell && cell->onItemUnlockFailed) cell->onItemUnlockFailed(item);
          return;
        }
        // Only videos counted towards a price build up progress; None means no event gives a kind.
        const ItemUnlockType eventKind = SeasonalEventManager::GetUnlockTypeEventByAds();
        const bool counted = item->unlockType == ItemUnlockType::Ads ||
                             (eventKind != ItemUnlockType::None && item->unlockType == eventKind);
        // For kinds that are not counted, one video is the whole price. If the cell is gone, the
        // item is unlocked through ShopManager directly so the reward is not lost.
        if (!counted) {
          if (cell) {
            cell->UnlockItem();
          } else {
            ShopManager::UnlockItem(*item, true, true);
          }
          return;
        }
        // Read again: the count may have moved while the video played.
        const int next = ShopManager::GetProgression(*item) + 1;
        // Stored before the cell is looked at, so the progress counts even when the cell no longer
        // exists. With a price of 3, a stored 1 becomes 2 and the cell stays locked; a stored 2
        // becomes 3 and unlocks below.
        ShopManager::SetProgression(*item, next);
        if (next >= item->price) {
          if (cell) {
            cell->UnlockItem();
            cell->PlayMeowSound();
          } else {
            ShopManager::UnlockItem(*item, true, true);
          }
          return;
        }
        if (cell) cell->UpdateProgression();
        AnalyticsManager::SendEventOnShopItemUnlock(*item, nullptr);
        if (cell && cell->onItemProgressionUpdate) cell->onItemProgressionUpdate(item, next);
      },
      0.0f, nullptr);
}

// Checks neither price nor payment, so callers must have settled those. The unlock is stored first
// because OnSelected asks IsOwned again before it shows the selection mark. onItemUnlock is raised
// before the selection callback.
void ShopItemView::UnlockItem() {
  if (!_data) return;
  ClearNotification();
  ShopManager::UnlockItem(*_data, true, true);
  isUnlocked = true;
  UpdateUnlockState(true);
  if (onItemUnlock) onItemUnlock(_data);
  OnSelected();
}

void ShopItemView::OnSelected() {
  if (!_data) return;
  GameSystem::Log("Shop Item Selected: " + _data->id, LogLevel::Debug);
  // The callback runs first, so the mark set below has the last word on this cell. An item not
  // owned is still reported as a preview, but gets no mark here.
  if (onSelectItem) onSelectItem(this);
  if (IsOwned()) {
    Show(selectedUI, true);
    Show(_buttonSelect, false);
  }
}

void ShopItemView::ClearNotification() {
  engine::GameObject* badge = notification.Get();
  // Only a visible badge is cleared, which spares the refresh of all counters on ordinary taps.
  if (!_data || !badge || !badge->activeSelf()) return;
  NotificationCount::ClearNotification(ShopManager::GetNotificationType(*_data), _data->id);
  badge->SetActive(false);
  NotificationCount::UpdateAll();
}

// A character is the one type whose reward depends on the place: the Building state has its own
// value. Types not listed, and a cell without a record, give none.
RewardType ShopItemView::GetRewardType() const {
  if (!_data) return RewardType::none;
  switch (_data->itemType) {
    case ListItemType::Character:
      return IsGameState(StatesManager::GameState::Building) ? RewardType::character_unlock_building
                                                             : RewardType::cat_unlock_in_shop;
    case ListItemType::Food: return RewardType::food_unlock;
    case ListItemType::Decoration: return RewardType::building_furniture_unlock;
    case ListItemType::CharacterSlot: return RewardType::slot_chracter_unlock;
    default: return RewardType::none;
  }
}

void ShopItemView::PlayMeowSound() const {
  // Records that are not cats fail this cast and stay silent, so callers need not check the type.
  auto cat = std::dynamic_pointer_cast<CharacterData>(_data);
  if (!cat || cat->sound.empty()) return;
  // The catalogue names the call by its resource path ("Sounds/sfxMeow"); the loader adds the folder.
  static constexpr std::string_view kSounds = "Sounds/";
  const std::string name = cat->sound.starts_with(kSounds) ? cat->sound.substr(kSounds.size()) : cat->sound;
  if (auto clip = SoundManager::LoadClip(name)) SoundManager::PlaySound(clip);
}

void ShopItemView::ShowLoading(bool isLoading) {
  if (ButtonExtended* button = buttonUnlock.Get()) {
    button->SetInteractable(!isLoading);
    button->SetEnabled(!isLoading);
  }
  Show(buttonIcon, !isLoading);
  Show(iconLoading, isLoading);
}

void ShopItemView::SetCompactMode(bool isCompact) {
  const float scale = isCompact ? itemScaleCompact : itemScaleDefault;
  transform().SetLocalScale({scale, scale, scale});
}

// Null when the cell has no preview picture.
engine::GameObject* ShopItemView::GetPreview() const {
  engine::Image* picture = previewImage.Get();
  return picture ? picture->gameObject() : nullptr;
}

engine::RectTransform* ShopItemView::GetButtonUnlock() const {
  ButtonExtended* button = buttonUnlock.Get();
  return button ? button->gameObject()->GetTransform<engine::RectTransform>() : nullptr;
}

// CharacterItemView ------------------------------------------------------------------------------

void CharacterItemView::UpdateUnlockState(bool unlocked) {
  // The base goes first: it sets the looks every cell shares, and the lines below then choose
  // between the still picture and the animated cat.
  ShopItemView::UpdateUnlockState(unlocked);
  if (!_data) return;
  // On an event shelf the cat stays white even while locked, although the base still darkens the
  // still picture.
  catTint_ = unlocked || isEventItemOnEventShelf ? engine::Color::White() : colorLocked;
  showAnimationPreview = true;
  if (_data->unlockType == ItemUnlockType::NotAvailable) {
    showAnimationPreview = false;
    // The base returns early for an owned item, so the button is disabled here for both states.
    if (ButtonExtended* button = buttonUnlock.Get()) button->SetEnabled(false);
  } else if (_data->unlockType == ItemUnlockType::Progression) {
    showAnimationPreview = isAvailable;
  }
  Show(previewImage, !showAnimationPreview);
  Show(previewLocked, !showAnimationPreview);
  Show(shadow, !showAnimationPreview);
  CharacterAnimation* cat = characterAnimation.Get();
  if (!cat) return;
  cat->gameObject()->SetActive(showAnimationPreview);
  // The cell is filled many times but must listen only once; the flag prevents a second handler.
  if (!tintFollowsSkin_) {
    // The skeleton arrives after the cell is filled; the tint is put on again once it shows.
    tintFollowsSkin_ = true;
    engine::Ref<CharacterItemView> self(this);
    cat->onSkinShown.Add(
        [self] {
          CharacterItemView* cell = self.Get();
          // The tint is read when the skin shows, not when the handler is added, so a cell
          // refilled meanwhile uses its newest tint.
          if (CharacterAnimation* figure = cell ? cell->characterAnimation.Get() : nullptr) {
            figure->SetColor(cell->catTint_);
            // A canvas cat follows no game state: it idles until the shop asks for an action.
            if (!figure->actionRunning) figure->IdleStart();
          }
        },
        this);
  }
  // Comes after the handler is added, so a skin that shows at once is not missed.
  if (auto record = std::dynamic_pointer_cast<CharacterData>(_data)) cat->SetSkin(record);
  cat->SetColor(catTint_);
}

// A cat that has been hidden must not act later from a delay started while it was visible.
void CharacterItemView::OnDisable() {
  if (!delayedActionId_.empty()) engine::Tweens::Kill(engine::TweenId(delayedActionId_));
}

void CharacterItemView::OnDestroy() {
  if (!delayedActionId_.empty()) engine::Tweens::Kill(engine::TweenId(delayedActionId_));
  // The handler was added with this cell as its owner; it is removed here in case the figure
  // outlives the cell.
  if (CharacterAnimation* cat = characterAnimation.Get()) cat->onSkinShown.RemoveOwner(this);
}

void CharacterItemView::Action() {
  if (!showAnimationPreview) return;
  if (CharacterAnimation* cat = characterAnimation.Get()) cat->StartSingleAction();
}

void CharacterItemView::ActionWithRandomDelay() {
  // The id is made on first use and kept, for example "CharacterItemView.Action.42". Killing by it
  // before each new delay leaves at most one action pending per cell.
  if (delayedActionId_.empty()) delayedActionId_ = "CharacterItemView.Action." + std::to_string(GetInstanceID());
  engine::Tweens::Kill(engine::TweenId(delayedActionId_));
  const int delay = engine::Random::Range(0, 3);
  engine::Ref<CharacterItemView> self(this);
  engine::Tweens::DelayedCall(static_cast<float>(delay), [self] {
    if (CharacterItemView* cell = self.Get()) cell->Action();
  }).SetId(engine::TweenId(delayedActionId_));
}

// Changes only the looks, not ownership. The white is kept in catTint_ so a skin arriving later
// does not bring the dark tint back; the next UpdateUnlockState works the tint out again.
void CharacterItemView::HideLockedCover() {
  if (engine::Image* picture = previewImage.Get()) picture->SetColor(engine::Color::White());
  catTint_ = engine::Color::White();
  if (CharacterAnimation* cat = characterAnimation.Get()) cat->SetColor(catTint_);
  Show(iconLock, false);
}
