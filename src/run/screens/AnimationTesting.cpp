/*
 * Drives a screen for trying out the cats' animations. Start builds the cat list, the key guide
 * and the buttons, then puts on the first cat; after that, keys and buttons end in RunAction,
 * while the arrows and the dropdown end in OnSkinSelect. Update also watches the renderer of the
 * figure on show and rebuilds the material list when its textures change. Entering and leaving the
 * screen share one path, which loads the scene behind a loading screen.
 */
#include "run/screens/AnimationTesting.h"

#include <algorithm>
#include <array>

#include "economy/ShopItemData.h"
#include "engine/Format.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/anim/Skeleton.h"
#include "engine/anim/SkeletonPlayer.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "run/CharacterAnimation.h"
#include "run/SpineComponent.h"
#include "shell/GameSystem.h"
#include "tower/BuildingManager.h"
#include "ui/LoadingManager.h"
#include "ui/LoadingScreen.h"
#include "ui/PopupManager.h"
#include "ui/audio/SoundManager.h"

namespace {
// The key's member name, as the guide shows it ("Alpha1").
std::string KeyText(engine::KeyCode key) {
  // Relies on Alpha0 to Alpha9 having consecutive values: Alpha3 lies 3 above Alpha0 and gives
  // "Alpha3". Other keys show their number.
  const int digit = static_cast<int>(key) - static_cast<int>(engine::KeyCode::Alpha0);
  if (digit >= 0 && digit <= 9) return "Alpha" + std::to_string(digit);
  return std::to_string(static_cast<int>(key));
}
}  // namespace

std::string ToText(CharacterAction action) {
  // The order must match CharacterAction, whose value is the index; a value past the end is shown
  // as a number.
  static constexpr std::array<const char*, 9> names = {"IdleStart", "IdlePlaying", "EatShot",   "EatLong", "MissObject",
                                                       "Happy",     "Cry",         "Listening", "Action"};
  const auto i = static_cast<std::size_t>(action);
  return i < names.size() ? names[i] : std::to_string(static_cast<int>(action));
}

void ActionButton::Awake() {
  if (!button) button = engine::Ref<engine::Button>(GetComponent<engine::Button>());
}

void ActionButton::OnEnable() {
  if (engine::Button* b = button.Get()) {
    // Registered with this as owner, which is how OnDisable removes it, so enabling again does not
    // double the clicks.
    b->onClick.Add(
        [this] {
          if (onClick) onClick(action);
        },
        this);
  }
}

void ActionButton::OnDisable() {
  if (engine::Button* b = button.Get()) b->onClick.RemoveOwner(this);
}

void AnimationTesting::Start() {
  listData.clear();
  skinNames.clear();
  // listData and skinNames grow together, so a dropdown index addresses the same cat in both.
  // Empty entries and cats that are not available get into neither.
  for (const CatPtr& cat : listCharacterData) {
    if (!cat || cat->unlockType == ItemUnlockType::NotAvailable) continue;
    listData.push_back(cat);
    skinNames.push_back(cat->title);
  }
  if (engine::Dropdown* dropdown = skinSelect.Get()) {
    dropdown->ClearOptions();
    dropdown->AddOptions(skinNames);
  }
  int index = 0;
  for (const auto& [key, action] : keyMap) {
    // Update needs this key by itself, because a long bite ends on its release.
    if (action == CharacterAction::EatLong) eatLongKey = key;
    if (KeyMapGuide* row = makeKeyRow ? makeKeyRow(descriptionGroup.Get(), index) : nullptr) {
      row->gameObject()->SetActive(true);
      if (engine::Text* t = row->key.Get()) t->SetText(KeyText(key));
      if (engine::Text* t = row->action.Get()) t->SetText(ToText(action));
    }
    if (ActionButton* button = makeButton ? makeButton(buttonGroup.Get(), index) : nullptr) {
      button->action = action;
      if (engine::Text* t = button->label.Get()) t->SetText(ToText(action));
      button->onClick = [this](CharacterAction clicked) { OnButtonClick(clicked); };
    }
    ++index;
  }
  if (engine::Dropdown* dropdown = skinSelect.Get()) {
    dropdown->onValueChanged.Add([this](int picked) { OnSkinSelect(picked); }, this);
  }
  if (CharacterAnimation* cat = character.Get()) {
    // The skeletons load off the frame: the renderer is known once a skin is on.
    cat->onSkinShown.Add(
        [this] {
          if (CharacterAnimation* c = character.Get()) {
            SpineComponent* spine = c->ActiveCharacter();
            meshRenderer = spine ? spine->Player() : nullptr;
          }
        },
        this);
  }
  engine::Log::Info(engine::Format("AnimationTesting: {0} cats, {1} actions", listData.size(), keyMap.size()));
  // Comes last, so the onSkinShown handler is already in place when the first skin is set.
  SelectCharacter(0);
}

