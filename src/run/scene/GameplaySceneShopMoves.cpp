// The moves of the cats and shelves for the shop and theme screens.
#include <algorithm>

#include "economy/ShopManager.h"
#include "engine/Engine.h"
#include "engine/Format.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/tween/Tweens.h"
#include "run/CatCharacter.h"
#include "run/CatMovement.h"
#include "run/CatScreenPercentage.h"
#include "run/CatSkinSetup.h"
#include "run/CharacterAnimation.h"
#include "run/GameplaySceneManager.h"
#include "services/AdsManager.h"
#include "shell/GameSystem.h"
#include "ui/base/BannerLayout.h"
#include "ui/base/CanvasUtil.h"

namespace {

CatScreenPercentage* PlacerOf(const CatCharacter* cat) {
  return cat ? cat->GetComponent<CatScreenPercentage>() : nullptr;
}

void SetMovementOn(CatCharacter* cat, bool on) {
  if (!cat) return;
  if (CatMovement* movement = cat->movement.Get()) movement->SetEnabled(on);
}

}  // namespace

// Takes the resting heights that MoveCharacterDown later returns to, 0.1 s after the call. The
// left shelf and the left cat stand for both sides, so each pair must rest at one height. The
// values are read when the delay ends, so the cats must not be raised for the shop by then.
void GameplaySceneManager::SetPosition(float) {
  engine::Ref<GameplaySceneManager> self(this);
  engine::Tweens::DelayedCall(
      0.1f,
      [self] {
        GameplaySceneManager* m = self.Get();
        if (!m) return;
        if (Shelf* shelf = m->leftShelf.Get()) m->shelfPosition = shelf->transform().position().y;
        if (CatCharacter* cat = m->LeftCharacter()) m->characterPosition = cat->transform().position().y;
      },
      true)
      .SetTarget(this);
}

// Works out the shop heights once; later calls return at the guard and keep the first values.
// _catYInShop has to be set before ComputeBannerOffset, which subtracts it.
void GameplaySceneManager::SetupShopVars() {
  if (isSetUp) return;
  _leftCharacterScreenPct = engine::Ref<CatScreenPercentage>(PlacerOf(LeftCharacter()));
  _rightCharacterScreenPct = engine::Ref<CatScreenPercentage>(PlacerOf(RightCharacter()));
  _catYInShop = DefaultScreenPositionPercentage::WorldYAtScreenFraction(SHOP_CAT_SCREEN_PCT);
  ComputeBannerOffset();
  const CatScreenPercentage* left = _leftCharacterScreenPct.Get();
  const engine::Transform* contact = left ? left->GetTableContactPoint() : nullptr;
  _tableContactLocalPositionFromCat = contact ? contact->localPosition().y : 0.0f;
  // The contact point's local y is taken as the gap from cat to shelf: a cat at 2 with a contact
  // at -1.5 puts the shelf at 0.5.
  _shelfYShop = _tableContactLocalPositionFromCat + _catYInShop;
  isSetUp = true;
}

// The banner covers the top of the screen: the cats go down by the menus' banner offset, in pixels.
void GameplaySceneManager::ComputeBannerOffset() {
  const float scale = CanvasUtil::scaleFactor > 0.0f ? CanvasUtil::scaleFactor.value() : 1.0f;
  const float b = -BannerLayout::ExtraOffsetTopOnBannerActive() / scale;
  GameSystem::Log("bannerOffset=" + engine::ToText(b), LogLevel::Debug);
  const float screenHeight = static_cast<float>(engine::Engine::Current().screen().height);
  // With an extra offset of 150 and a scale of 1.5, b is -100; on a screen 2000 pixels high that
  // lowers the fraction by 0.05. A zero height leaves the plain shop fraction and avoids the
  // division.
  const float fraction = screenHeight > 0.0f ? b / screenHeight + SHOP_CAT_SCREEN_PCT : SHOP_CAT_SCREEN_PCT;
  characterBannerOffset = DefaultScreenPositionPercentage::WorldYAtScreenFraction(fraction) - _catYInShop;
  GameSystem::Log("characterBannerOffset=" + engine::ToText(characterBannerOffset) + "/" + engine::ToText(_catYInShop),
                  LogLevel::Debug);
}

void GameplaySceneManager::OnShopOpen() {
  SetupShopVars();
  isShopOpen = true;
  for (CatCharacter* cat : {LeftCharacter(), RightCharacter()}) {
    if (!cat) continue;
    if (CatMovement* movement = cat->movement.Get()) {
      // Movement is reset and switched off before the tweens start, since they drive the cats' y
      // from here on; MoveCharacterDown switches it on again.
      movement->ResetPosition();
      movement->SetEnabled(false);
    }
  }
  MoveCharacterForShop();
}

