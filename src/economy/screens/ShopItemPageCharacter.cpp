/*
 * Runs a shop page on which the player dresses one of two cats, left or right. The chosen side is
 * held in _selectedCat, and swipes, taps and a one-time delayed call all change it through Switch,
 * which moves the worn mark and raises the switch event. Choosing a cell puts its skin on that
 * side's cat straight away, owned or not. Closing the shop settles this: an unlocked skin is
 * stored as the current one, and otherwise the cat is dressed again in an earlier choice. The
 * cats' skin setups come from scene data or from Start, and without them the dressing steps do
 * nothing.
 */
#include "economy/screens/ShopItemPageCharacter.h"

#include <algorithm>

#include "economy/ShopManager.h"
#include "economy/screens/ShopScreen.h"
#include "economy/screens/SwipeControl.h"
#include "engine/GameObject.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "run/CatCharacter.h"
#include "run/CatSkinSetup.h"
#include "run/CharacterAnimation.h"
#include "run/GameplaySceneManager.h"
#include "ui/audio/SoundManager.h"

// The item type replaces the base default of Theme before the base Awake runs. Both arrows stay
// off until a side has been chosen.
void ShopItemPageCharacter::Awake() {
  itemType = ListItemType::Character;
  ShopItemPage::Awake();
  HideArrowAnimation();
}

// A skin setup already assigned is kept, and only an empty one is looked up in the scene. With no
// scene manager both stay as they are, and CatSkin and Worn then return null for an empty side.
void ShopItemPageCharacter::Start() {
  GameplaySceneManager* scene = GameplaySceneManager::instance.Get();
  if (!scene) return;
  if (!_leftCatSkin) {
    if (CatCharacter* cat = scene->LeftCharacter()) _leftCatSkin = cat->skinSetup;
  }
  if (!_rightCatSkin) {
    if (CatCharacter* cat = scene->RightCharacter()) _rightCatSkin = cat->skinSetup;
  }
}

void ShopItemPageCharacter::OnEnable() {
  ShopItemPage::OnEnable();
  // Every handler is added with this page as owner, which is what lets OnDisable take them off
  // again with RemoveOwner. A handler added here needs its matching removal there, or it would
  // pile up each time the page is enabled.
  if (SwipeControl* swipe = swipeControl.Get()) {
    swipe->onClick.Add([this](engine::Vector2 point) { OnCharacterClick(point); }, this);
    swipe->onMove.Add([this](float delta) { InvokeCharacterMove(delta); }, this);
    swipe->onStart.Add([this] { InvokeSwipeStart(); }, this);
    swipe->onStop.Add([this] { InvokeSwipeStop(); }, this);
    // The directions cross over: swiping left brings up the right cat, and swiping right the left
    // one.
    swipe->onSwipeLeft.Add([this] { SelectRight(); }, this);
    swipe->onSwipeRight.Add([this] { SelectLeft(); }, this);
  }
}

void ShopItemPageCharacter::OnDisable() {
  ShopItemPage::OnDisable();
  if (SwipeControl* swipe = swipeControl.Get()) {
    swipe->onClick.RemoveOwner(this);
    swipe->onMove.RemoveOwner(this);
    swipe->onStart.RemoveOwner(this);
    swipe->onStop.RemoveOwner(this);
    swipe->onSwipeLeft.RemoveOwner(this);
    swipe->onSwipeRight.RemoveOwner(this);
  }
}

void ShopItemPageCharacter::OnDestroy() {
  // Ends the delayed switch started in Show, which carries this page as its id.
  engine::Tweens::Kill(this);
}

CatSkinSetup* ShopItemPageCharacter::CatSkin(bool isLeft) const {
  return (isLeft ? _leftCatSkin : _rightCatSkin).Get();
}

// Follows skin setup, figure and skin data in turn, and returns null as soon as one of them is
// missing.
CharacterDataPtr ShopItemPageCharacter::Worn(bool isLeft) const {
  const CatSkinSetup* skin = CatSkin(isLeft);
  const CharacterAnimation* figure = skin ? skin->CharacterAnim() : nullptr;
  const auto& worn = figure ? figure->CatSkinData() : nullptr;
  // The catalogue's own record, so the choice stored is the one the shop knows.
  return worn ? ShopManager::GetCharacterData(worn->id) : nullptr;
}

// ---- Overrides ----

void ShopItemPageCharacter::OnItemUnlock(const ShopItemDataPtr& itemData) {
  ShopItemPage::OnItemUnlock(itemData);
  auto character = std::dynamic_pointer_cast<CharacterData>(itemData);
  if (!character) return;
  // Only Left picks the left cat here; any other value of _selectedCat dresses the right one.
  if (CatSkinSetup* skin = CatSkin(_selectedCat == CatIndex::Left)) skin->SetCatSkin(character, false);
}

