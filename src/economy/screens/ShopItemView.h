#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "economy/CurrencyManager.h"
#include "economy/ShopItemData.h"
#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/Shared.h"
#include "engine/render/SpriteGeometry.h"
#include "songs/ItemBaseView.h"

class ButtonExtended;
class CharacterAnimation;
class LocalizedText;
class SpriteStates;
enum class RewardType;
namespace engine {
class Button;
class GameObject;
class Image;
class RectTransform;
class Text;
}  // namespace engine

using ShopItemDataPtr = std::shared_ptr<ShopItemData>;

// The cell of one shop item: picture, name, lock look, badge and selection mark, and the unlock
// path of every unlock kind (coins, videos counted towards the price, free, progression, daily
// reward, room reward). The shop's shelves, the themes page, the tower's decorations and the event
// shelves all use it. The cell does not own its record: the catalogue does.
class ShopItemView : public ItemBaseView {
 private:
  struct State {
    engine::Event<bool> OnUpdateCharacterState;
  };

 public:
  // The kinds that show a progress state.
  static inline const std::vector<ItemUnlockType> progressionUnlockTypes{
      ItemUnlockType::Progression, ItemUnlockType::Ads, ItemUnlockType::DailyReward, ItemUnlockType::EventAds};
  // Raised with whether the item is owned, by cells showing an event item on an event shelf.
  static constexpr engine::Shared<&State::OnUpdateCharacterState> OnUpdateCharacterState{};
  static constexpr float kMeowDelay = 0.25f;

  std::function<void(ShopItemView*)> onSelectItem;
  std::function<void(const ShopItemDataPtr&)> onItemUnlock;
  std::function<void(const ShopItemDataPtr&)> onItemUnlockFailed;
  // An advertisement raised the count without finishing it: the item and the new count.
  std::function<void(const ShopItemDataPtr&, int)> onItemProgressionUpdate;

  ShopItemDataPtr _data;

  // Scene data.
  engine::Ref<engine::Image> previewImage;
  engine::Ref<engine::Image> previewLocked;
  engine::Ref<engine::Text> title;
  engine::Ref<LocalizedText> localizedTitle;
  engine::Ref<ButtonExtended> buttonUnlock;
  engine::Ref<engine::Button> _buttonSelect;
  engine::Ref<engine::GameObject> selectedUI;
  float itemScaleDefault = 1.0f;
  float itemScaleCompact = 1.0f;
  engine::Ref<engine::Image> buttonIcon;
  engine::Ref<LocalizedText> buttonLabel;
  engine::SpriteRegion spriteCoin;
  engine::SpriteRegion spriteVideo;
  engine::SpriteRegion spriteSong;
  engine::SpriteRegion spriteCalendar;
  engine::SpriteRegion spriteThemeReward;
  engine::Ref<engine::GameObject> notification;
  engine::Ref<engine::GameObject> iconLock;
  engine::Ref<engine::GameObject> iconLoading;
  engine::Color colorLocked{0.35f, 0.35f, 0.35f, 1.0f};
  std::vector<engine::Ref<SpriteStates>> spriteStates;
  std::vector<engine::Ref<SpriteStates>> lockingStates;
  std::vector<engine::Ref<engine::GameObject>> lockObjects;
  engine::Ref<SpriteStates> unlockSprite;

  bool isAvailable = false;
  bool isUnlocked = false;
  bool isSelected = false;
  // Where a coin spend of this cell is booked.
  CurrencySpendLocation Location = CurrencySpendLocation::none;
  // The cell sits on an event shelf and shows an event item.
  bool isEventItemOnEventShelf = false;

  bool WantsUpdate() const override { return false; }

  // Overridable operations, in this order.
  void SetData(std::shared_ptr<ItemBaseData> record) override;
  virtual void UpdateUnlockState(bool isUnlocked);

  void UpdateView();
  void UpdateSelected(const ShopItemDataPtr& selectedItem, bool isCheckUnlocked);
  // The tap on the cell or its select button.
  void OnSelectClick();
  // The unlock button; the tower's scripted tutorial calls it too.
  void OnUnlockClick();
  void UnlockItem();
  void OnSelected();
  void ClearNotification();
  RewardType GetRewardType() const;
  void PlayMeowSound() const;
  void ShowLoading(bool isLoading);
  void SetCompactMode(bool isCompact);
  void SetEventItemOnEventShelf(bool value) { isEventItemOnEventShelf = value; }
  void UpdateNotification();
  void UpdateProgression();

  const ShopItemDataPtr& GetData() const { return _data; }
  engine::GameObject* GetPreview() const;
  engine::RectTransform* GetButtonUnlock() const;

 protected:
  void SetTitleText();
  // Owned by the rule of this item's type (a decoration is never owned just by being Free).
  bool IsOwned() const;
};

// The cat form of the cell: the cat stands animated in the cell instead of a still picture.
class CharacterItemView : public ShopItemView {
 public:
  engine::Ref<engine::GameObject> shadow;
  engine::Ref<CharacterAnimation> characterAnimation;
  bool showAnimationPreview = false;

  void UpdateUnlockState(bool isUnlocked) override;
  void OnDisable() override;
  void OnDestroy() override;

  // One single action of the shown cat.
  void Action();
  // Stops a pending delayed action, then plays Action after 0, 1 or 2 s of game time.
  void ActionWithRandomDelay();
  // Picture and cat tinted white, lock icon hidden (event shelves use it).
  void HideLockedCover();

 private:
  // Id of the pending delayed action's tween (unique per cell), empty when none is pending.
  std::string delayedActionId_;
  // The cat's tint, put on again whenever its skeleton shows a skin.
  engine::Color catTint_ = engine::Color::White();
  bool tintFollowsSkin_ = false;
};