// Runs on opening and again when the banner changes while the shop is open, so OnShopOpenStart can
// fire several times for one opening. Running vertical tweens are killed first, otherwise old and
// new targets would pull on the same objects.
void GameplaySceneManager::MoveCharacterForShop() {
  engine::Tweens::Kill(verticleTweenId);
  OnShopOpenStart->Invoke();
  // The offsets follow a screen or notch change since the shop values were taken.
  ComputeBannerOffset();
  const float s = bannerVisible || AdsManager::IsBannerAdVisible() ? characterBannerOffset : 0.0f;
  for (Shelf* shelf : {leftShelf.Get(), rightShelf.Get()}) {
    if (shelf) engine::Tweens::MoveY(shelf->transform(), _shelfYShop + s, 0.2f).SetId(verticleTweenId);
  }
  engine::Ref<GameplaySceneManager> self(this);
  if (CatCharacter* cat = LeftCharacter()) {
    // The left cat's placer is notified at each step, so that whatever follows its position can
    // move along with the cats.
    engine::Tweens::MoveY(cat->transform(), _catYInShop + s, 0.2f).SetId(verticleTweenId).OnUpdate([self] {
      GameplaySceneManager* m = self.Get();
      if (CatScreenPercentage* placer = m ? m->_leftCharacterScreenPct.Get() : nullptr) placer->InvokeUpdatePosition();
    });
  }
  if (CatCharacter* cat = RightCharacter()) {
    // Only the right cat's tween carries the finish event, so a finished move announces it once,
    // not per cat.
    engine::Tweens::MoveY(cat->transform(), _catYInShop + s, 0.2f).SetId(verticleTweenId).OnComplete([] {
      OnShopOpenFinish->Invoke();
    });
  }
}

void GameplaySceneManager::OnBannerVisibilityChanged(bool visible, float bannerSize) {
  bannerVisible = visible;
  bannerHeight = bannerSize;
  if (isShopOpen) MoveCharacterForShop();
}

void GameplaySceneManager::OnShopClose() {
  MoveCharacterDown([] { OnCharacterMoveFinished->Invoke(); });
}

// On the way back the listeners hear OnShopCloseFinish first, then OnThemeScreenClosed, then
// OnCharacterMoveFinished.
void GameplaySceneManager::OnThemeClosed() {
  MoveCharacterDown([] {
    OnThemeScreenClosed->Invoke();
    OnCharacterMoveFinished->Invoke();
  });
}

// Returns from the shop in two steps: the row slides back to x = 0 in 0.2 s, then shelves and cats
// go to their stored resting heights in another 0.2 s. The callback runs after OnShopCloseFinish.
// Without a row the second step starts at once.
void GameplaySceneManager::MoveCharacterDown(std::function<void()> callback) {
  engine::Tweens::Kill(horizontalTweenId);
  // Cleared before the slide, so a banner change during it cannot send the cats to the shop height
  // again.
  isShopOpen = false;
  engine::Transform* group = CharacterGroup.Get();
  // OnShopIndexChanged may have hidden the row on another page; it has to be active again for the
  // move.
  if (group) group->gameObject()->SetActive(true);
  engine::Tweens::Kill(verticleTweenId);
  engine::Ref<GameplaySceneManager> self(this);
  auto down = [self, callback = std::move(callback)] {
    GameplaySceneManager* m = self.Get();
    if (!m) return;
    OnShopCloseStart->Invoke();
    for (Shelf* shelf : {m->leftShelf.Get(), m->rightShelf.Get()}) {
      if (shelf) engine::Tweens::MoveY(shelf->transform(), m->shelfPosition, 0.2f).SetId(verticleTweenId);
    }
    if (CatCharacter* cat = m->LeftCharacter()) {
      engine::Tweens::MoveY(cat->transform(), m->characterPosition, 0.2f).SetId(verticleTweenId).OnUpdate([self] {
        GameplaySceneManager* g = self.Get();
        if (CatScreenPercentage* placer = g ? g->_leftCharacterScreenPct.Get() : nullptr)
          placer->InvokeUpdatePosition();
      });
    }
    SetMovementOn(m->LeftCharacter(), true);
    SetMovementOn(m->RightCharacter(), true);
    if (CatCharacter* cat = m->RightCharacter()) {
      engine::Tweens::MoveY(cat->transform(), m->characterPosition, 0.2f).SetId(verticleTweenId).OnComplete([callback] {
        OnShopCloseFinish->Invoke();
        if (callback) callback();
      });
    } else {
      OnShopCloseFinish->Invoke();
      if (callback) callback();
    }
  };
  if (group) {
    engine::Tweens::LocalMoveX(*group, 0.0f, 0.2f).SetId(horizontalTweenId).OnComplete(down);
  } else {
    down();
  }
}