void ShopItemPageCharacter::OnSelectItem(ShopItemView* shopItem) {
  ShopItemPage::OnSelectItem(shopItem);
  auto character = shopItem ? std::dynamic_pointer_cast<CharacterData>(shopItem->GetData()) : nullptr;
  auto* cell = dynamic_cast<CharacterItemView*>(shopItem);
  if (!character || !cell || character->unlockType == ItemUnlockType::NotAvailable) return;
  // A cell without the animation preview only clicks: the cat keeps its skin and the cell's action
  // is not run.
  if (!cell->showAnimationPreview) {
    SoundManager::PlayClickSfx();
    return;
  }
  OnCharacterSelect(character);
  cell->Action();
}

void ShopItemPageCharacter::Show() {
  ShopItemPage::Show();
  ShowCats();
  if (SwipeControl* swipe = swipeControl.Get()) {
    swipe->SetEnabled(true);
    swipe->gameObject()->SetActive(true);
  }
  // After OnShopClose the side is None, so this goes to the left cat and runs Switch in full,
  // event included. If the page was only hidden, the side is still set and Switch just shows the
  // arrow again.
  if (_selectedCat == CatIndex::Right) {
    SwitchToRight(true);
  } else {
    SwitchToLeft(true);
  }
  // The flag is saved before the delay starts, so the first visit counts as used even when the
  // shop closes before the call fires. One second later the right cat is selected, to show that
  // there are two.
  if (engine::PlayerPrefs::GetInt(SHOP_AUTO_SWITCH, 0) == 0) {
    engine::PlayerPrefs::SetInt(SHOP_AUTO_SWITCH, 1);
    engine::PlayerPrefs::Save();
    engine::Ref<ShopItemPageCharacter> self(this);
    engine::Tweens::DelayedCall(
        kAutoSwitchDelay,
        [self] {
          if (ShopItemPageCharacter* page = self.Get()) page->SelectRight();
        },
        true)
        .SetId(this);
  }
}

// Leaves _selectedCat alone, so showing the page again without closing the shop returns to the
// same cat.
void ShopItemPageCharacter::Hide() {
  ShopItemPage::Hide();
  if (SwipeControl* swipe = swipeControl.Get()) swipe->SetEnabled(false);
}

void ShopItemPageCharacter::OnShopClose() {
  ShopItemPage::OnShopClose();
  // Stops a delayed switch that is still waiting, which would otherwise select a side after the
  // reset below.
  engine::Tweens::Kill(this);
  for (const bool isLeft : {true, false}) {
    CatSkinSetup* skin = CatSkin(isLeft);
    const CharacterDataPtr worn = Worn(isLeft);
    // A skin that was only tried on fails this test and is not stored. For example, a left cat
    // wearing a locked skin skips the store step and is dressed again below.
    if (worn && ShopManager::IsItemUnlocked(*worn, false)) {
      ShopManager::SetCurrentCharacter(worn, isLeft);
      continue;
    }
    // The shop screen's choice for this side comes first, and the manager's current character is
    // used when there is none.
    CharacterDataPtr pending =
        isLeft ? ShopScreen::currentCharacterLeft.value() : ShopScreen::currentCharacterRight.value();
    if (!pending) pending = ShopManager::GetCurrentCharacter(isLeft);
    if (skin && pending) skin->SetCatSkin(pending, true);
  }
  // With no side selected, the next Show passes the same-side check in Switch.
  _selectedCat = CatIndex::None;
}

// ---- The cats' rows ----

std::vector<ShopItemDataPtr> ShopItemPageCharacter::VisibleCats() const {
  std::vector<ShopItemDataPtr> cats;
  for (const CharacterDataPtr& cat : ShopManager::GetListCharacterDataShopScreen()) {
    if (cat && cat->unlockType != ItemUnlockType::NotAvailable) cats.push_back(cat);
  }
  // At least one per row, since the remainder below would otherwise divide by zero.
  const int perRow = std::max(1, itemPerRow);
  const int rest = static_cast<int>(cats.size()) % perRow;
  if (rest != 0) {
    if (CharacterDataPtr soon = ShopManager::GetComingSoonCharacterData()) {
      // With 7 cats and 3 per row the rest is 1, so two fillers bring the list to 9. A full last
      // row gets none.
      for (int i = rest; i < perRow; ++i) cats.push_back(soon);
    }
  }
  return cats;
}

void ShopItemPageCharacter::ShowCats() {
  std::vector<ShopItemDataPtr> cats = VisibleCats();
  // Compares ids position by position, fillers included, so a change of order also rebuilds the
  // rows.
  const bool same =
      cats.size() == listData.size() &&
      std::equal(cats.begin(), cats.end(), listData.begin(),
                 [](const ShopItemDataPtr& a, const ShopItemDataPtr& b) { return a && b && a->id == b->id; });
  if (!same) {
    const int perRow = std::max(1, itemPerRow);
    // Rounds up to whole rows: 7 cats at 3 per row give (7 + 2) / 3 = 3 rows, and no cats give 0.
    // It must be worked out before cats is moved from below.
    const std::vector<ShelfType> rows((cats.size() + static_cast<size_t>(perRow) - 1) / static_cast<size_t>(perRow),
                                      ShelfType::Default);
    listData = std::move(cats);
    GenerateShopItems(rows);
  }
  // Runs even when the rows are kept, since the worn skin may have changed. With no side selected
  // yet it marks the left cat's skin, the side Show then turns to.
  UpdateSelectedItem(Worn(_selectedCat != CatIndex::Right));
}

