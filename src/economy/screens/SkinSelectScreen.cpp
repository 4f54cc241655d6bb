/*
 * Lets the player pick a skin for the left and the right cat, with the choice applied on tap
 * rather than on OK. A panel builds one button per unlocked cat and ties them together through its
 * own OnSkinSelected event. A tap runs the button's OnClick into SkinPanel::SelectSkin, which
 * raises that event so the buttons re-mark themselves, stores the choice in ShopManager and
 * dresses the cat in the scene. Home and the shop are requested from StatesManager first, and the
 * screen hides only when the change is accepted.
 */
#include "economy/screens/SkinSelectScreen.h"

#include <algorithm>
#include <cmath>

#include "economy/ShopManager.h"
#include "engine/GameObject.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UIWindow.h"
#include "run/CatCharacter.h"
#include "run/CatSkinSetup.h"
#include "run/GameplaySceneManager.h"
#include "run/tuning/GameplaySceneTesterSetting.h"
#include "services/AnalyticsManager.h"
#include "services/ButtonID.h"
#include "shell/GameSystem.h"
#include "shell/StatesManager.h"
#include "ui/AnimatedUI.h"

// ---- SkinBtn

void SkinBtn::Awake() {
  if (!button) button = engine::Ref<engine::Button>(GetComponent<engine::Button>());
  if (engine::Button* b = button.Get()) {
    // The handler holds a Ref and checks it on each click, so a click that arrives after the
    // button is gone does nothing.
    engine::Ref<SkinBtn> self(this);
    b->onClick.Add(
        [self] {
          if (SkinBtn* s = self.Get()) s->OnSelectButtonClicked();
        },
        this);
  }
  SetSelected(false);
}

void SkinBtn::OnDestroy() {
  if (engine::Button* b = button.Get()) b->onClick.RemoveOwner(this);
}

void SkinBtn::SetData(const CharacterDataPtr& itemData, bool isLeft) {
  // Stored before the picture check, so a button without a preview image still reports its cat
  // when tapped.
  skinData = itemData;
  engine::Image* picture = preview.Get();
  if (!picture || !itemData) return;
  picture->SetSprite(itemData->previewImage.empty() ? "Sprites/Cats/Previews/" + itemData->id : itemData->previewImage);
  // Half a turn about the vertical axis: the right cat looks towards the left one.
  engine::Vector3 scale = picture->transform().localScale();
  // Taking the absolute value first makes the result independent of earlier calls: a right-side
  // button filled twice stays at -1 instead of flipping back to 1.
  scale.x = isLeft ? std::abs(scale.x) : -std::abs(scale.x);
  picture->transform().SetLocalScale(scale);
}

void SkinBtn::SetSelected(bool isSelected) {
  selected_ = isSelected;
  if (engine::GameObject* frame = selectBackground.Get()) frame->SetActive(isSelected);
  if (engine::GameObject* check = SelectImage.Get()) check->SetActive(isSelected);
  if (engine::Button* b = button.Get()) b->SetInteractable(!isSelected);
}

// Runs on all of the panel's buttons for one selection. The button whose id matches is marked and
// the rest are cleared, which also makes the previously chosen one pressable again. A button
// without data counts as not selected.
void SkinBtn::OnSkinSelected(const ShopItemData& itemData) {
  SetSelected(skinData && itemData.id == skinData->id);
}

void SkinBtn::OnSelectButtonClicked() {
  if (OnClick) OnClick(skinData);
}

// ---- SkinPanel

void SkinPanel::Start() {
  GenerateItems();
}

// The unlock event is shared, so the subscription lasts only while the panel is enabled. Unlocks
// missed in between are picked up by Show, which rebuilds the grid.
void SkinPanel::OnEnable() {
  engine::Ref<SkinPanel> self(this);
  ShopManager::OnItemUnlocked->Add(
      [self](const ShopItemData& item) {
        if (SkinPanel* p = self.Get()) p->OnItemUnlocked(item);
      },
      this);
}

void SkinPanel::OnDisable() {
  ShopManager::OnItemUnlocked->RemoveOwner(this);
}

// The delayed call from GenerateItems carries this panel's id; killing it here keeps it from
// outliving the panel.
void SkinPanel::OnDestroy() {
  engine::Tweens::Kill(engine::TweenId(this));
}

void SkinPanel::Show() {
  GenerateItems();
  if (AnimatedUI* a = animated.Get()) {
    a->SetDisappear();
    a->Appear();
  }
}