void GameplaySceneManager::OnShopIndexChanged(int page) {
  if (engine::Transform* group = CharacterGroup.Get()) group->gameObject()->SetActive(page == 0);
}

void GameplaySceneManager::OnSwipeControlStart() {
  if (const engine::Transform* group = CharacterGroup.Get()) startX = group->localPosition().x;
}

// The distance counts from the swipe's start, not from the last call, because startX stays fixed
// during the swipe. With startX 1, convertFactor 0.01 and distance 50 the row goes to 1.5, held
// within deltaX on either side.
void GameplaySceneManager::OnSwipeControlMove(float distance) {
  engine::Transform* group = CharacterGroup.Get();
  if (!group) return;
  engine::Vector3 p = group->localPosition();
  p.x = std::clamp(startX + distance * convertFactor, -deltaX, deltaX);
  group->SetLocalPosition(p);
}

float GameplaySceneManager::GetCharacterGroupPositionX() const {
  const engine::Transform* group = CharacterGroup.Get();
  return group ? group->localPosition().x : 0.0f;
}

// The row ends at +deltaX for the left side and at -deltaX for the right. The shelves switch
// without waiting for the slide, while the callback waits for its end, unless there is no row to
// slide.
void GameplaySceneManager::SwitchCharacter(bool isLeft, std::function<void(bool)> callback, float duration) {
  engine::Tweens::Kill(horizontalTweenId);
  if (engine::Transform* group = CharacterGroup.Get()) {
    engine::Tweens::LocalMoveX(*group, isLeft ? deltaX : -deltaX, duration)
        .SetId(horizontalTweenId)
        .OnComplete([callback, isLeft] {
          if (callback) callback(isLeft);
        });
  } else if (callback) {
    callback(isLeft);
  }
  if (Shelf* shelf = leftShelf.Get()) shelf->SetActive(isLeft);
  if (Shelf* shelf = rightShelf.Get()) shelf->SetActive(!isLeft);
}

void GameplaySceneManager::OnCharacterSwitch(CatIndex side, std::function<void(bool)> callback) {
  const bool isLeft = side == CatIndex::Left;
  StatesManager* states = StatesManager::instance.Get();
  if (!states || states->gameState != GameState::Shop) {
    GameSystem::Log("Should not read event when not in shop", LogLevel::Error);
    // The caller still waits for its answer: the row stays where it is.
    if (callback) callback(isLeft);
    return;
  }
  SwitchCharacter(isLeft, std::move(callback), 0.2f);
}

void GameplaySceneManager::TurnOffShelfHighlights() {
  if (Shelf* shelf = leftShelf.Get()) shelf->SetActive(false);
  if (Shelf* shelf = rightShelf.Get()) shelf->SetActive(false);
}

void GameplaySceneManager::SetCharacter(const CharacterDataPtr& characterData, bool isLeft) {
  CatCharacter* cat = GetCharacter(isLeft);
  CatSkinSetup* setup = cat ? cat->skinSetup.Get() : nullptr;
  if (!setup || !characterData) return;
  setup->SetCatSkin(characterData, false);
}

// Records the choice with ShopManager before the skin is set and the event goes out, so listeners
// are called after it is stored. A missing cat skips only the skin.
void GameplaySceneManager::SetEventCharacter(const CharacterDataPtr& characterData, bool isLeft) {
  if (!characterData) return;
  ShopManager::SetCurrentCharacter(characterData, isLeft);
  CatCharacter* cat = GetCharacter(isLeft);
  if (CharacterAnimation* animation = cat ? cat->animation.Get() : nullptr) animation->SetSkin(characterData);
  OnEventCharacterSet->Invoke(characterData, isLeft);
}

// The first entry goes left and the second right; a list shorter than two changes nothing, and
// further entries are ignored.
void GameplaySceneManager::SetEventCharacter(const std::vector<CharacterDataPtr>& characters) {
  if (characters.size() < 2) return;
  SetEventCharacter(characters[0], true);
  SetEventCharacter(characters[1], false);
}

void GameplaySceneManager::SetCurrentFood(const FoodItemDataPtr& food) {
  ShopManager::SetCurrentFood(food);
  OnFoodEventSelected->Invoke();
}
