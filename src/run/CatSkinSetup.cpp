/*
 * Applies a cat record to one playing cat: the feet colour and skin at once, then optionally a
 * puff effect one frame later. Start dresses the cat without the puff, while shop changes arrive
 * through an event and are filtered by side before they take the same path with the puff. Awake
 * has to settle the side first, because both routes choose their cat by it.
 */
#include "run/CatSkinSetup.h"

#include <exception>

#include "economy/ShopItemData.h"
#include "economy/ShopManager.h"
#include "engine/GameObject.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/resources/Resources.h"
#include "engine/routine/Waits.h"
#include "run/CatMovement.h"
#include "run/CharacterAnimation.h"
#include "shell/GameSystem.h"

namespace {

// The shop's cat of a side; before the shop has loaded, the catalogue's default for it.
CharacterDataPtr CurrentCat(bool isLeft) {
  if (CharacterDataPtr cat = ShopManager::GetCurrentCharacter(isLeft)) return cat;
  auto asset = engine::Resources::LoadAssetShared<ListCharacterData>("CharacterData");
  if (!asset || asset->listItems.empty()) return nullptr;
  // The left cat takes entry 0 and the right cat entry 1; with a single entry in the list both
  // sides share entry 0.
  const std::size_t at = isLeft || asset->listItems.size() < 2 ? 0 : 1;
  return std::make_shared<CharacterData>(asset->listItems[at]);
}

}  // namespace

void CatSkinSetup::Awake() {
  if (CatMovement* movement = GetComponent<CatMovement>()) isLeft = movement->isLeft;
}

void CatSkinSetup::Start() {
  SetCatSkin(CurrentCat(isLeft), true);
}

void CatSkinSetup::OnEnable() {
  ShopManager::OnCharacterUpdated->Add([this](CharacterDataPtr cat, bool side) { UpdateCharacter(cat, side); }, this);
}

void CatSkinSetup::OnDisable() {
  if (engine::GameObject* puff = spawnVfx.Get()) puff->SetActive(false);
  // Removes the handler that OnEnable registered under this owner, so a disabled cat ignores shop
  // changes.
  ShopManager::OnCharacterUpdated->RemoveOwner(this);
  puff_ = {};
}

void CatSkinSetup::UpdateCharacter(const std::shared_ptr<const CharacterData>& record, bool isLeftSide) {
  if (isLeftSide != isLeft) return;
  SetCatSkin(record, false);
}

void CatSkinSetup::SetCatSkin(const std::shared_ptr<const CharacterData>& record, bool skipEffect) {
  if (!record) return;
  Dress(record);
  if (!skipEffect) PlayPuff();
}

void CatSkinSetup::Dress(const std::shared_ptr<const CharacterData>& record) {
  CharacterAnimation* anim = character.Get();
  if (!anim) {
    GameSystem::Log(name() + " has no skeleton animator to dress", LogLevel::Error);
    return;
  }
  GameSystem::Log(name() + " Trying to set skin name = " + record->id, LogLevel::Warning);
  // An exception while dressing is logged and goes no further; the feet colour may already be the
  // new one by then.
  try {
    if (engine::SpriteRenderer* feet = feetSprite.Get()) {
      const ItemColor& c = record->feetColor;
      feet->color = engine::Color{c.r, c.g, c.b, c.a};
    }
    anim->SetSkin(record);
  } catch (const std::exception& e) {
    GameSystem::Log(std::string("Catched Exception ") + e.what(), LogLevel::Error);
  }
}

void CatSkinSetup::PlayPuff() {
  engine::GameObject* puff = spawnVfx.Get();
  if (!puff) return;
  // Hidden now and shown a frame later, so its effect starts again from the beginning.
  puff->SetActive(false);
  // Two quick cat changes would otherwise leave two delayed shows pending. On an inactive
  // component no routine starts and the puff stays hidden.
  engine::StopRoutine(puff_);
  puff_ = {};
  if (isActiveAndEnabled()) puff_ = engine::StartRoutine(this, ShowPuffNextFrame());
}

engine::Routine CatSkinSetup::ShowPuffNextFrame() {
  co_await engine::NextFrame();
  // Looked up again because the object may have gone during the wait.
  if (engine::GameObject* puff = spawnVfx.Get()) puff->SetActive(true);
}