void SkinPanel::Hide() {
  if (AnimatedUI* a = animated.Get()) a->SetDisappear();
}

// Rows are rounded up: with the default sizes, 5 cats in 2 columns give (5 + 1) / 2 = 3 rows and 3
// * 160 + 320 = 800. Nine cats need 5 rows but are capped at 3.5, giving 880; the rest is reached
// by scrolling. No cats leave just the margins, 320. The column count is raised to at least 1 to
// avoid dividing by zero.
float SkinPanel::GridHeight(int itemCount) const {
  const int columns = std::max(1, numberColumn);
  const float rows = static_cast<float>((std::max(0, itemCount) + columns - 1) / columns);
  return itemSize * std::min(maxRow, rows) + 2.0f * itemMargin;
}

// Rebuilds the grid from scratch, so it can be called repeatedly: Start, Show and every unlock all
// come here. The pending delayed call is killed first, so quick successive rebuilds leave one
// call, belonging to the newest buttons.
void SkinPanel::GenerateItems() {
  engine::Tweens::Kill(engine::TweenId(this));
  for (auto& item : listItems) {
    // Unsubscribed before it is destroyed, so a later selection is not sent to a discarded button.
    OnSkinSelected.RemoveOwner(item.Get());
    if (SkinBtn* b = item.Get()) engine::GameObject::Destroy(b->gameObject());
  }
  listItems.clear();

  const std::vector<CharacterDataPtr> owned = ShopManager::GetUnlockedCharacters();
  engine::GameObject* group = itemGroup.Get();
  if (itemTemplate && group) {
    for (const CharacterDataPtr& cat : owned) {
      SkinBtn* item = itemTemplate(group);
      if (!item) continue;
      item->gameObject()->SetActive(true);
      engine::Ref<SkinBtn> ref(item);
      OnSkinSelected.Add(
          [ref](const ShopItemData& selected) {
            if (SkinBtn* b = ref.Get()) b->OnSkinSelected(selected);
          },
          item);
      engine::Ref<SkinPanel> self(this);
      item->OnClick = [self](const CharacterDataPtr& picked) {
        if (SkinPanel* p = self.Get()) p->SelectSkin(picked);
      };
      item->SetData(cat, isLeft);
      listItems.push_back(ref);
    }
  } else {
    GameSystem::Log("SkinPanel has no button template or item group; the grid stays empty", LogLevel::Error);
  }

  const float height = GridHeight(static_cast<int>(owned.size()));
  engine::ScrollRect* scroll = scrollView.Get();
  if (scroll) {
    if (auto* rect = scroll->gameObject()->GetTransform<engine::RectTransform>())
      rect->SetSizeDelta({rect->sizeDelta().x, height});
    // Parked at the bottom for now; the delayed call below moves it to the top.
    scroll->SetVerticalNormalizedPosition(0.0f);
  }
  if (engine::RectTransform* back = background.Get())
    back->SetSizeDelta({back->sizeDelta().x, height + backgroundPadding});

  // Once the grid has its layout: back to the top, and the side's cat marked as worn.
  engine::Ref<SkinPanel> self(this);
  engine::Tweens::DelayedCall(
      kSelectDelay,
      [self] {
        SkinPanel* p = self.Get();
        if (!p) return;
        if (engine::ScrollRect* s = p->scrollView.Get()) s->SetVerticalNormalizedPosition(1.0f);
        // Raises the event directly instead of calling SelectSkin, so the current cat is marked
        // without being stored or dressed again.
        if (CharacterDataPtr current = ShopManager::GetCurrentCharacter(p->isLeft)) p->OnSkinSelected.Invoke(*current);
      },
      true)
      .SetId(engine::TweenId(this));
}

void SkinPanel::SelectSkin(const CharacterDataPtr& itemData) {
  if (!itemData) {
    GameSystem::Log("SkinPanel: no cat to select", LogLevel::Error);
    return;
  }
  OnSkinSelected.Invoke(*itemData);
  GameplaySceneManager* scene = GameplaySceneManager::instance.Get();
  CatCharacter* cat = scene ? scene->GetCharacter(isLeft) : nullptr;
  CatSkinSetup* skin = cat ? cat->skinSetup.Get() : nullptr;
  // The choice is stored whether or not the scene has a cat to dress; a missing cat only costs the
  // immediate change of look and a warning.
  ShopManager::SetCurrentCharacter(itemData, isLeft);
  if (skin) {
    skin->SetCatSkin(itemData, false);
  } else {
    GameSystem::Log("SkinPanel: no cat in the scene to dress with " + itemData->id, LogLevel::Warning);
  }
}

