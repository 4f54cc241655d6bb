#pragma once

#include <functional>

#include "economy/ShopItemData.h"
#include "economy/screens/ShopItemPage.h"
#include "economy/screens/ShopScreen.h"
#include "engine/Event.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/Shared.h"
#include "run/tuning/GameplaySceneTesterSetting.h"

class CatSkinSetup;
class SwipeControl;
namespace engine {
class GameObject;
class RectTransform;
class Transform;
}  // namespace engine

// The older characters page: the shop's dressing of the two cats on an item page that lays its
// own shelves out, listing the visible cats. Its swipe and switch events mirror the shop screen's.
class ShopItemPageCharacter : public ShopItemPage {
 public:
  using CatIndex = GameplaySceneTesterSetting::CatIndex;

 private:
  struct State {
    engine::Event<> OnSwipeStartEvent;
    engine::Event<> OnSwipeStopEvent;
    engine::Event<float> OnSwipeMoveEvent;
    engine::Event<CatIndex, std::function<void(bool)>> OnCharacterSwitch;
  };

 public:
  // Shared with the shop screen: whichever shows first uses up the first-visit switch.
  static inline const std::string& SHOP_AUTO_SWITCH = ShopScreen::SHOP_AUTO_SWITCH;
  static constexpr float kAutoSwitchDelay = 1.0f;

  static constexpr engine::Shared<&State::OnSwipeStartEvent> OnSwipeStartEvent{};
  static constexpr engine::Shared<&State::OnSwipeStopEvent> OnSwipeStopEvent{};
  // Horizontal distance of the pointer from where it went down, in screen pixels.
  static constexpr engine::Shared<&State::OnSwipeMoveEvent> OnSwipeMoveEvent{};
  static constexpr engine::Shared<&State::OnCharacterSwitch> OnCharacterSwitch{};

  // Scene data.
  engine::Ref<SwipeControl> swipeControl;
  engine::Ref<engine::RectTransform> leftTouchSide;
  engine::Ref<engine::RectTransform> rightTouchSide;
  engine::Ref<engine::GameObject> leftArrowAnimator;
  engine::Ref<engine::GameObject> rightArrowAnimator;
  // Found through the scene manager when the page first runs, unless set.
  engine::Ref<CatSkinSetup> _leftCatSkin;
  engine::Ref<CatSkinSetup> _rightCatSkin;

  CatIndex _selectedCat = CatIndex::None;
  bool characterMoving = false;

  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  void OnItemUnlock(const ShopItemDataPtr& itemData) override;
  void OnSelectItem(ShopItemView* shopItem) override;
  void Show() override;
  void Hide() override;
  void OnShopOpen() override {}
  void OnShopClose() override;

  void SwitchToLeft(bool invokeEvent);
  void SwitchToRight(bool invokeEvent);
  void SelectLeft();
  void SelectRight();
  void OnCharacterClick(engine::Vector2 screenPoint);
  void InvokeSwipeStart();
  void InvokeCharacterMove(float delta);
  void InvokeSwipeStop();
  void ShowArrowAnimation(bool isLeft);
  void HideArrowAnimation();
  void OnCharacterSelect(const CharacterDataPtr& characterData);
  bool IsShelfVisible(const engine::Transform& shelf) const;

  CatSkinSetup* CatSkin(bool isLeft) const;

 private:
  // The visible cats, the last row padded with the coming-soon cat when there is one.
  std::vector<ShopItemDataPtr> VisibleCats() const;
  void ShowCats();
  CharacterDataPtr Worn(bool isLeft) const;
  void Switch(CatIndex side, bool invokeEvent);
};