void AnimationTesting::OnEnable() {
  BackPressHandler::AddListener(this);
}

void AnimationTesting::OnDisable() {
  BackPressHandler::RemoveListener(this);
  engine::Tweens::Kill(tweenId);
  if (engine::Dropdown* dropdown = skinSelect.Get()) dropdown->onValueChanged.RemoveOwner(this);
  if (CharacterAnimation* cat = character.Get()) cat->onSkinShown.RemoveOwner(this);
}

bool AnimationTesting::OnBackPress() {
  OnBack();
  return false;
}

void AnimationTesting::Update() {
  CharacterAnimation* cat = character.Get();
  // Checked before the key loop, which returns on the first pressed key and would otherwise miss a
  // release in the same frame.
  if (cat && eatLongKey != engine::KeyCode::None && engine::Input::GetKeyUp(eatLongKey)) cat->EatLongEnd();
  for (const auto& [key, action] : keyMap) {
    if (engine::Input::GetKeyDown(key)) {
      // One action per frame: the first pressed key in keyMap's order wins, and the arrows and the
      // material check are skipped for that frame.
      RunAction(action);
      return;
    }
  }
  if (engine::Input::GetKeyDown(engine::KeyCode::RightArrow)) {
    NextCharacter();
  } else if (engine::Input::GetKeyDown(engine::KeyCode::LeftArrow)) {
    PreviousCharacter();
  }
  UpdateMaterials();
}

void AnimationTesting::NextCharacter() {
  SelectCharacter(currentCharacter + 1);
}

void AnimationTesting::PreviousCharacter() {
  SelectCharacter(currentCharacter - 1);
}

void AnimationTesting::SelectCharacter(int index) {
  if (listData.empty()) {
    engine::Log::Warning("AnimationTesting: no cat to select");
    return;
  }
  const int count = static_cast<int>(listData.size());
  // Wraps at both ends: with 5 cats, 5 becomes 0 and -1 becomes 4.
  if (index >= count) index = 0;
  if (index < 0) index = count - 1;
  OnSkinSelect(index);
}

void AnimationTesting::OnSkinSelect(int index) {
  if (index < 0 || index >= static_cast<int>(listData.size())) return;
  currentCharacter = index;
  const CatPtr& cat = listData[static_cast<std::size_t>(index)];
  if (CharacterAnimation* controller = character.Get()) {
    controller->SetSkin(cat);
    controller->IdleStart(true);
    // Covers a figure that is already there; the onSkinShown handler sets the renderer again once
    // a skin that loads later is shown.
    SpineComponent* spine = controller->ActiveCharacter();
    meshRenderer = spine ? spine->Player() : nullptr;
  }
  if (engine::Text* label = characterName.Get()) label->SetText(cat->skinName);
}

void AnimationTesting::RunAction(CharacterAction action) {
  CharacterAnimation* cat = character.Get();
  if (!cat) return;
  switch (action) {
    case CharacterAction::IdleStart: cat->IdleStart(true); break;
    case CharacterAction::IdlePlaying: cat->IdlePlaying(); break;
    case CharacterAction::EatShot: cat->EatShotWithSpeed(1.0f); break;
    case CharacterAction::EatLong: cat->EatLongStart(); break;
    case CharacterAction::MissObject: cat->MissObject(); break;
    case CharacterAction::Happy: cat->HappyNoLoop(); break;
    case CharacterAction::Cry: cat->CryLoudly(); break;
    case CharacterAction::Listening: cat->ShowLoading(); break;
    case CharacterAction::Action: cat->RunAction(); break;
  }
}

void AnimationTesting::OnButtonClick(CharacterAction action) {
  // A click within the second of an EatLong click cancels its pending end.
  engine::Tweens::Kill(tweenId);
  if (action == CharacterAction::EatLong) {
    // The delayed end holds a Ref to the cat and checks it, since the cat may be gone when the
    // time is up.
    engine::Ref<CharacterAnimation> cat = character;
    engine::Tweens::DelayedCall(
        kEatLongSeconds,
        [cat] {
          if (CharacterAnimation* c = cat.Get()) c->EatLongEnd();
        },
        true)
        .SetId(tweenId);
  }
  RunAction(action);
}