void SkinPanel::OnItemUnlocked(const ShopItemData&) {
  GenerateItems();
}

// ---- SkinSelectScreen

void SkinSelectScreen::OnDestroy() {
  BackPressHandler::RemoveListener(this);
}

// The window, when there is one, decides visibility; otherwise the object's active flag does.
// JustHide and IsShown make the same choice, so all three must change together.
void SkinSelectScreen::Show() {
  BackPressHandler::AddListener(this);
  if (engine::UIWindow* w = window.Get()) {
    w->TurnOn();
  } else {
    gameObject()->SetActive(true);
  }
  for (auto* panel : {leftPanel.Get(), rightPanel.Get()})
    if (panel) panel->Show();
  for (auto* element : {background.Get(), btnOK.Get()}) {
    if (!element) continue;
    element->SetDisappear();
    element->Appear();
  }
  if (AnimatedUI* shop = btnShop.Get()) shop->Appear();
}

// Closes the screen without asking for a state change. Callers that leave for another state must
// have that change accepted first.
void SkinSelectScreen::JustHide() {
  BackPressHandler::RemoveListener(this);
  for (auto* panel : {leftPanel.Get(), rightPanel.Get()})
    if (panel) panel->Hide();
  for (auto* element : {background.Get(), btnOK.Get(), btnShop.Get()})
    if (element) element->SetDisappear();
  if (engine::UIWindow* w = window.Get()) {
    w->TurnOff(true);
  } else {
    gameObject()->SetActive(false);
  }
}

bool SkinSelectScreen::IsShown() const {
  const engine::UIWindow* w = window.Get();
  return w ? w->IsOn() && gameObject()->activeInHierarchy() : gameObject()->activeInHierarchy();
}

void SkinSelectScreen::HideAndChangeToHome() {
  StatesManager* machine = StatesManager::instance.Get();
  if (machine && machine->ChangeToHome(false)) JustHide();
}

// The skins were already stored and applied on tap, so this only announces the two names.
// GetLeftCatSkinName serves both sides, its argument choosing left (true) or right (false).
// Without the tuning object both names are empty, and the event is raised even if Home is then
// refused.
void SkinSelectScreen::OnSaveClick() {
  GameplaySceneTesterSetting* tuning = GameplaySceneTesterSetting::instance.Get();
  const std::string left = tuning ? tuning->GetLeftCatSkinName(true).value_or("") : std::string();
  const std::string right = tuning ? tuning->GetLeftCatSkinName(false).value_or("") : std::string();
  OnCatSkinSelected->Invoke(left, right);
  HideAndChangeToHome();
}

void SkinSelectScreen::OnShopClick() {
  AnalyticsManager::LogButtonClick(ButtonID::Shop);
  // Hidden only once the shop is really on its way, so a refused change leaves the picker usable.
  StatesManager* machine = StatesManager::instance.Get();
  if (machine && machine->ChangeToShop()) JustHide();
}

// Leaves the same way as OK but without raising OnCatSkinSelected; skins already tapped stay
// applied.
bool SkinSelectScreen::OnBackPress() {
  HideAndChangeToHome();
  return false;
}

// ---- SelectSkinBtn

void SelectSkinBtn::Start() {
  engine::Button* b = btn.Get();
  if (!b) return;
  engine::Ref<SelectSkinBtn> self(this);
  b->onClick.Add(
      [self] {
        if (SelectSkinBtn* s = self.Get()) s->OnClicked();
      },
      this);
}

void SelectSkinBtn::OnDestroy() {
  if (engine::Button* b = btn.Get()) b->onClick.RemoveOwner(this);
}

void SelectSkinBtn::OnClicked() {
  StatesManager* machine = StatesManager::instance.Get();
  // A refused state change returns before any window is touched, so the menu stays as it was.
  if (!machine || !machine->ChangeToSelectSkin()) return;
  if (engine::UIWindow* w = skinWindow.Get()) w->TurnOn();
  for (auto* panel : {leftSkinPanel.Get(), rightSkinPanel.Get()})
    if (panel) panel->Show();
  if (engine::UIWindow* w = ownWindow.Get()) w->TurnOff();
}
