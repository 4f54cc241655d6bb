/*
 * Builds the sound panel in code: a title and one row per listed sound, each with two labels and
 * three buttons. The order of the steps matters. Root and rows stay inactive while components are
 * added and fields filled, then the rows are switched on, then the root, and the selection is
 * cleared last.
 */
#include <string>

#include "engine/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "ui/PopupWidgets.h"
#include "ui/SFXAudioSettings.h"
#include "ui/StateWidgets.h"
#include "ui/TesterWidgets.h"

namespace kit = popupkit;

namespace {

using SFX = GeneralSFXManager::SFX;
constexpr float kRowHeight = 118.0f;
constexpr engine::Color kSelected = engine::Color::FromRgb(0xBFE8D4);

LoadSFXItemView* Row(engine::GameObject* parent, SFX sfx, int index) {
  // Rows run downward from 520: index 1 sits at 402 and index 9 at 520 - 1062 = -542. Each is 12
  // shorter than the step, which leaves a gap between neighbours.
  const float y = 520.0f - kRowHeight * static_cast<float>(index);
  auto* rect = kit::Rect("Row_" + ToText(sfx), parent, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, y}, {960, kRowHeight - 12});
  engine::Image* background = kit::Fill(rect, engine::Color::White(), "UI/Panel");
  engine::GameObject* object = rect->gameObject();
  // The row's fields are set before it wakes, which shows its name.
  object->SetActive(false);
  auto* row = object->AddComponent<LoadSFXItemView>();
  row->sfx = sfx;
  row->varName = engine::Ref<engine::Text>(
      testerkit::Label(object, "VarName", "", {-300, 18}, {330, 56}, 36, engine::TextAlign::Left, true));
  row->status = engine::Ref<engine::Text>(testerkit::Label(object, "Status", "", {-300, -28}, {330, 44}, 28));
  auto* state = object->AddComponent<ColorState>();
  state->graphic = engine::Ref<engine::Graphic>(background);
  state->colorActive = kSelected;
  state->colorInActive = engine::Color::White();
  row->colorStates.emplace_back(state);
  // The button handlers keep a Ref, so a press after the row is gone finds null and does nothing.
  engine::Ref<LoadSFXItemView> self(row);
  testerkit::Button(object, "ButtonPlay", "Play", {-10, 0}, {180, 84}, [self] {
    if (LoadSFXItemView* r = self.Get()) r->OnClick();
  });
  testerkit::Button(object, "ButtonLoad", "Load", {180, 0}, {180, 84}, [self] {
    if (LoadSFXItemView* r = self.Get()) r->OnLoadButtonClick();
  });
  testerkit::Button(object, "ButtonReset", "Reset", {365, 0}, {170, 84}, [self] {
    if (LoadSFXItemView* r = self.Get()) r->OnResetButtonClick();
  });
  return row;
}

}  // namespace

SFXAudioSettings* SFXAudioSettings::Build(engine::GameObject* parent) {
  auto* rect = kit::Rect("SFXAudioSettings", parent, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {1000, 1400});
  kit::Fill(rect, kit::kCream, "UI/Panel");
  engine::GameObject* root = rect->gameObject();
  // The panel's Awake walks items to set each row's OnClickAction; waking before the rows are
  // added would leave them without it, and clicks would no longer move the selection.
  root->SetActive(false);
  testerkit::Label(root, "Title", "Menu sounds", {0, 630}, {900, 80}, 52, engine::TextAlign::Center, true);
  auto* panel = root->AddComponent<SFXAudioSettings>();
  const SFX all[] = {SFX::HomeBG1,   SFX::HomeBG2,    SFX::ShopOpen,     SFX::ShopClose,     SFX::ShopAmbient,
                     SFX::ThemeOpen, SFX::ThemeClose, SFX::BuildingOpen, SFX::BuildingClose, SFX::BuildingAmbient};
  int index = 0;
  for (SFX sfx : all) panel->items.emplace_back(Row(root, sfx, index++));
  // Switched on while the root is still off, so the single call on the root brings up the complete
  // panel.
  for (const engine::Ref<LoadSFXItemView>& item : panel->items) item->gameObject()->SetActive(true);
  root->SetActive(true);
  // Puts each row in its unselected state, so none is marked until the first click.
  for (const engine::Ref<LoadSFXItemView>& item : panel->items) item->SetSelected(false);
  return panel;
}