// Compares position by position, so a new order counts as a change, as does a longer list. A list
// that only lost entries at its end does not: going from a, b to a gives false, from a to a, b
// gives true.
bool AnimationTesting::MaterialsChanged(const std::vector<std::string>& shown, const std::vector<std::string>& now) {
  if (shown.empty()) return !now.empty();
  const std::size_t common = std::min(shown.size(), now.size());
  for (std::size_t i = 0; i < common; ++i) {
    if (shown[i] != now[i]) return true;
  }
  return now.size() > shown.size();
}

// Lists each texture once, in the order the quads first use it: quads with a, b, a give a, b.
// MaterialsChanged depends on that order. No renderer or no skeleton gives an empty list.
std::vector<std::string> AnimationTesting::MaterialNames(const engine::SkeletonPlayer* renderer) {
  std::vector<std::string> names;
  const engine::Skeleton* skeleton = renderer ? renderer->skeleton() : nullptr;
  if (!skeleton) return names;
  std::vector<engine::AttachmentQuad> quads;
  skeleton->BuildQuads(quads);
  for (const engine::AttachmentQuad& quad : quads) {
    if (quad.texture.empty()) continue;
    if (std::find(names.begin(), names.end(), quad.texture) == names.end()) names.emplace_back(quad.texture);
  }
  return names;
}

void AnimationTesting::UpdateMaterials() {
  if (!meshRenderer) return;
  // The renderer goes with its figure; a figure gone takes the list's source with it.
  CharacterAnimation* cat = character.Get();
  SpineComponent* spine = cat ? cat->ActiveCharacter() : nullptr;
  // Compared before meshRenderer is used, so one left from a replaced figure is swapped for the
  // current one rather than followed.
  if (!spine || spine->Player() != meshRenderer) {
    meshRenderer = spine ? spine->Player() : nullptr;
    if (!meshRenderer) return;
  }
  std::vector<std::string> names = MaterialNames(meshRenderer);
  if (MaterialsChanged(currentMaterials, names)) RebuildMaterials(std::move(names));
}

void AnimationTesting::RebuildMaterials(std::vector<std::string> names) {
  currentMaterials = std::move(names);
  engine::GameObject* group = materialsGroup.Get();
  if (!group) return;
  // Goes from the last child down, so removing one does not shift the indexes still to be visited.
  for (int i = group->childCount() - 1; i >= 0; --i) engine::GameObject::Destroy(group->GetChild(i));
  if (!makeKeyRow) return;
  for (std::size_t i = 0; i < currentMaterials.size(); ++i) {
    KeyMapGuide* row = makeKeyRow(group, static_cast<int>(i));
    if (!row) continue;
    row->gameObject()->SetActive(true);
    if (engine::Text* t = row->key.Get()) t->SetText(currentMaterials[i]);
    if (engine::Text* t = row->action.Get()) t->gameObject()->SetActive(false);
  }
}

void AnimationTesting::OnBack() {
  // Keeps a second back press during the load from starting another one.
  if (leaving_) return;
  leaving_ = true;
  SoundManager::PlayClickSfx();
  LoadBehindLoadingScreen(SceneName::Main);
}

void AnimationTesting::Open() {
  LoadBehindLoadingScreen(SceneName::AnimationTesting);
}

// The load starts from onAppear, reports its progress to the loading screen, and passes its
// closing action through the screen's Hide, or runs it directly if the screen is gone. The
// callbacks capture no AnimationTesting object, so they do not depend on one outliving the scene
// change.
void AnimationTesting::LoadBehindLoadingScreen(SceneName scene) {
  // A shared holder, because onAppear has to be built before ShowLoadingScreen returns the screen
  // it refers to. Until it is filled, the callbacks find no screen and do without it.
  auto screen = std::make_shared<engine::Ref<LoadingScreen>>();
  auto onAppear = [screen, scene] {
    GameSystem::LoadSceneAsync(
        scene,
        [screen](float p) {
          if (LoadingScreen* l = screen->Get()) l->SetProgress(p);
        },
        [screen](std::function<void()> action) {
          if (LoadingScreen* l = screen->Get()) {
            l->Hide(std::move(action));
          } else if (action) {
            action();
          }
          BuildingManager::SetLastStar(-1);
        });
  };
  LoadingScreen* loading = PopupManager::ShowLoadingScreen(onAppear);
  *screen = engine::Ref<LoadingScreen>(loading);
  if (loading) {
    loading->SetImage(SceneName::Main);
    loading->SetTips(LoadingManager::GetRandomTip());
  } else {
    // No popup manager (a bare test engine): load without the cover.
    onAppear();
  }
}