// ---- Choosing the cat ----

void ShopItemPageCharacter::Switch(CatIndex side, bool invokeEvent) {
  const bool isLeft = side == CatIndex::Left;
  // Choosing the same side again raises no event and only restores the arrow, which a swipe start
  // has hidden.
  if (_selectedCat == side) {
    ShowArrowAnimation(isLeft);
    return;
  }
  _selectedCat = side;
  UpdateSelectedItem(Worn(isLeft));
  if (invokeEvent) {
    // The arrow appears when a listener calls this callback, not at once. The callback holds a Ref
    // because it may be called after the page is gone.
    engine::Ref<ShopItemPageCharacter> self(this);
    OnCharacterSwitch->Invoke(side, [self](bool left) {
      if (ShopItemPageCharacter* page = self.Get()) page->ShowArrowAnimation(left);
    });
  }
  ShopManager::CurrentCatIndex = side;
}

void ShopItemPageCharacter::SwitchToLeft(bool invokeEvent) {
  Switch(CatIndex::Left, invokeEvent);
}

void ShopItemPageCharacter::SwitchToRight(bool invokeEvent) {
  Switch(CatIndex::Right, invokeEvent);
}

void ShopItemPageCharacter::SelectLeft() {
  SwitchToLeft(true);
}

void ShopItemPageCharacter::SelectRight() {
  SwitchToRight(true);
}

void ShopItemPageCharacter::OnCharacterClick(engine::Vector2 screenPoint) {
  // The left area is tested first and wins where the two overlap. A point in neither changes
  // nothing.
  if (const engine::RectTransform* left = leftTouchSide.Get(); left && left->ContainsScreenPoint(screenPoint)) {
    SwitchToLeft(true);
  } else if (const engine::RectTransform* right = rightTouchSide.Get();
             right && right->ContainsScreenPoint(screenPoint)) {
    SwitchToRight(true);
  }
}

void ShopItemPageCharacter::InvokeSwipeStart() {
  OnSwipeStartEvent->Invoke();
  HideArrowAnimation();
}

void ShopItemPageCharacter::InvokeCharacterMove(float delta) {
  characterMoving = true;
  OnSwipeMoveEvent->Invoke(delta);
}

void ShopItemPageCharacter::InvokeSwipeStop() {
  OnSwipeStopEvent->Invoke();
  // Cleared after the stop event, so its listeners still see the cats as moving.
  characterMoving = false;
  const GameplaySceneManager* scene = GameplaySceneManager::instance.Get();
  // The group's position decides the side: below zero means the right cat, while zero, above zero
  // or no scene means the left.
  if (scene && scene->GetCharacterGroupPositionX() < 0.0f) {
    SwitchToRight(true);
  } else {
    SwitchToLeft(true);
  }
}

// The arrow shown is the one on the other side: with the left cat selected, the right arrow is on.
void ShopItemPageCharacter::ShowArrowAnimation(bool isLeft) {
  if (engine::GameObject* left = leftArrowAnimator.Get()) left->SetActive(!isLeft);
  if (engine::GameObject* right = rightArrowAnimator.Get()) right->SetActive(isLeft);
}

void ShopItemPageCharacter::HideArrowAnimation() {
  if (engine::GameObject* left = leftArrowAnimator.Get()) left->SetActive(false);
  if (engine::GameObject* right = rightArrowAnimator.Get()) right->SetActive(false);
}

void ShopItemPageCharacter::OnCharacterSelect(const CharacterDataPtr& characterData) {
  if (!characterData) return;
  CatSkinSetup* skin = CatSkin(_selectedCat == CatIndex::Left);
  if (!skin) return;
  const CharacterAnimation* figure = skin->CharacterAnim();
  const auto& worn = figure ? figure->CatSkinData() : nullptr;
  // Skips a skin the cat already wears, compared by id. If the worn skin is unknown, the new one
  // is put on.
  if (!worn || worn->id != characterData->id) skin->SetCatSkin(characterData, false);
}

bool ShopItemPageCharacter::IsShelfVisible(const engine::Transform& shelf) const {
  const engine::ScrollRect* scroll = GetScrollReact();
  const auto* view = scroll ? scroll->gameObject()->GetTransform<engine::RectTransform>() : nullptr;
  if (!view) return false;
  // Only the shelf's own position is tested, not its extent, so a row partly in view can still
  // count as hidden.
  return view->ContainsScreenPoint(engine::RectTransform::WorldToScreenPoint(nullptr, shelf.position()));
}
